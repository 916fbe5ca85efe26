#pragma once
// The settings screen, a panel over whatever scene opened it: sound on or off (the menus'
// Mute switch, so the two always agree), music and effects volumes apart,
// colour-blind marks, reduced motion, vibration at a loss (a phone's; off while motion is
// reduced), the way of mixing (one button after the other for a mouse, for every press, or
// only held together), the left-handed layout, the three colour keys (press a key to bind
// it; one that clashes is refused with a message; a desktop's) and window or full screen, as
// the window really is (F11 or the browser change it too), and on home the language (the
// system's, or one of the catalogues the game has). Every change takes effect at
// once, also in a paused run, and is kept through PlayerSettings. "How to play" shows the
// controls again, told as the settings now make them, on a card over the panel. Sits on an
// object that stays active; `card` (a child) is what shows. While it is open the scene's
// UiManager waits, so the back key closes the panel (or the card over it) rather than
// leaving the scene.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Translate.h"
#include "engine/ui/UI.h"
#include "menus/Mute.h"

class SettingsPanel : public engine::Component {
 public:
  static constexpr const char* saveIsMute = Mute::saveIsMute;
  // Volume changes (a drag sends many) are written at most this often, in real seconds.
  static constexpr float kVolumeSavePeriod = 0.5f;

  // Set by the builder; all weak.
  engine::Ref<engine::GameObject> card;
  engine::Ref<engine::Text> soundValue, marksValue, motionValue, vibrationValue, mixingValue, handValue, screenValue,
      languageValue, message;
  // A caption the message line stands in for while it says something (a desktop's keys).
  engine::Ref<engine::GameObject> messageCovers;
  // Writes the open screen again in the new language (the builder reloads the scene).
  std::function<void()> relabel;
  bool openAtStart = false;  // a scene built again for a new language opens on the panel
  // What the screen row says in a window and in full screen ("Display: Window" on a
  // desktop; a phone's page is only ever full screen or not).
  // TRANSLATORS: settings, the values of the Display row on a computer; about 10 characters.
  std::array<std::string, 2> screenWords = {N_("Window"), N_("Full screen")};
  std::array<engine::Ref<engine::Text>, 3> keyValues;
  engine::Ref<engine::Slider> musicSlider, effectsSlider;
  // The "How to play" card over the panel, hidden until asked for, and its lines.
  engine::Ref<engine::GameObject> howToPlay;
  std::vector<engine::Ref<engine::Text>> howToPlayLines;
  // What the card says, as the settings make it at the moment it opens (mixing, keys).
  std::function<std::vector<std::string>()> howToPlayText;

  bool isOpen() const { return open_; }
  bool howToPlayShown() const { return howToPlay && howToPlay->activeSelf(); }
  // The colour code whose key the next key press binds, -1 when none.
  int bindingCode() const { return binding_; }

  void Open();
  void Close();
  void ToggleSound();
  void SetMusicVolume(float volume);
  void SetEffectsVolume(float volume);
  void ToggleColourMarks();
  void ToggleReducedMotion();
  // On and off; while motion is reduced it stays off, and the message line says why.
  void ToggleVibration();
  // Mouse only, every press, nobody, and round again.
  void NextTapMixing();
  void ToggleLeftHanded();
  void ToggleFullscreen();
  // The system's language, then each the game has a catalogue for, and round again.
  void NextLanguage();
  void BindKey(int code);
  void ShowHowToPlay();
  void HideHowToPlay();

  // Shows what the settings are now on every row.
  void Refresh();
  void Start() override;
  void Update() override;
  void OnDisable() override;  // a binding in progress ends with the panel

 private:
  void TakeKey(engine::KeyCode key);
  void EndBinding();
  void SaveVolumesNow();

  bool open_ = false;
  bool releaseUi_ = false;  // give the UiManager back next frame, after this back press
  int binding_ = -1;
  bool volumesDirty_ = false;
  float sinceVolumeSave_ = 0;
};
