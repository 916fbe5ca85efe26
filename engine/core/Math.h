/*
 * Supplies the value types for positions and rotations, along with float helpers that clamp, blend
 * and compare angles. Quaternion takes its sines, cosines and arc functions from the portable
 * versions, while square roots and fmod come from the standard library. AngleAxis turns degrees
 * into half-angle radians, and Angle and zAngle turn them back. RotateTowards measures the gap
 * with Angle and hands a fraction of it to Slerp, which renormalizes its result because the
 * inverse and the vector rotation rely on unit length.
 */
#pragma once
// Vectors, rotations about the view axis and the scalar helpers the game's formulas use.
// Units: metres in the world, degrees for angles unless a name says radians.
#include <algorithm>
#include <cmath>

#include "engine/core/PortableMath.h"

namespace engine {

namespace Mathf {
// Degrees per radian, as the game's angle code writes it.
inline constexpr float Rad2Deg = 57.29578f;
inline constexpr float Deg2Rad = 1.0f / 57.29578f;
inline constexpr float PI = 3.14159265358979f;

// Expects lo <= hi. A NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// Interpolates from a to b by t clamped to 0..1, in single precision.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float Atan2(float y, float x) { return portable::Atan2(y, x); }
inline float Sqrt(float v) { return std::sqrt(v); }
inline float Abs(float v) { return std::fabs(v); }
// Zero counts as positive, so the result is 1 or -1 and can be used as a direction factor.
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
// Shortest signed difference between two angles in degrees, in -180..180.
inline float DeltaAngle(float current, float target) {
  // fmod keeps the sign of the difference and leaves it within one turn, so a single correction is
  // enough. From 350 to 10 the difference is -340, which becomes 20.
  float d = std::fmod(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}
}  // namespace Mathf

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  float sqrMagnitude() const { return x * x + y * y; }
  Vector2 normalized() const {
    float m = magnitude();
    // Lengths of 1e-5 or less give the zero vector, which avoids dividing by zero; callers can't
    // assume the result has length 1.
    return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
  }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 right() { return {1, 0}; }
};
inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the game expects
  // Drops z without a cast, so a Vector3 passed through a Vector2 comes back with z = 0.
  constexpr operator Vector2() const { return {x, y}; }   // NOLINT
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  Vector3 normalized() const {
    float m = magnitude();
    return m > 1e-5f ? Vector3{x / m, y / m, z / m} : Vector3{};
  }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// A rotation. The game only turns things about the view axis (z), but the type is a full
// unit quaternion so angle-axis, turn-towards and angle-between read as usual.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // The axis may have any length that normalized() accepts; a near-zero one becomes the zero
  // vector and the result is then no rotation of unit length.
  static Quaternion AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    // A quaternion stores half the angle: 90 degrees about z gives z = sin 45 and w = cos 45, both
    // about 0.707.
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = portable::Sin(half);
    return {n.x * s, n.y * s, n.z * s, portable::Cos(half)};
  }
  static Quaternion Euler(float zDegrees) { return AngleAxis(zDegrees, Vector3::forward()); }
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations (0..180).
  static float Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence the absolute value. The cap at 1 matters because
    // rounding can push the dot product slightly over, where Acos returns NaN.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Near 1 the arc cosine is too coarse in float, so rotations closer than roughly 0.16 degrees
    // count as equal.
    return d > 1.0f - 1e-6f ? 0.0f : portable::Acos(d) * 2.0f * Mathf::Rad2Deg;
  }
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  // Turns from towards to by at most maxDegrees (never overshoots).
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    // Also keeps the division below away from a zero angle. With 90 degrees to go and a limit of
    // 30, Slerp gets t = 1/3; a negative limit is clamped there to 0 and leaves the rotation at
    // from.
    if (angle == 0.0f || maxDegrees >= angle) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
  }
  // The combined rotation applies q first and then this one, so the order of the operands matters.
  Quaternion operator*(Quaternion q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vector3 operator*(Vector3 v) const {
    // v' = q v q*, expanded
    float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
    return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz),
            v.z + w * tz + (x * ty - y * tx)};
  }
  // The conjugate, which equals the inverse only for a unit quaternion.
  Quaternion inverse() const { return {-x, -y, -z, w}; }
  // Rotation about z in degrees, 0..360.
  float zAngle() const {
    // Meaningful for rotations about z alone, where z and w are the sine and cosine of half the
    // angle. For -90 degrees Atan2 gives -45, doubled to -90, and the last line returns 270.
    float a = 2.0f * portable::Atan2(z, w) * Mathf::Rad2Deg;
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
  }
  // Component-wise equality.
  constexpr bool operator==(const Quaternion&) const = default;
};

inline Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  // Negating b keeps its rotation but takes the shorter of the two arcs.
  if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
  float ka, kb;
  // For nearly equal rotations sin(th) approaches zero and the division below would lose
  // precision, so plain linear weights are used.
  if (d > 0.9995f) {
    ka = 1 - t; kb = t;
  } else {
    float th = portable::Acos(d), s = portable::Sin(th);
    ka = portable::Sin((1 - t) * th) / s; kb = portable::Sin(t * th) / s;
  }
  Quaternion r{a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb, a.w * ka + b.w * kb};
  // The linear weights cut across the arc and leave the result slightly short, so it is scaled
  // back to unit length.
  float m = std::sqrt(Dot(r, r));
  return {r.x / m, r.y / m, r.z / m, r.w / m};
}

}  // namespace engine
