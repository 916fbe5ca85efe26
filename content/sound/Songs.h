#pragma once
// The game's music, written as scores for the sequencer: one relaxed menu loop and three
// brisker in-game loops in neighbouring major keys (C, G, F), sharing one band of
// instruments so a scene change never sounds like another game.
#include <vector>

#include "content/sound/Sequencer.h"

namespace content::sound {

Song MenuSong();
std::vector<Song> InGameSongs();

}  // namespace content::sound
