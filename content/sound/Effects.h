#pragma once
// The one-shot sound effects, each synthesised from scratch, peaking at kEffectPeak.
#include "engine/audio/AudioClip.h"

namespace content::sound {

// Over the in-game music, level with the menu music as the menus' source volume
// plays it, and with headroom for overlapping plays; mastered with the music so the menus
// and play sound equally loud (bench/sound-balance measures it).
constexpr float kEffectPeak = 0.1585f;  // -16 dBFS

engine::AudioClipPtr MakeJump();    // a soft springy up-sweep: the ball leaves a wall
engine::AudioClipPtr MakeHit();     // a crisp wooden tock: a wall contact
engine::AudioClipPtr MakeCannon();  // a punchy thump with a puff of air
engine::AudioClipPtr MakeWin();     // a bright major arpeggio fanfare
engine::AudioClipPtr MakeLose();    // a descending sad phrase
engine::AudioClipPtr MakeCoin();    // a 40 ms blip, replayed every frame while a number counts
engine::AudioClipPtr MakeUnlock();  // a sparkly rising chime
engine::AudioClipPtr MakeButton();  // a soft pop

}  // namespace content::sound
