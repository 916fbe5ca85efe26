#pragma once
// The player's own choices that the game reads while it runs: the colour-blind marks, music
// and effects volumes, reduced motion, vibration, the left-handed layout, the three colour keys, the
// way of mixing and full screen. Process-wide; the program fills them from its settings file at start-up and
// hands over how to keep them (`save`) and how to change the window (`applyFullscreen`).
// The sound on/off switch is not here: it is the saved "saveIsMute" flag of the store.
#include <array>
#include <functional>
#include <string>

#include "engine/app/Input.h"

struct PlayerSettings {
  bool colourMarks = true;
  float musicVolume = 1.0f, effectsVolume = 1.0f;  // 0..1, under the listener's volume
  // No particle storms: bursts keep a few slow particles, so a wall still visibly bursts.
  bool reducedMotion = false;
  bool leftHanded = false;  // the colour buttons mirrored, red on the right
  // A short buzz at a loss, where the device has a motor. Reduced motion stills it too.
  bool vibration = true;
  static constexpr int kLossVibrationMs = 120;
  // The keys of the red, yellow and blue buttons (colour codes 0, 1, 2).
  std::array<engine::KeyCode, 3> colourKeys = {engine::KeyCode::J, engine::KeyCode::K, engine::KeyCode::L};
  bool fullscreen = false;
  // Who mixes colours by pressing the buttons one after the other rather than together: a
  // lone mouse (fingers and keys chord), every press, or nobody.
  enum class TapMixing { mouse, always, off };
  TapMixing tapMixing = TapMixing::mouse;
  // The language the game speaks (a catalogue's code such as de or pt_BR), "" for the one the
  // system asks for.
  std::string language;

  static PlayerSettings& Current();
  // Keeps Current() where the program keeps it (when a program said how), and counts the
  // change, so what a running scene built from the settings can follow it.
  static void Save();
  // How many changes Save has kept in this process: a component that applied the settings
  // at one count applies them again when it moves.
  static unsigned changes();
  static std::function<void()> save;
  static std::function<void(bool)> applyFullscreen;
  // The window's real mode, which F11 changes too and a window system may refuse; unset
  // without a window, where `fullscreen` is all there is.
  static std::function<bool()> windowFullscreen;
  // Full screen as the window shows it, or as asked when there is no window.
  static bool FullscreenNow();
  // Whether a loss buzzes: vibration on and motion not reduced.
  static bool VibrationNow();

  // Keys the game keeps for itself (the back key, pause), the window's own (F11, and Alt,
  // which with Return toggles full screen) and a gamepad's fixed buttons: none can be a
  // colour key.
  static bool KeyReserved(engine::KeyCode key);
  // Why `key` cannot be the colour key of `code` ("K is already the yellow key", "LeftAlt is
  // kept for full screen (with Return)"), or "" when it can.
  static std::string KeyClash(const std::array<engine::KeyCode, 3>& keys, int code, engine::KeyCode key);

  // Sends the volumes to the audio listener.
  static void ApplyVolumes();
  // Shows the game in `language`, or in the system's when that is "" or has no catalogue.
  static void ApplyLanguage();
  static void ResetStatics();
};
