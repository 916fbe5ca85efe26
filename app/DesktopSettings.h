#pragma once
// The desktop player's own settings, in settings.json beside the save files rather than in
// the encrypted save store, so a player can edit them by hand: the colour-blind marks, the
// window's size and mode, the three keys that press the colour buttons and the way of mixing. Read once per
// process; a file that does not read as these settings gives defaults with one warning.
// Written atomically (beside the link's target when the file is a symlink), and only when a
// value changed.
#include <array>
#include <string>

#include "content/scenes/SceneOptions.h"
#include "engine/app/Input.h"
#include "engine/app/Platform.h"

namespace app {

struct DesktopSettings {
  static constexpr const char* kFileName = "settings.json";
  // Window sizes outside these bounds (screen points) are not a size anyone asked for.
  static constexpr int kMinWindow = 90, kMaxWindow = 16384;

  bool colourMarks = true;
  int windowWidth = 0, windowHeight = 0;  // screen points; 0: the window's default size
  bool fullscreen = false;
  // The keys of the red, yellow and blue buttons (colour codes 0, 1, 2); held together they mix.
  std::array<engine::KeyCode, 3> colourKeys = content::SceneOptions{}.colourKeys;
  // Who mixes by pressing the colour buttons one after the other: "mouse" (the default: a
  // lone mouse does, fingers and keys chord), "always" or "off".
  TapMix::Use tapMixing = content::SceneOptions{}.tapMixing;

  bool operator==(const DesktopSettings&) const = default;

  // The settings of this process, read from the data directory on first use.
  static DesktopSettings& Get();
  // Forgets what was read, so the next Get reads the file again (a new data directory, tests).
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
  // What the scenes take from these settings: the colour keys, the marks and the mixing.
  void ApplyTo(content::SceneOptions& options) const;
  // At exit: keeps the window's size and mode for the next run (saved only when changed).
  static void RememberWindow(const engine::Platform::WindowState& state);
};

}  // namespace app
