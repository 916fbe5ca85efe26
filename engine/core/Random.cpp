#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
constexpr uint64_t kStartSeed = 20261223;
Random::State& Tally() {
  static Random::State state{kStartSeed, 0};
  return state;
}
std::mt19937_64& Twister() {
  static std::mt19937_64 gen(kStartSeed);
  return gen;
}
// Every draw goes through here, so the tally of draws is whole.
uint64_t Generator() {
  ++Tally().draws;
  return Twister()();
}
}  // namespace

void Random::InitState(uint64_t seed) {
  Twister().seed(seed);
  Tally() = {seed, 0};
}

Random::State Random::GetState() { return Tally(); }

void Random::SetState(State state) {
  InitState(state.seed);
  Twister().discard(state.draws);
  Tally().draws = state.draws;
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  // Unbiased draw over the span, independent of the standard library's distributions so the
  // sequence is the same on every platform.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do { r = Generator(); } while (r >= limit);
  return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Random::value() {
  // 24 random bits over [0, 2^24] inclusive, so both 0 and 1 can come out.
  uint64_t r = Generator() % ((1ull << 24) + 1);
  return static_cast<float>(r) / static_cast<float>(1u << 24);
}

float Random::Range(float a, float b) {
  float lo = a < b ? a : b, hi = a < b ? b : a;
  float v = lo + (hi - lo) * value();
  return v > hi ? hi : v;
}

}  // namespace engine
