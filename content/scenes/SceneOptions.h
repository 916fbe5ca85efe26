#pragma once
// What a run asks of the scenes it builds, handed to scene registration once and passed
// from builder to builder: the test and demo switches of the command line. The player's own
// choices (keys, marks, layout), which the settings screen changes while the game runs, are
// read from PlayerSettings as each scene is built.
#include <array>
#include <string>

#include "engine/app/Input.h"

namespace content {

struct SceneOptions {
  bool autoplay = false;   // the game's own auto-play switch (ball takes each wall's colour)
  bool autostart = false;  // press the tap-to-start control whenever play waits for it
  std::string ads;         // offline ad service mode: ready|unready|fail|skip|offline ("" = as it is)
};

}  // namespace content
