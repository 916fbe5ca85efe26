#pragma once
// Mute: the sound on/off switch of every menu. It silences or restores all of the game's
// audio at once through the global listener, shows the matching icon, and keeps the choice
// across restarts under "saveIsMute". Needs a UIImage on its object (the icon).
//
// The switch itself is static, so every control of it (this icon's button, the settings
// screen's sound row) flips the same flag the same way and every icon follows.
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

class Mute : public engine::Component {
 public:
  std::vector<engine::SpritePtr> muteSprite;  // [0] sound on, [1] muted
  static inline bool isMute = false;          // process-wide; false at process start
  static constexpr const char* saveIsMute = "saveIsMute";

  void Start() override;
  void ToggleMuteSound();

  // Whether the sound is off: the saved choice, read from the store once per process.
  static bool muted();
  // Sets the listener's volume from the choice. Its pause is left as it is: a restart comes
  // back silent but not paused.
  static void ApplyVolume();
  // Turns the sound off or back on: the listener paused and silent, or resumed and loud;
  // the choice saved; every switch's icon shown anew.
  static void Toggle();

 private:
  void Show();
};
