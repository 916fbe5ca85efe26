#pragma once
// Frame time. deltaTime is scaled by timeScale (0 freezes play, physics and scaled waits);
// unscaledDeltaTime is the real frame time, capped at 1/3 s so a stall never jumps play.
#include <cstdint>

namespace engine {

struct Time {
  static inline float timeScale = 1.0f;
  static inline float deltaTime = 0.0f;          // seconds, scaled
  static inline float unscaledDeltaTime = 0.0f;  // seconds, real
  static inline float time = 0.0f;               // seconds of scaled time since start
  static inline float unscaledTime = 0.0f;       // seconds of real time since start
  static inline float fixedDeltaTime = 1.0f / 60.0f;  // the physics step, seconds
  static inline float maximumDeltaTime = 1.0f / 3.0f;
  static inline uint64_t frameCount = 0;
};

}  // namespace engine
