// The game's trigonometry gives the same bits in every build: a sweep of arguments hashes to
// one value, the same on the desktop and under node (this suite runs in both), and each
// result is within an ulp of the true value (double precision's, rounded).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/PortableMath.h"

namespace {

using namespace engine::portable;

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// How many representable floats lie between a and b.
int64_t UlpsApart(float a, float b) {
  auto ordered = [](float f) {
    const int64_t i = static_cast<int32_t>(Bits(f));
    return i < 0 ? std::numeric_limits<int32_t>::min() - i : i;
  };
  return std::llabs(ordered(a) - ordered(b));
}

// The arguments a game's angles and directions take, and some beyond.
template <class F>
void Sweep(F each) {
  uint32_t s = 12345;
  for (int i = 0; i < 200000; ++i) {
    s = s * 1664525u + 1013904223u;
    const float x = (static_cast<float>(s >> 8) / 16777216.0f - 0.5f) * 40.0f;
    const float y = (static_cast<float>((s * 7u) >> 8) / 16777216.0f - 0.5f) * 40.0f;
    each(x, y);
  }
}

TEST(PortableMathTest, ASweepOfArgumentsHasTheSameBitsInEveryBuild) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float f) { h = (h ^ Bits(f)) * 1099511628211ull; };
  Sweep([&](float x, float y) {
    mix(Sin(x));
    mix(Cos(x));
    mix(Atan2(y, x));
    mix(Acos(x / 40.0f));
  });
  char hex[20];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  EXPECT_STREQ(hex, "1d670907adfe97dc");
}

TEST(PortableMathTest, EachResultIsWithinAnUlpOfTheTrueValue) {
  Sweep([](float x, float y) {
    ASSERT_LE(UlpsApart(Sin(x), static_cast<float>(std::sin(double(x)))), 1) << "sin " << x;
    ASSERT_LE(UlpsApart(Cos(x), static_cast<float>(std::cos(double(x)))), 1) << "cos " << x;
    ASSERT_LE(UlpsApart(Atan2(y, x), static_cast<float>(std::atan2(double(y), double(x)))), 1) << "atan2 " << y << " " << x;
    ASSERT_LE(UlpsApart(Acos(x / 40.0f), static_cast<float>(std::acos(double(x / 40.0f)))), 1) << "acos " << x;
  });
}

TEST(PortableMathTest, TheExactCasesAreExact) {
  struct Case {
    float got, want;
  };
  const float pi = static_cast<float>(3.14159265358979323846);
  for (const Case c : {Case{Sin(0.0f), 0.0f}, Case{Cos(0.0f), 1.0f}, Case{Atan2(0.0f, 1.0f), 0.0f},
                       Case{Atan2(0.0f, -1.0f), pi}, Case{Atan2(-0.0f, -1.0f), -pi}, Case{Atan2(1.0f, 0.0f), pi / 2},
                       Case{Acos(1.0f), 0.0f}, Case{Acos(-1.0f), pi}, Case{Atan2(1.0f, 1.0f), pi / 4}})
    EXPECT_EQ(Bits(c.got), Bits(c.want)) << c.got << " for " << c.want;
  EXPECT_TRUE(std::signbit(Sin(-0.0f)));
  EXPECT_TRUE(std::isnan(Sin(INFINITY)));
  EXPECT_TRUE(std::isnan(Acos(1.5f)));
}

}  // namespace
