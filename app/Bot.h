#pragma once
// Bot: a stand-in player for `--bot [REACTION_MS]` and the level report. It sees what a
// player sees and presses what a player presses: it follows the ball's flight (or, with the
// ball in the cannon, the barrel once it stops turning) to the wall it will meet, notes
// that wall's colour once the wall is in view, waits its reaction time, then presses the
// colour buttons by their keys through the game's input queue (a mixed colour as keys
// pressed on the same frame) and lets go after the contact. It presses the tap-to-start
// control when it shows, takes the continue offer ("Watch video") once per level and
// declines it after that. It never reads the game's auto-play switch or the level's target.
//
// Lives on an object of its own that survives scene loads (MakeBot); finds the ball, the
// buttons and the camera of each play scene as they come, and puts a BotTouch on the ball
// to feel its contacts. All references are non-owning.
#include <limits>
#include <vector>

#include "engine/app/Input.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Ball;
class Wall;

namespace app {

class Bot : public engine::Component {
 public:
  static constexpr float kDefaultReactionSeconds = 0.3f;
  float reactionSeconds = kDefaultReactionSeconds;

  // What it met in the current play scene, reset when a new ball appears.
  struct Record {
    int contacts = 0;
    int unforeseen = 0;  // contacts with a wall it had not seen coming (counted at 0 s)
    // The least time from a contact's wall and colour becoming known to the contact
    // (seconds of play); infinity before the first contact.
    float shortestDecision = std::numeric_limits<float>::infinity();
    float longestDecision = 0;
    bool continueTaken = false;
  };
  Record record;

  void Update() override;
  // From the ball's BotTouch: the ball met this wall.
  void Touched(Wall* wall);

 private:
  void NewScene(Ball* ball);
  Wall* Predict(Ball* ball);
  void Press(int colour);
  void ReleaseHeld();
  void TapButton(const char* name);

  engine::Ref<Ball> ball_;
  double clock_ = 0;  // seconds of real time the bot has run
  // What it has seen: the wall the ball will meet and that wall's colour, since when.
  engine::Ref<Wall> seen_;
  int seenColour_ = -1;
  double seenAt_ = 0;
  bool acted_ = false;
  // The keys it holds, and a colour to press once they are up.
  std::vector<engine::KeyCode> held_;
  int pressNext_ = -1;
  bool releaseAfterContact_ = false;
  // The prompt or the continue card it is reading, since when.
  double promptSince_ = -1, offerSince_ = -1;
  std::vector<engine::KeyCode> tapped_;  // keys to let go of on the next frame
  int pointerUp_ = 0;                    // a pointer to lift on the next frame, 0 none
  engine::Vector2 pointerAt_{};
  // The prediction and when to look again.
  engine::Vector2 lastVelocity_{};
  int lastWallCount_ = -1, framesToLook_ = 0;
  engine::Quaternion lastBarrel_{};
  bool touched_ = false;
};

// Feels the ball's wall contacts for the bot.
class BotTouch : public engine::Component {
 public:
  engine::Ref<Bot> bot;
  void OnCollisionEnter2D(const engine::Collision2D& contact) override;
};

// An object with a Bot that survives scene loads.
Bot* MakeBot(float reactionSeconds);

}  // namespace app
