#include "menus/Mute.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "state/SaveStore.h"

namespace {
constexpr int soundOnIcon = 0;
constexpr int mutedIcon = 1;
}  // namespace

const engine::StaticsReset resetMute([] { Mute::isMute = false; });

void Mute::Show() {
  engine::AudioListener::SetVolume(isMute ? 0.0f : 1.0f);
  const int icon = isMute ? mutedIcon : soundOnIcon;
  auto* img = GetComponent<engine::UIImage>();
  if (img && icon < static_cast<int>(muteSprite.size())) img->sprite = muteSprite[icon];
}

// The listener's pause is left as it is: a restart comes back silent but not paused.
void Mute::Start() {
  isMute = SaveStore::Load(saveIsMute, isMute);
  Show();
}

void Mute::ToggleMuteSound() {
  isMute = !isMute;
  engine::AudioListener::SetPause(isMute);
  Show();
  SaveStore::Save(saveIsMute, isMute);
}
