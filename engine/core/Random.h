#pragma once
// The game's random draws. One process-wide generator, seedable so headless runs repeat.
#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(uint64_t seed);
  // Where the sequence stands: the last seed and the draws taken since. A recorded run keeps
  // it at its start, and its replay puts the generator back there (the draws replayed, which
  // takes a millisecond for millions), so the run draws the same numbers again.
  struct State {
    uint64_t seed = 0;
    uint64_t draws = 0;
  };
  static State GetState();
  static void SetState(State state);
  // Integer in [a, b): excludes b; returns a when b <= a.
  static int Range(int a, int b);
  // Real uniform over [min(a,b), max(a,b)], both ends possible, whichever bound comes first.
  static float Range(float a, float b);
  static float value();  // [0, 1]
};

// A small generator for effects (particles, shimmer) so cosmetic draws never change the
// game's own sequence of draws.
class EffectRandom {
 public:
  explicit EffectRandom(uint64_t seed = 0x9E3779B97F4A7C15ull) : state_(seed ? seed : 1) {}
  uint64_t Next() {
    state_ ^= state_ << 13; state_ ^= state_ >> 7; state_ ^= state_ << 17;
    return state_;
  }
  float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }
  float Range(float a, float b) { return a + (b - a) * Unit(); }
 private:
  uint64_t state_;
};

}  // namespace engine
