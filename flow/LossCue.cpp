/*
 * Holds play still for a moment on a losing contact, then hands control on. Show keeps the
 * caller's continuation in then_, saves the time scale and both sprite colours, and sets the scale
 * to zero. Update counts the hold down and blinks the sprites through Tint, and End puts
 * everything back and runs the continuation. A non-empty then_ is what marks a cue as showing.
 */
#include "flow/LossCue.h"

#include <cmath>
#include <optional>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Translate.h"
#include "flow/MixHint.h"
#include "playfield/Ball.h"
#include "playfield/Wall.h"
#include "state/PlayerSettings.h"

namespace {
constexpr int kWhite = 6;

// A loss is felt in the hand too, once, where the device can and the player wants it.
void Buzz() {
  if (PlayerSettings::VibrationNow()) engine::Application::Vibrate(PlayerSettings::kLossVibrationMs);
}

// Height up from the canvas centre, the unit of `spots`: a point three quarters of the way up
// gives a quarter of kHeight.
float CanvasY(engine::Camera* camera, engine::Transform* t) {
  const engine::Vector3 p = t->position();
  return camera->WorldToCanvas({p.x, p.y}).y - engine::Canvas::kHeight / 2;
}
}  // namespace

std::string LossCue::Reason(int ballCode, int wallCode) {
  const std::string wall = MixHint::ColourName(wallCode);
  // TRANSLATORS: in play and on the lose screen: why the run was lost; %s are colour names
  // (red, yellow, blue, orange, purple, green, white); about 50 characters.
  if (ballCode == kWhite) return engine::Format(engine::tr("The ball had no colour, the wall was %s"), {wall});
  return engine::Format(engine::tr("The ball was %s, the wall %s"), {MixHint::ColourName(ballCode), wall});
}

void LossCue::Show(Ball* ball, Wall* wall, std::function<void()> then) {
  LossCue* cue = engine::FindFirst<LossCue>();
  // Tested before then_ is set, so a second contact during a cue does not buzz again.
  if (!cue || !cue->showing()) Buzz();
  if (!cue || !ball || !wall) {
    then();
    return;
  }
  const std::string why = Reason(ball->code(), wall->code());
  cue->SetReason(why);
  // A contact during a cue changes the lose screens' reason but not the card, and its own `then`
  // runs at once.
  if (cue->showing()) {
    then();
    return;
  }
  // `then` must be callable: with an empty one showing() stays false and Update would never lift
  // the zero time scale.
  cue->then_ = std::move(then);
  cue->left_ = holdSeconds;
  cue->timeScaleBefore_ = engine::Time::timeScale;
  engine::Time::timeScale = 0;  // the ball stays on the wall it met

  cue->ballRenderer_ = ball->GetComponent<engine::SpriteRenderer>();
  cue->wallRenderer_ = wall->GetComponent<engine::SpriteRenderer>();
  if (cue->ballRenderer_) cue->ballColour_ = cue->ballRenderer_->color;
  if (cue->wallRenderer_) cue->wallColour_ = cue->wallRenderer_->color;
  if (cue->ballIcon) cue->ballIcon->sprite = cue->ballRenderer_ ? cue->ballRenderer_->sprite : nullptr;
  if (cue->wallIcon) cue->wallIcon->sprite = cue->wallRenderer_ ? cue->wallRenderer_->sprite : nullptr;
  if (cue->line) cue->line->text = why;
  cue->Place(ball->transform(), wall->transform());
  if (cue->card) cue->card->SetActive(true);
}

void LossCue::Note(const std::string& reason) {
  Buzz();
  if (LossCue* cue = engine::FindFirst<LossCue>()) cue->SetReason(reason);
}

void LossCue::SetReason(const std::string& reason) {
  for (auto& label : reasonLabels)
    if (label) label->text = reason;
}

void LossCue::Place(engine::Transform* ball, engine::Transform* wall) {
  engine::Camera* camera = engine::Camera::main();
  if (!card || !camera || spots.empty()) return;
  const float ballY = CanvasY(camera, ball), wallY = CanvasY(camera, wall);
  auto clear = [this](float spot, float y) { return std::fabs(spot - y) > clearance; };
  // With clearance 100, spots {200, -200}, the ball at 150 and the wall at 0, 200 is only 50 from
  // the ball, so -200 is taken. If no spot clears even the ball, the first is used.
  std::optional<float> at;
  for (float spot : spots)
    if (!at && clear(spot, ballY) && clear(spot, wallY)) at = spot;
  for (float spot : spots)
    if (!at && clear(spot, ballY)) at = spot;
  const engine::Vector3 p = card->transform()->localPosition();
  card->transform()->SetLocalPosition({p.x, at.value_or(spots.front()), p.z});
}

// Works from the saved colours, so repeated dimming does not add up.
void LossCue::Tint(bool dim) {
  auto dimmed = [dim](engine::Color c) {
    if (dim) c.a *= blinkAlpha;
    return c;
  };
  if (ballRenderer_) ballRenderer_->color = dimmed(ballColour_);
  if (wallRenderer_) wallRenderer_->color = dimmed(wallColour_);
}

void LossCue::Update() {
  if (!showing()) return;
  // Unscaled, because the time scale is zero during the hold.
  left_ -= engine::Time::unscaledDeltaTime;
  if (left_ > 0) {
    // Dim, bright, dim, ... from the contact on.
    const int half = static_cast<int>((holdSeconds - left_) / blinkSeconds);
    // With 0.45 s left, 0.15 / 0.1 truncates to 1, which is odd, so bright.
    Tint(half % 2 == 0);
    return;
  }
  End();
}

void LossCue::End() {
  Tint(false);
  ballRenderer_ = nullptr;
  wallRenderer_ = nullptr;
  if (card) card->SetActive(false);
  std::function<void()> then = std::move(then_);
  // A moved-from function may still hold a target; clearing it makes showing() false before the
  // continuation runs.
  then_ = nullptr;
  // Restored before the call, so a time scale set by the continuation stays.
  engine::Time::timeScale = timeScaleBefore_;
  then();
}
