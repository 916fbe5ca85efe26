#pragma once
// Bot: a stand-in player for `--bot [REACTION_MS|person]` and the level report. It sees what a
// player sees and presses what a player presses: it follows the ball's flight (or, with the
// ball in the cannon, the barrel once it stops turning) to the wall it will meet, notes
// that wall's colour once the wall is in view, waits its reaction time, then presses the
// colour buttons by their keys through the game's input queue (a mixed colour as keys
// pressed on the same frame) and lets go after the contact. Set to one pointer, it taps the
// buttons with the mouse instead, one after another, mixing through the game's tap mixing.
// It presses the tap-to-start control when it shows, takes the continue offer ("Watch
// video") once per level and declines it after that. It never reads the game's auto-play
// switch or the level's target.
//
// Like a person it keeps the walls it has watched in mind: a wall whose line of sight is
// lost for a moment (the ball already touching it) stays the one it heads for, and a ball
// whose path swings between two walls it has seen needs no fresh look at either. It does
// not change its mind faster than it reacts: a new press comes at least its reaction time
// after the last.
//
// Set to play as a person (PersonModel), it takes no fixed reaction: each decision waits a
// time drawn afresh, slower the more colours are in play; now and then a finger lands on
// the button beside the one meant (and it corrects that as it would any wrong colour, a
// reaction later); and a mixed colour is pressed one key after another, as fingers do.
//
// Lives on an object of its own that survives scene loads (MakeBot); finds the ball, the
// buttons and the camera of each play scene as they come, and puts a BotTouch on the ball
// to feel its contacts. All references are non-owning.
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include "engine/app/Input.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Ball;
class Wall;
class FallingBall;

namespace app {

// How a person reacts to a colour asked for, with the figures of the reaction-time
// literature. Reaction times are skewed (a long tail of slow responses, none much faster
// than the typical one), which a log-normal draws: ln(t) is normal, its median the law's.
struct PersonModel {
  // The Hick-Hyman law: the median choice reaction to one of n equally likely signals is
  // a + b * log2(n + 1), the +1 counting the choice of whether anything changed at all.
  // a, about 0.2 s, is the simple reaction to a light; b, 0.15 s per bit, is the slope Hick
  // (1952) measured (0.52 s per decimal unit of log(n + 1), that is 0.156 s per bit) and
  // Hyman (1953) confirmed, the figure Card, Moran and Newell (1983) give for design use.
  float intercept = 0.2f;  // s
  float slope = 0.15f;     // s per bit
  // The spread of ln(t): 0.25 gives a coefficient of variation of about a quarter and a
  // 95th percentile 1.5 times the median. Our choice within the spreads reaction-time data
  // show (Luce 1986, Response Times, surveys them), not one study's figure.
  float spread = 0.25f;
  // The share of presses that land on the button beside the one meant: choice-reaction
  // studies run at a comfortable pace see a few per cent of errors, mostly to a neighbouring
  // key; 2% is our reading of that, not a measured figure.
  float slipRate = 0.02f;
  // Between the keys of a mixed colour (s): a good typist's keystroke in the keystroke-level
  // model of Card, Moran and Newell (1980), 0.12 s.
  float keyGap = 0.12f;

  float MedianSeconds(int colours) const;
  // One reaction (s) to a choice among this many colours.
  float Draw(int colours, std::mt19937& random) const;
};

class Bot : public engine::Component {
 public:
  static constexpr float kDefaultReactionSeconds = 0.3f;
  float reactionSeconds = kDefaultReactionSeconds;
  bool onePointer = false;  // taps with the mouse, one button at a time
  // Plays as a person: reactionSeconds then only holds the reaction of the decision at hand.
  std::optional<PersonModel> person;
  std::mt19937 random;  // the person's draws, seeded from the run's seed

  // What it met in the current play scene, reset when a new ball appears.
  struct Record {
    int contacts = 0;
    int unforeseen = 0;  // contacts with a wall it had not seen coming (counted at 0 s)
    // The least time from a contact's wall and colour becoming known to the contact
    // (seconds of play), over the contacts that asked for another colour than the one
    // before; infinity before the first contact. Known means headed for, except in fall
    // mode, where a row's walls are known once they come into view.
    float shortestDecision = std::numeric_limits<float>::infinity();
    float longestDecision = 0;
    bool continueTaken = false;
  };
  Record record;

  void Update() override;
  // As a person: draws reactionSeconds, the time it takes before it presses again.
  void Decide();
  // From the ball's BotTouch: the ball met this wall.
  void Touched(Wall* wall);

 private:
  void NewScene(Ball* ball);
  Wall* Predict(Ball* ball);
  void Press(int colour);
  void ReleaseHeld();
  void TapButton(const char* name);
  void TapNextColour();
  // Since when the ball has headed for this wall in its present colour, and the reaction
  // that decision takes (it is noted now if it is new to the bot or has changed colour).
  struct Sighting;
  Sighting Sighted(Wall* wall);
  // The reaction of a decision it starts now: drawn afresh as a person.
  float Reaction();
  // In fall mode: notes the walls that have come into view.
  void WatchRows();
  bool Falling() const;
  // The colour button a finger meaning this one presses: a neighbour in the row, now and then.
  int Finger(int code);
  void PressKey(int code);

  engine::Ref<Ball> ball_;
  double clock_ = 0;  // seconds of real time the bot has run
  // The wall the ball will meet, and every wall it has headed for since the last contact,
  // with the colour it had and since when.
  engine::Ref<Wall> seen_;
  struct Sighting {
    engine::Ref<Wall> wall;
    int colour;
    double since;
    float reaction = 0;  // s, for the decision the sighting asks
  };
  std::vector<Sighting> sighted_;
  // In fall mode: each wall of the rows below, with its colour and since when it has been in
  // view in that colour.
  std::vector<Sighting> inView_;
  engine::Ref<FallingBall> fall_;  // the ball's fall controller, in play in fall mode only
  int lastNeeded_ = -1;      // the colour the last contact asked for
  double pressedAt_ = -1e9;  // when it last decided on a colour
  // The keys it holds, the keys of a mixed colour still to press and when the next is due,
  // and a colour to press once they are up.
  std::vector<engine::KeyCode> held_;
  std::vector<int> chord_;
  double chordAt_ = 0;
  int pressNext_ = -1;
  bool releaseAfterContact_ = false;
  // With one pointer: the buttons (colour codes) still to tap, the colours of its own open
  // tap mix, and when it last tapped one.
  std::vector<int> taps_;
  std::vector<int> mix_;
  double tappedAt_ = -1e9;
  // The prompt or the continue card it is reading, since when.
  double promptSince_ = -1, offerSince_ = -1;
  std::vector<engine::KeyCode> tapped_;  // keys to let go of on the next frame
  int pointerUp_ = -1;                   // a pointer to lift on the next frame, -1 none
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
Bot* MakeBot(float reactionSeconds, bool onePointer = false);
// An object with a Bot that plays as a person, its draws from this seed.
Bot* MakePersonBot(unsigned seed, bool onePointer = false);

}  // namespace app
