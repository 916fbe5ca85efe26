#pragma once
// LossCue: a wrong contact is felt before its screen comes. Play stays stopped where the
// ball met the wall while the two blink and a card shows the ball's colour beside the
// wall's ("The ball was blue, the wall red"); after holdSeconds of real time the continue
// offer or the lose screen follows, with play's time scale as it was before. The lose
// screens' reason lines say the same, or why else the run was lost. Sits on the in-game
// canvas, which stays on; the builder hands it the card and its parts. In a scene without
// one a loss goes on at once. Either way the loss buzzes once where the device has a
// motor (PlayerSettings::VibrationNow).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Render.h"
#include "engine/ui/Translate.h"
#include "engine/ui/UI.h"

class Ball;
class Wall;

class LossCue : public engine::Component {
 public:
  static constexpr float holdSeconds = 0.6f;   // real time, from the contact to the screen
  static constexpr float blinkSeconds = 0.1f;  // each half of a blink
  static constexpr float blinkAlpha = 0.25f;   // the ball and the wall, dimmed half the time
  // TRANSLATORS: on the lose screen: why the run was lost; about 50 characters.
  static inline const std::string outOfPlay = N_("The ball left the play field");

  engine::Ref<engine::GameObject> card;  // hidden but while a cue shows
  engine::Ref<engine::UIImage> ballIcon, wallIcon;
  engine::Ref<engine::Text> line;
  std::vector<engine::Ref<engine::Text>> reasonLabels;  // on the lose screens
  // Where the card may sit, canvas units up from the screen's centre: the first that keeps
  // `clearance` from the ball and the wall, else the first clear of the ball.
  std::vector<float> spots;
  float clearance = 0;

  // "The ball was blue, the wall red" (a white ball had none).
  static std::string Reason(int ballCode, int wallCode);
  // The wrong contact of `ball` with `wall`: shows it, then runs `then`. At once when the
  // scene has no cue or either is missing.
  static void Show(Ball* ball, Wall* wall, std::function<void()> then);
  // A loss with no wall to show: its reason, for the lose screen, and the buzz.
  static void Note(const std::string& reason);

  bool showing() const { return static_cast<bool>(then_); }
  void Update() override;

 private:
  void SetReason(const std::string& reason);
  void Place(engine::Transform* ball, engine::Transform* wall);
  void Tint(bool dim);
  void End();

  std::function<void()> then_;
  float left_ = 0;
  float timeScaleBefore_ = 1;
  engine::Ref<engine::SpriteRenderer> ballRenderer_, wallRenderer_;
  engine::Color ballColour_, wallColour_;
};
