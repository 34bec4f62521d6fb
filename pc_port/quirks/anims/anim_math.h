// The small rotation maths the animation layer shares: unit quaternions
// (x, y, z, w) about the creature's body axes, the Hamilton product, the
// shaping curves the moves are written in, and angle wrapping.
#pragma once

#include <cmath>

namespace bwanim {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;
// Every dancer shares one beat clock of 110 beats a minute.
constexpr double kBeatsPerSecond = 110.0 / 60.0;

struct Quat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

inline Quat quatIdentity() { return {}; }

// a.b: b is applied first.
inline Quat mul(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

inline Quat rx(float a) { return {std::sin(a * 0.5f), 0.0f, 0.0f, std::cos(a * 0.5f)}; }
inline Quat ry(float a) { return {0.0f, std::sin(a * 0.5f), 0.0f, std::cos(a * 0.5f)}; }
inline Quat rz(float a) { return {0.0f, 0.0f, std::sin(a * 0.5f), std::cos(a * 0.5f)}; }

inline float quatLength(const Quat& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

// The unit quaternion of q; identity when q is too short to have a direction.
inline Quat normalisedOrIdentity(const Quat& q, float eps = 1e-8f) {
    const float len = quatLength(q);
    if (len <= eps) return {};
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

inline float clamp01(float u) { return u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u); }
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Smoothstep of u clamped to 0..1.
inline float ss(float u) {
    const float c = clamp01(u);
    return c * c * (3.0f - 2.0f * c);
}

// Half a sine over the window [t0, t0 + d], 0 outside it.
inline float bump(float t, float t0, float d) {
    if (t < t0 || t > t0 + d || d <= 0.0f) return 0.0f;
    return std::sin(kPi * (t - t0) / d);
}

inline float wrapPi(float a) {
    if (!std::isfinite(a)) return 0.0f;
    a = std::fmod(a + kPi, kTwoPi);
    if (a < 0.0f) a += kTwoPi;
    return a - kPi;
}

} // namespace bwanim
