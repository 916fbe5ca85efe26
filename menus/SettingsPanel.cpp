#include "menus/SettingsPanel.h"

#include <algorithm>

#include "engine/app/Input.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Translate.h"
#include "flow/UiManager.h"
#include "menus/Mute.h"
#include "state/PlayerSettings.h"

namespace {

using engine::tr;

// TRANSLATORS: settings, the values shown on a row's switch button; about 10 characters.
std::string OnOff(bool on) { return on ? tr("On") : tr("Off"); }

std::string TapMixingName(PlayerSettings::TapMixing use) {
  switch (use) {
    // TRANSLATORS: settings, the values of "Mix by taps" (for a mouse only, always, never);
    // about 10 characters.
    case PlayerSettings::TapMixing::mouse: return tr("Mouse");
    case PlayerSettings::TapMixing::always: return tr("Always");
    case PlayerSettings::TapMixing::off: break;
  }
  return tr("Off");
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

void SettingsPanel::Start() {
  // As the sound toggle starts: a saved mute silences the listener.
  Mute::ApplyVolume();
  if (openAtStart) {
    openAtStart = false;
    Open();
  }
}

void SettingsPanel::Open() {
  open_ = true;
  // Drops a release still waiting from an earlier Close, which would otherwise turn the UiManager
  // on under the open panel.
  releaseUi_ = false;
  EndBinding();
  if (card) card->SetActive(true);
  if (UiManager* ui = engine::FindFirst<UiManager>()) ui->SetEnabled(false);
  SetText(message, "");
  Refresh();
}

void SettingsPanel::Close() {
  if (!open_) return;
  open_ = false;
  HideHowToPlay();
  EndBinding();
  SaveVolumesNow();
  if (card) card->SetActive(false);
  releaseUi_ = true;
}

void SettingsPanel::ToggleSound() {
  Mute::Toggle();
  Refresh();
}

void SettingsPanel::SetMusicVolume(float volume) {
  PlayerSettings::Current().musicVolume = volume;
  PlayerSettings::ApplyVolumes();
  // Not saved here, since a dragged slider can call this many times a second.
  volumesDirty_ = true;
}

void SettingsPanel::SetEffectsVolume(float volume) {
  PlayerSettings::Current().effectsVolume = volume;
  PlayerSettings::ApplyVolumes();
  volumesDirty_ = true;
}

void SettingsPanel::ToggleColourMarks() {
  PlayerSettings::Current().colourMarks = !PlayerSettings::Current().colourMarks;
  PlayerSettings::Save();
  Refresh();
}

void SettingsPanel::ToggleReducedMotion() {
  PlayerSettings::Current().reducedMotion = !PlayerSettings::Current().reducedMotion;
  PlayerSettings::Save();
  Refresh();
}

void SettingsPanel::ToggleVibration() {
  PlayerSettings& s = PlayerSettings::Current();
  if (s.reducedMotion) {
    // TRANSLATORS: settings, the message line at the card's foot; about 50 characters.
    SetText(message, tr("Vibration stays off while motion is reduced"));
    return;
  }
  s.vibration = !s.vibration;
  SetText(message, "");
  PlayerSettings::Save();
  Refresh();
}

void SettingsPanel::NextTapMixing() {
  using Use = PlayerSettings::TapMixing;
  Use& use = PlayerSettings::Current().tapMixing;
  // Goes round from mouse to always to off and back to mouse.
  use = use == Use::mouse ? Use::always : use == Use::always ? Use::off : Use::mouse;
  PlayerSettings::Save();
  Refresh();
}

void SettingsPanel::ToggleLeftHanded() {
  PlayerSettings::Current().leftHanded = !PlayerSettings::Current().leftHanded;
  PlayerSettings::Save();
  Refresh();
}

void SettingsPanel::ToggleFullscreen() {
  PlayerSettings& s = PlayerSettings::Current();
  const bool want = !PlayerSettings::FullscreenNow();
  if (PlayerSettings::applyFullscreen) PlayerSettings::applyFullscreen(want);
  // What the window became: a window system may refuse the change.
  s.fullscreen = PlayerSettings::windowFullscreen ? PlayerSettings::FullscreenNow() : want;
  PlayerSettings::Save();
  Refresh();
}

void SettingsPanel::NextLanguage() {
  std::string& chosen = PlayerSettings::Current().language;
  const std::vector<std::string> installed = engine::InstalledLanguages();
  auto at = std::find(installed.begin(), installed.end(), chosen);
  chosen = chosen.empty() ? (installed.empty() ? "" : installed.front())
           : at == installed.end() || at + 1 == installed.end() ? ""
                                                                : *(at + 1);
  PlayerSettings::Save();
  PlayerSettings::ApplyLanguage();
  if (relabel) relabel();
  else Refresh();
}

void SettingsPanel::BindKey(int code) {
  if (code < 0 || code >= static_cast<int>(keyValues.size())) return;
  binding_ = code;
  // The next key is the binding's alone: it neither presses the focused row nor walks.
  engine::Button::CaptureKeys(true);
  // TRANSLATORS: settings, the message line at the card's foot once a colour key's button
  // is pressed; about 50 characters.
  static const char* const kPressFor[] = {N_("Press a key for red (Escape keeps the old one)"),
                                          N_("Press a key for yellow (Escape keeps the old one)"),
                                          N_("Press a key for blue (Escape keeps the old one)")};
  SetText(message, tr(kPressFor[code]));
  Refresh();
}

void SettingsPanel::ShowHowToPlay() {
  if (!howToPlay) return;
  EndBinding();
  SetText(message, "");
  const std::vector<std::string> lines = howToPlayText ? howToPlayText() : std::vector<std::string>{};
  for (size_t i = 0; i < howToPlayLines.size(); ++i) SetText(howToPlayLines[i], i < lines.size() ? lines[i] : "");
  howToPlay->SetActive(true);
  Refresh();
}

void SettingsPanel::HideHowToPlay() {
  if (howToPlay) howToPlay->SetActive(false);
}

void SettingsPanel::TakeKey(engine::KeyCode key) {
  if (key == engine::KeyCode::Escape) {
    EndBinding();
    SetText(message, "");
    Refresh();
    return;
  }
  PlayerSettings& s = PlayerSettings::Current();
  if (std::string clash = PlayerSettings::KeyClash(s.colourKeys, binding_, key); !clash.empty()) {
    // TRANSLATORS: settings, the message line at the card's foot: why a key cannot be bound
    // (one of the texts such as "%s is the back key"), then to press another; about 50
    // characters in all.
    SetText(message, engine::Format(tr("%s: press another"), {clash}));
    return;
  }
  s.colourKeys[binding_] = key;
  EndBinding();
  SetText(message, "");
  PlayerSettings::Save();
  Refresh();
}

// A panel switched off in mid-binding would otherwise leave the keys captured, and the menus deaf
// to them.
void SettingsPanel::OnDisable() { EndBinding(); }

void SettingsPanel::EndBinding() {
  // Gives the keys back only if this panel took them, so it can be called at any time, as Open and
  // Close do.
  if (binding_ >= 0) engine::Button::CaptureKeys(false);
  binding_ = -1;
}

void SettingsPanel::SaveVolumesNow() {
  if (!volumesDirty_) return;
  volumesDirty_ = false;
  sinceVolumeSave_ = 0;
  PlayerSettings::Save();
}

void SettingsPanel::Refresh() {
  const PlayerSettings& s = PlayerSettings::Current();
  SetText(soundValue, OnOff(!Mute::muted()));
  SetText(marksValue, OnOff(s.colourMarks));
  // TRANSLATORS: settings, the values of the Motion row (calm bursts or full ones) and of
  // the hand the colour buttons are laid out for (on the next line); about 10 characters.
  SetText(motionValue, s.reducedMotion ? tr("Reduced") : tr("Full"));
  SetText(vibrationValue, OnOff(PlayerSettings::VibrationNow()));
  SetText(mixingValue, TapMixingName(s.tapMixing));
  SetText(handValue, s.leftHanded ? tr("Left") : tr("Right"));
  SetText(screenValue, tr(screenWords[PlayerSettings::FullscreenNow()]));
  if (languageValue) {
    // TRANSLATORS: settings, the Language row's value when the game follows the system's
    // language; about 10 characters. The languages themselves are named in their own.
    const engine::LanguageInfo* info = engine::FindLanguage(s.language);
    SetText(languageValue, s.language.empty() ? tr("System") : info ? std::string(info->name) : s.language);
  }
  for (size_t i = 0; i < keyValues.size(); ++i)
    SetText(keyValues[i], static_cast<int>(i) == binding_ ? "..." : engine::KeyName(s.colourKeys[i]));
  if (musicSlider && musicSlider->value() != s.musicVolume) musicSlider->SetValue(s.musicVolume);
  if (effectsSlider && effectsSlider->value() != s.effectsVolume) effectsSlider->SetValue(s.effectsVolume);
}

void SettingsPanel::Update() {
  if (releaseUi_) {
    releaseUi_ = false;
    if (UiManager* ui = engine::FindFirst<UiManager>()) ui->SetEnabled(true);
  }
  if (!open_) return;
  // F11, or the browser leaving full screen (Escape, a back gesture), changes the mode
  // behind the panel's back.
  if (message && messageCovers) messageCovers->SetActive(message->text.empty());
  if (screenValue && screenValue->text != tr(screenWords[PlayerSettings::FullscreenNow()])) {
    PlayerSettings::Current().fullscreen = PlayerSettings::FullscreenNow();
    Refresh();
  }
  if (volumesDirty_ && (sinceVolumeSave_ += engine::Time::unscaledDeltaTime) >= kVolumeSavePeriod) SaveVolumesNow();
  if (binding_ >= 0) {
    for (const engine::InputEvent& e : engine::Input::frameEvents())
      if (e.type == engine::InputEventType::KeyDown && !engine::IsPadButton(e.key)) {
        TakeKey(e.key);
        if (binding_ < 0) break;
      }
    return;
  }
  if (!engine::Input::backKeyDown()) return;
  if (howToPlayShown()) HideHowToPlay();
  else Close();
}
