// Scalar math helpers of the game: table trigonometry with checked inverse
// functions, the fast square root, angle wrapping and distances.
#pragma once

#include <cmath>

template <typename T>
struct Vector3;
using Vector3f = Vector3<float>;

inline constexpr float kPi = 3.1415927f;
inline constexpr float kHalfPi = 1.5707964f;
inline constexpr float kTwoPi = 6.2831855f;

// x * (1 / sqrt(x)) for x > 0; x itself otherwise (0 gives 0, a negative
// value is returned unchanged).
inline float fastSqrt(float x) {
    if (x > 0.0f) return x * (1.0f / std::sqrt(x));
    return x;
}

// Row of the 2048-row sine/cosine table for an angle in radians:
// trunc(|x| * 2048 / 2pi) masked to 11 bits. -1 for NaN and infinities.
int sinTableRow(float x);

// Sine and cosine read from the shared table; the sine is odd, the cosine
// even. NaN and infinite angles give 0.
float tableSin(float x);
float tableCos(float x);
// Arc cosine and arc sine through the arc-sine table. An argument outside
// [-1, 1] is fatal ("acosf %f\n", "asin %f\n"); NaN gives 0.
float checkedAcos(float x);
float checkedAsin(float x);
// The table arc tangent of y / x in (-pi, pi].
float tableAtan2(float y, float x);

float distance2D(float a1, float a2, float b1, float b2);
float distance3D(float ax, float ay, float az, float bx, float by, float bz);
template <typename T>
float distance3D(const Vector3<T>& a, const Vector3<T>& b) {
    return distance3D(a.x, a.y, a.z, b.x, b.y, b.z);
}

// One step each way into [0, 2pi): a < 0 gains 2pi, then a >= 2pi loses it.
float normalizeAngle(float a);
// a - b brought into [-pi, pi); a difference of exactly pi gives -pi.
float angleDifference(float a, float b);

// Derivative at t of the uniform Catmull-Rom segment between b and c.
Vector3f catmullRomTangent(float t, const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d);
// The position form is not provided: reaching it ends the program.
Vector3f CRSpline(float t, Vector3f* points);
