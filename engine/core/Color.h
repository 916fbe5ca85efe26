/*
 * A small value type whose constructors, presets and comparison all work at compile time; nothing
 * clamps the channels.
 */
#pragma once
// An RGBA colour with float channels in 0..1, straight (not premultiplied) alpha.
#include <cstdint>

namespace engine {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  // Dividing by 255 maps 255 to exactly 1 and 51 to about 0.2.
  static constexpr Color FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  // Channels compare exactly, without tolerance.
  constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine
