// The VR modules' shared value types: the three-vector every VR module
// works in (the runtime, the eye passes, the hands and the views), with the
// few operations they share, and the pose matrix with its columns. Header
// only; no state; pcvr.h includes it. The runtime's own records keep their
// `float[3]` (their layout is the runtime's); `Vec3::of` and `store` cross
// that line.
#pragma once

#include <cmath>

namespace pcvr {

// Half a turn in radians, and the degrees in one radian.
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kRadToDeg = 57.29577951f;

// Rotation rows with the translation (metres) in the fourth column.
struct Mat34 {
    float m[3][4];
};
inline constexpr Mat34 kIdentity34 = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    static Vec3 of(const float v[3]) { return {v[0], v[1], v[2]}; }
    void store(float out[3]) const {
        out[0] = x;
        out[1] = y;
        out[2] = z;
    }
    // By axis number, for the loops that walk a matrix's rows beside a vector.
    float& operator[](int axis) { return axis == 0 ? x : (axis == 1 ? y : z); }
    float operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }
    bool operator==(const Vec3&) const = default;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(float s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
inline Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }
inline Vec3& operator-=(Vec3& a, Vec3 b) { return a = a - b; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
// The unit vector, or zero for a vector no longer than `eps`, so that a
// degenerate axis stays visible as one.
inline Vec3 unit_or_zero(Vec3 a, float eps = 1e-8f) {
    const float l = length(a);
    return l > eps ? a * (1.0f / l) : Vec3{};
}

// A pose's axes are its first three columns, its position the fourth.
inline Vec3 column(const Mat34& m, int c) { return {m.m[0][c], m.m[1][c], m.m[2][c]}; }
inline Vec3 position(const Mat34& m) { return column(m, 3); }
inline void set_column(Mat34& m, int c, Vec3 v) {
    m.m[0][c] = v.x;
    m.m[1][c] = v.y;
    m.m[2][c] = v.z;
}

// a followed by b's frame inside it: a point p maps to a (b p).
inline Mat34 pose_multiply(const Mat34& a, const Mat34& b) {
    Mat34 r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + (j == 3 ? a.m[i][3] : 0.0f);
        }
    }
    return r;
}
// The point p carried by the pose.
inline Vec3 pose_apply(const Mat34& m, Vec3 p) {
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
            m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
            m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

} // namespace pcvr
