#pragma once
// Mute: the sound on/off switch of every menu. It silences or restores all of the game's
// audio at once through the global listener, shows the matching icon, and keeps the choice
// across restarts under "saveIsMute". Needs a UIImage on its object (the icon).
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

 private:
  void Show();
};
