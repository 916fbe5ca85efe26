#pragma once
// What the command line asked of this run: test and demo switches that a player never
// needs. The program hands the scenes their part once, as content::SceneOptions.
#include <string>

namespace app {

struct Options {
  bool headless = false;
  bool autoplay = false;   // the game's own auto-play switch (ball takes each wall's colour)
  bool autostart = false;  // press the tap-to-start control whenever play waits for it
  std::string ads = "";    // offline ad service mode: ready|unready|fail|skip|offline ("" = normal)
  // --bot [REACTION_MS]: the Bot plays, with this reaction time (seconds); 0 when it does not.
  float botReaction = 0;
  // --bot person: the Bot plays as a person (PersonModel), with the run's seed.
  bool botPerson = false;
  // --bot-one-pointer: the Bot taps with the mouse alone, mixing by taps (implies --bot).
  bool botOnePointer = false;
  int seed = 0;
  bool seedGiven = false;
};

}  // namespace app
