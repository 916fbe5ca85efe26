#pragma once
// The one-shot sound effects, each synthesised from scratch, peaking at kEffectPeak.
#include "engine/audio/AudioClip.h"

namespace content::sound {

// -3 dBFS: loud enough to read over the music, with headroom for overlapping plays.
constexpr float kEffectPeak = 0.7079f;

engine::AudioClipPtr MakeJump();    // a soft springy up-sweep: the ball leaves a wall
engine::AudioClipPtr MakeHit();     // a crisp wooden tock: a wall contact
engine::AudioClipPtr MakeCannon();  // a punchy thump with a puff of air
engine::AudioClipPtr MakeWin();     // a bright major arpeggio fanfare
engine::AudioClipPtr MakeLose();    // a descending sad phrase
engine::AudioClipPtr MakeCoin();    // a 40 ms blip, replayed every frame while a number counts
engine::AudioClipPtr MakeUnlock();  // a sparkly rising chime
engine::AudioClipPtr MakeButton();  // a soft pop

}  // namespace content::sound
