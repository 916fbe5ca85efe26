#include "engine/core/PortableMath.h"

#include <cmath>
#include <limits>

namespace engine::portable {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2;
// pi/2 in three parts for the reduction (Cody and Waite): the first two have trailing zero
// bits, so k times them is exact for the quadrants a game's angles reach (|k| < 2^20).
constexpr double kHalfPi1 = 1.57079632673412561417e+00;
constexpr double kHalfPi2 = 6.07710050650619224932e-11;
constexpr double kHalfPi3 = 2.02226624879595063154e-21;
// Past this the reduction above loses its exactness; such an angle is reduced by fmod
// first (exact, but the result keeps the argument's own rounding).
constexpr double kLargeAngle = 1e6;

// Taylor series about 0 on |r| <= pi/4: the terms left out are below 1e-17 relative.
double SinKernel(double r) {
  const double r2 = r * r;
  double p = -1.0 / 1307674368000.0;           // -1/15!
  p = p * r2 + 1.0 / 6227020800.0;             // 1/13!
  p = p * r2 - 1.0 / 39916800.0;               // -1/11!
  p = p * r2 + 1.0 / 362880.0;                 // 1/9!
  p = p * r2 - 1.0 / 5040.0;                   // -1/7!
  p = p * r2 + 1.0 / 120.0;                    // 1/5!
  p = p * r2 - 1.0 / 6.0;                      // -1/3!
  return r + r * r2 * p;
}
double CosKernel(double r) {
  const double r2 = r * r;
  double p = 1.0 / 20922789888000.0;           // 1/16!
  p = p * r2 - 1.0 / 87178291200.0;            // -1/14!
  p = p * r2 + 1.0 / 479001600.0;              // 1/12!
  p = p * r2 - 1.0 / 3628800.0;                // -1/10!
  p = p * r2 + 1.0 / 40320.0;                  // 1/8!
  p = p * r2 - 1.0 / 720.0;                    // -1/6!
  p = p * r2 + 1.0 / 24.0;                     // 1/4!
  p = p * r2 - 0.5;
  return 1.0 + r2 * p;
}

// x = k pi/2 + r with |r| <= about pi/4; returns r and the quadrant k mod 4.
double Reduce(double x, int* quadrant) {
  if (std::fabs(x) > kLargeAngle) x = std::fmod(x, 2 * kPi);
  const double k = std::floor(x / kHalfPi + 0.5);
  const double r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
  *quadrant = static_cast<int>(static_cast<long long>(k) & 3);
  return r;
}

// atan on [0, 1]: one step moves the argument under tan(pi/12), where the series needs
// thirteen terms for 1e-17.
double AtanUnit(double t) {
  constexpr double kSqrt3 = 1.73205080756887729353;
  constexpr double kTanPi12 = 0.26794919243112270647;
  double base = 0;
  if (t > kTanPi12) {
    t = (t * kSqrt3 - 1.0) / (t + kSqrt3);
    base = kPi / 6;
  }
  const double t2 = t * t;
  double p = 0;
  for (int n = 25; n >= 3; n -= 2) p = p * t2 + ((n / 2) % 2 ? -1.0 : 1.0) / n;
  return base + (t + t * t2 * p);
}

}  // namespace

double Sin(double x) {
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0) return x;  // the sign of zero kept, as the C library keeps it
  int q = 0;
  const double r = Reduce(x, &q);
  switch (q) {
    case 0: return SinKernel(r);
    case 1: return CosKernel(r);
    case 2: return -SinKernel(r);
    default: return -CosKernel(r);
  }
}

double Cos(double x) {
  if (!std::isfinite(x)) return std::numeric_limits<double>::quiet_NaN();
  int q = 0;
  const double r = Reduce(x, &q);
  switch (q) {
    case 0: return CosKernel(r);
    case 1: return -SinKernel(r);
    case 2: return -CosKernel(r);
    default: return SinKernel(r);
  }
}

double Atan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
  const double ax = std::fabs(x), ay = std::fabs(y);
  double a;
  if (ax == 0 && ay == 0) a = 0;
  else if (std::isinf(ax) && std::isinf(ay)) a = kPi / 4;
  else if (ay <= ax) a = AtanUnit(ay / ax);
  else a = kHalfPi - AtanUnit(ax / ay);
  // The quadrant, and the sign of zero as the C library gives it.
  if (std::signbit(x)) a = kPi - a;
  return std::signbit(y) ? -a : a;
}

double Acos(double x) {
  if (!(x >= -1 && x <= 1)) return std::numeric_limits<double>::quiet_NaN();
  return Atan2(std::sqrt((1 - x) * (1 + x)), x);
}

}  // namespace engine::portable

// The C library's own, for the whole program: Box2D (a shared library on the desktop, a
// static one in the browser) turns bodies with these, and the game's code may call them
// through <cmath>. The desktop's dynamic linker binds a library's call to the program's
// definition first.
extern "C" {
float sinf(float x) { return engine::portable::Sin(x); }
float cosf(float x) { return engine::portable::Cos(x); }
void sincosf(float x, float* s, float* c) {
  *s = engine::portable::Sin(x);
  *c = engine::portable::Cos(x);
}
float atan2f(float y, float x) { return engine::portable::Atan2(y, x); }
float acosf(float x) { return engine::portable::Acos(x); }
}
