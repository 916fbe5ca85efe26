#include "state/PlayerSettings.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

std::function<void()> PlayerSettings::save;
std::function<void(bool)> PlayerSettings::applyFullscreen;

PlayerSettings& PlayerSettings::Current() {
  static PlayerSettings s;
  return s;
}

void PlayerSettings::Save() {
  if (save) save();
}

bool PlayerSettings::KeyReserved(engine::KeyCode k) {
  using engine::KeyCode;
  return k == KeyCode::None || k == KeyCode::Escape || k == KeyCode::Back || k == KeyCode::F11 || k == KeyCode::P ||
         engine::IsPadButton(k);
}

std::string PlayerSettings::KeyClash(const std::array<engine::KeyCode, 3>& keys, int code, engine::KeyCode key) {
  static const char* const kColour[] = {"red", "yellow", "blue"};
  if (key == engine::KeyCode::None) return "That key cannot be used";
  if (KeyReserved(key)) return engine::KeyName(key) + " is kept for the game";
  for (int other = 0; other < static_cast<int>(keys.size()); ++other)
    if (other != code && keys[other] == key)
      return engine::KeyName(key) + " is already the " + kColour[other] + " key";
  return "";
}

void PlayerSettings::ApplyVolumes() {
  engine::AudioListener::SetMusicVolume(Current().musicVolume);
  engine::AudioListener::SetEffectsVolume(Current().effectsVolume);
}

void PlayerSettings::ResetStatics() {
  Current() = PlayerSettings{};
  save = nullptr;
  applyFullscreen = nullptr;
}

namespace {
const engine::StaticsReset resetPlayerSettings(PlayerSettings::ResetStatics);
}
