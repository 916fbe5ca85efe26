/*
 * Lets colour buttons tapped one after another mix as if held together. BeforePress decides
 * whether a press joins the open mix or closes it, KeepAfterRelease opens the mix again after a
 * release, and a collision ends it. Closing goes through the ball's ReleaseAllColorButtons, which
 * zeroes the shared sum.
 */
#include "playfield/TapMix.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/UI.h"
#include "playfield/Ball.h"
#include "playfield/ColorButton.h"
#include "state/Game.h"
#include "state/Mode.h"

namespace {
constexpr int kMousePointer = 0;

bool AnyColourButtonHeld() {
  for (ColorButton* b : engine::FindAll<ColorButton>())
    if (auto* button = b->GetComponent<engine::Button>(); button && button->isHeld()) return true;
  return false;
}
}  // namespace

void TapMix::Start() {
  if (!ball) ball = GetComponent<Ball>();
  settingsSeen_ = PlayerSettings::changes();
}

void TapMix::Update() {
  if (settingsSeen_ == PlayerSettings::changes()) return;
  settingsSeen_ = PlayerSettings::changes();
  use = PlayerSettings::Current().tapMixing;
}

// Relies on the order of the colour mode values: those below colors4 never mix by taps.
bool TapMix::AppliesTo(int pointerId) const {
  if (Game::colorMode < MyFunctions::Mode::colors4) return false;
  switch (use) {
    case Use::always: return true;
    case Use::mouse: return pointerId == kMousePointer;
    case Use::off: break;
  }
  return false;
}

void TapMix::CloseMix() {
  open_ = false;
  if (ball) ball->ReleaseAllColorButtons();
}

void TapMix::BeforePress(ColorButton& button, int pointerId) {
  const float now = engine::Time::unscaledTime;
  const bool joins = open_ && AppliesTo(pointerId) && !button.isPressed && now - lastPress_ <= windowSeconds;
  if (open_ && !joins) CloseMix();
  open_ = false;
  lastPress_ = now;
}

bool TapMix::KeepAfterRelease(int pointerId) {
  open_ = AppliesTo(pointerId);
  return open_;
}

// While a button is held the mix is left alone.
void TapMix::OnCollisionEnter2D(const engine::Collision2D&) {
  // The ball has been judged in the colour it carries: the next press starts a new mix.
  if (open_ && !AnyColourButtonHeld()) CloseMix();
}
