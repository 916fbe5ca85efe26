/*
 * Keeps one mute flag for the process, read from the store on first use, and passes it to the
 * global listener and to every switch's icon.
 */
#include "menus/Mute.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"
#include "state/SaveStore.h"

namespace {
constexpr int soundOnIcon = 0;
constexpr int mutedIcon = 1;

bool loaded = false;  // isMute holds the saved choice
}  // namespace

const engine::StaticsReset resetMute([] {
  Mute::isMute = false;
  // Cleared with the flag, or muted() would return false without reading the saved choice again.
  loaded = false;
});

bool Mute::muted() {
  if (!loaded) {
    isMute = SaveStore::Load(saveIsMute, isMute);
    loaded = true;
  }
  return isMute;
}

void Mute::ApplyVolume() { engine::AudioListener::SetVolume(muted() ? 0.0f : 1.0f); }

void Mute::Toggle() {
  // Asks muted() and not the bare flag, so a toggle before the first load flips the saved choice.
  isMute = !muted();
  engine::AudioListener::SetPause(isMute);
  ApplyVolume();
  SaveStore::Save(saveIsMute, isMute);
  for (Mute* m : engine::FindAll<Mute>()) m->Show();
}

void Mute::Show() {
  const int icon = muted() ? mutedIcon : soundOnIcon;
  auto* img = GetComponent<engine::UIImage>();
  if (img && icon < static_cast<int>(muteSprite.size())) img->sprite = muteSprite[icon];
}

void Mute::Start() {
  ApplyVolume();
  Show();
}

void Mute::ToggleMuteSound() { Toggle(); }
