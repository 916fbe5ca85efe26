#include "state/PlayerSettings.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

std::function<void()> PlayerSettings::save;
std::function<void(bool)> PlayerSettings::applyFullscreen;
std::function<bool()> PlayerSettings::windowFullscreen;

namespace {
unsigned& Changes() {
  static unsigned n = 0;
  return n;
}
}  // namespace

PlayerSettings& PlayerSettings::Current() {
  static PlayerSettings s;
  return s;
}

void PlayerSettings::Save() {
  ++Changes();
  if (save) save();
}

unsigned PlayerSettings::changes() { return Changes(); }

bool PlayerSettings::VibrationNow() { return Current().vibration && !Current().reducedMotion; }
bool PlayerSettings::FullscreenNow() { return windowFullscreen ? windowFullscreen() : Current().fullscreen; }

bool PlayerSettings::KeyReserved(engine::KeyCode k) {
  using engine::KeyCode;
  return k == KeyCode::None || k == KeyCode::Escape || k == KeyCode::Back || k == KeyCode::P || engine::IsWindowKey(k) ||
         engine::IsPadButton(k);
}

std::string PlayerSettings::KeyClash(const std::array<engine::KeyCode, 3>& keys, int code, engine::KeyCode key) {
  static const char* const kColour[] = {"red", "yellow", "blue"};
  if (key == engine::KeyCode::None) return "That key cannot be used";
  if (key == engine::KeyCode::F11) return "F11 is kept for full screen";
  if (engine::IsWindowKey(key)) return engine::KeyName(key) + " is kept for full screen (with Return)";
  if (key == engine::KeyCode::Escape || key == engine::KeyCode::Back) return engine::KeyName(key) + " is the back key";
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
  windowFullscreen = nullptr;
  Changes() = 0;
}

namespace {
const engine::StaticsReset resetPlayerSettings(PlayerSettings::ResetStatics);
}
