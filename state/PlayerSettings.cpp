/*
 * Holds the one process-wide set of player choices and carries them to the audio listener and the
 * translator. Current() hands out a reference for editing in place, and Save then counts the
 * change and runs the program's hook. Setting a value applies nothing by itself: volumes and
 * language reach the engine through ApplyVolumes and ApplyLanguage.
 */
#include "state/PlayerSettings.h"

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/ui/Translate.h"

std::function<void()> PlayerSettings::save;
std::function<void(bool)> PlayerSettings::applyFullscreen;
std::function<bool()> PlayerSettings::windowFullscreen;

namespace {
// Returned by reference, so Save can raise the count and ResetStatics can zero it.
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
  // Counted before the hook runs, and also when no hook is set, so followers of changes() still
  // notice.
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
  using engine::Format;
  using engine::tr;
  // TRANSLATORS: settings, the message line under the colour keys when the key pressed for
  // a colour cannot be bound (%s is a key's name such as Alt or J); about 40 characters, and
  // ": press another" follows it.
  static const char* const kAlready[] = {N_("%s is already the red key"), N_("%s is already the yellow key"),
                                         N_("%s is already the blue key")};
  if (key == engine::KeyCode::None) return tr("That key cannot be used");
  // Tested ahead of the window keys below, whose message speaks of Return.
  if (key == engine::KeyCode::F11) return tr("F11 is kept for full screen");
  if (engine::IsWindowKey(key)) return Format(tr("%s is kept for full screen (with Return)"), {engine::KeyName(key)});
  if (key == engine::KeyCode::Escape || key == engine::KeyCode::Back)
    return Format(tr("%s is the back key"), {engine::KeyName(key)});
  if (KeyReserved(key)) return Format(tr("%s is kept for the game"), {engine::KeyName(key)});
  // The colour's own slot is skipped, so pressing its present key again is no clash. With J, K, L
  // and code 0, K is found at slot 1 and reported as the yellow key.
  for (int other = 0; other < static_cast<int>(keys.size()); ++other)
    if (other != code && keys[other] == key) return Format(tr(kAlready[other]), {engine::KeyName(key)});
  return "";
}

void PlayerSettings::ApplyVolumes() {
  engine::AudioListener::SetMusicVolume(Current().musicVolume);
  engine::AudioListener::SetEffectsVolume(Current().effectsVolume);
}

void PlayerSettings::ApplyLanguage() {
  const std::string& chosen = Current().language;
  if (chosen.empty() || !engine::SetLanguage(chosen)) engine::SetLanguage(engine::SystemLanguage());
}

void PlayerSettings::ResetStatics() {
  // Assignment resets the instance's members only; the static hooks and the counter need their own
  // lines.
  Current() = PlayerSettings{};
  save = nullptr;
  applyFullscreen = nullptr;
  windowFullscreen = nullptr;
  Changes() = 0;
}

namespace {
const engine::StaticsReset resetPlayerSettings(PlayerSettings::ResetStatics);
}
