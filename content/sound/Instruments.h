#pragma once
// The palette every piece of music and most effects share: a soft pulse lead, an FM electric
// piano, a plucky bass, a bright arpeggio pluck, a warm pad, a bell, and three drums. Each
// renders one note as a mono buffer that starts and ends at silence, peak about 1.
#include <cstdint>
#include <vector>

namespace content::sound {

enum class Instrument : uint8_t { lead, keys, bass, pluck, pad, bell, kick, snare, hat, openHat };

// A drum ignores `midi` and `gateFrames`; `variant` picks one of several noise seeds so repeated hits are not
// sample-identical (and a tonal instrument ignores it).
std::vector<float> RenderNote(Instrument instrument, int midi, int gateFrames, int variant = 0);

inline bool IsDrum(Instrument i) { return i >= Instrument::kick; }
// Whether `variant` changes the sound (the noise drums).
inline bool HasVariants(Instrument i) { return i >= Instrument::snare; }

}  // namespace content::sound
