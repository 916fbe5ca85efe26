#pragma once
// What a run asks of the scenes it builds, handed to scene registration once and passed
// from builder to builder: the test and demo switches of the command line, and the desktop
// player's colour keys, colour-blind marks and way of mixing.
#include <array>
#include <string>

#include "engine/app/Input.h"
#include "playfield/TapMix.h"

namespace content {

struct SceneOptions {
  bool autoplay = false;   // the game's own auto-play switch (ball takes each wall's colour)
  bool autostart = false;  // press the tap-to-start control whenever play waits for it
  std::string ads;         // offline ad service mode: ready|unready|fail|skip|offline ("" = as it is)
  // The keys of the red, yellow and blue buttons (colour codes 0, 1, 2); held together they mix.
  std::array<engine::KeyCode, 3> colourKeys = {engine::KeyCode::J, engine::KeyCode::K, engine::KeyCode::L};
  bool colourMarks = true;  // the art's colour-blind marks
  // Who mixes colours by pressing the buttons one after the other rather than together.
  TapMix::Use tapMixing = TapMix::Use::mouse;
};

}  // namespace content
