#pragma once
// The desktop player's own settings, in settings.json in the configuration directory
// (engine::Application::ConfigFile) rather than in the encrypted save store, so a player can
// edit them by hand: the colour-blind marks, the window's size and mode, the three keys that
// press the colour buttons, the music and effects volumes, reduced motion, vibration, the
// left-handed layout and the way of mixing. The game reads and changes them as PlayerSettings (state/), which
// these are published to and saved from. Read once per process; a file that does not read as these settings gives defaults with one warning.
// Written atomically (beside the link's target when the file is a symlink), and only when a
// value changed.
#include <array>
#include <string>

#include "content/scenes/SceneOptions.h"
#include "engine/app/Input.h"
#include "engine/app/Platform.h"
#include "state/PlayerSettings.h"

namespace app {

struct DesktopSettings {
  static constexpr const char* kFileName = "settings.json";
  // Window sizes outside these bounds (screen points) are not a size anyone asked for.
  static constexpr int kMinWindow = 90, kMaxWindow = 16384;

  bool colourMarks = true;
  int windowWidth = 0, windowHeight = 0;  // screen points; 0: the window's default size
  bool fullscreen = false;
  // The keys of the red, yellow and blue buttons (colour codes 0, 1, 2); held together they mix.
  std::array<engine::KeyCode, 3> colourKeys = PlayerSettings{}.colourKeys;
  float musicVolume = 1.0f, effectsVolume = 1.0f;  // 0..1
  bool reducedMotion = false;
  bool leftHanded = false;
  bool vibration = true;
  // Who mixes by pressing the colour buttons one after the other: "mouse" (the default: a
  // lone mouse does, fingers and keys chord), "always" or "off".
  PlayerSettings::TapMixing tapMixing = PlayerSettings{}.tapMixing;
  // The language chosen on the settings screen (de, pt_BR), "" for the system's.
  std::string language;

  bool operator==(const DesktopSettings&) const = default;

  // The settings of this process, read from the configuration directory on first use.
  static DesktopSettings& Get();
  // Forgets what was read, so the next Get reads the file again (a new data or configuration directory, tests).
  static void Reload();
  // Writes Get() to the file. False (with one warning) when it cannot.
  static bool Save();
  static std::string path();

  // Reads settings from a file's text. A text that is not a JSON object gives the defaults;
  // a field of the wrong kind keeps its default. Either way `problem` names what was wrong
  // ("" when nothing was).
  static DesktopSettings Parse(const std::string& text, std::string* problem);
  std::string ToJson() const;

  // At start-up, before the window opens: the colour marks go to the art, and the remembered
  // window size and mode to the window unless the command line chose a size.
  static void ApplyAtStartup(engine::PlatformOptions& options);
  // Makes these the game's PlayerSettings (keys, marks, layout and the rest), which the
  // scenes built from `options` read.
  void ApplyTo(content::SceneOptions& options) const;
  // Takes the game's PlayerSettings back (after the settings screen changed them) and
  // writes the file when anything changed. False when it could not be written.
  static bool Adopt(const PlayerSettings& game);
  // At exit: keeps the window's size and mode for the next run (saved only when changed).
  static void RememberWindow(const engine::Platform::WindowState& state);
};

}  // namespace app
