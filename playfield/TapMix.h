#pragma once
// TapMix: mixing without two presses at once, for a player with one pointer (a mouse, one
// finger) or who cannot press two things together. While it applies, a colour button
// pressed within windowSeconds of the last colour press adds its colour to the ball's mix,
// as a second finger holding it would; pressing a colour already in the mix, or any colour
// once the window has passed or the ball has touched a wall, starts a new mix. Held chords
// (fingers, keys) work as before: the mix is kept only after a release that leaves no
// colour button held. Sits on the ball's object, where it hears the ball's contacts; the
// scene's colour buttons call BeforePress and KeepAfterRelease. `use` follows the player's
// settings when they change during the run.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"
#include "state/PlayerSettings.h"

class Ball;
class ColorButton;

class TapMix : public engine::Component {
 public:
  // Who mixes by taps: the mouse only (fingers and keys chord as before), every press, nobody.
  using Use = PlayerSettings::TapMixing;
  // Long enough to move a mouse from one button to another across the tray, short enough
  // that the next wall's colour, pressed later, starts afresh. Seconds of real time.
  static constexpr float windowSeconds = 0.8f;

  Use use = Use::mouse;
  engine::Ref<Ball> ball;

  // Whether a press by this pointer (engine::Button::kNoPointer for keys) mixes by taps in
  // the colour mode being played: three colours have no mixed walls, so there a second
  // colour always replaces the first.
  bool AppliesTo(int pointerId) const;
  // Before a colour button counts its press: ends a kept mix the press does not join.
  void BeforePress(ColorButton& button, int pointerId);
  // After the last held colour button let go: true keeps the mix open for the next tap
  // (the ball's sum stays), false lets the ball release every button as it always has.
  bool KeepAfterRelease(int pointerId);
  bool mixOpen() const { return open_; }

  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const engine::Collision2D& contact) override;

 private:
  void CloseMix();
  bool open_ = false;
  float lastPress_ = -1e9f;  // unscaled time of the latest colour press
  unsigned settingsSeen_ = 0;  // PlayerSettings::changes() when `use` was set
};
