#pragma once
// Trigonometry that gives the same bits on every platform: the C libraries of the desktop
// and of the browser build round sin, cos, atan2 and acos differently in the last bit for
// some arguments, and a recorded run must play the same in both. Computed in double with
// plain additions and multiplications (and sqrt, which IEEE 754 fixes exactly), then
// rounded once, so the float results are the correctly rounded ones but for the rarest of
// arguments. Box2D, which calls the C library's sinf, cosf and atan2f, gets these too
// (PortableMath.cpp defines them for the whole program).
namespace engine::portable {

double Sin(double x);
double Cos(double x);
double Atan2(double y, double x);
double Acos(double x);
inline float Sin(float x) { return static_cast<float>(Sin(static_cast<double>(x))); }
inline float Cos(float x) { return static_cast<float>(Cos(static_cast<double>(x))); }
inline float Atan2(float y, float x) { return static_cast<float>(Atan2(static_cast<double>(y), static_cast<double>(x))); }
inline float Acos(float x) { return static_cast<float>(Acos(static_cast<double>(x))); }

}  // namespace engine::portable
