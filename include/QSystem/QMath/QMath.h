// The in-house math module: the shared sine/cosine, arc-tangent and arc-sine
// tables, table arc tangents, Euler angles to quaternions, small vector and
// matrix helpers and the fast random generator.
#pragma once

#include <cstdint>

#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace QMath {

// 2048 (sine, cosine) pairs over one full turn; row i is the angle
// i * 2pi / 2048. A 16-bit angle (0x10000 per turn) shifted right by 5 is a row.
struct TSinCosTable {
    static constexpr int kSize = 2048;
    float table[kSize][2];

    float sinAt(int row) const { return table[row & (kSize - 1)][0]; }
    float cosAt(int row) const { return table[row & (kSize - 1)][1]; }
};

// Arc tangents of i / 1024 for i = 0 .. 1024, and the two table arc tangents.
// Results differ from exact arc tangents by up to one table step.
struct TAtanTable {
    static constexpr int kSize = 1025;
    float table[kSize];

    float atan(float x) const;
    float atan2(float y, float x) const;
    // The row of an index value already scaled and offset by 0.5: truncated,
    // with NaN and values outside the table answered by its ends.
    static int row(float scaled) {
        if (!(scaled > 0.0f)) return 0;
        if (scaled >= 1024.0f) return 1024;
        return int(scaled);
    }
};

// Arc sines of i / 1024 for i = 0 .. 1023 (entry 1024 holds pi/2). Readers
// scale their argument by 1023.5 and answer -1 and 1 without the table.
struct TAsinTable {
    static constexpr int kSize = 1025;
    float table[kSize];

    // The arc sine of x in [0, 1) read at trunc(x * 1023.5); NaN and values
    // outside that range never form an index outside the table.
    float asinUnit(float x) const {
        float scaled = x * 1023.5f;
        int i = (scaled > 0.0f) ? (scaled < 1023.0f ? int(scaled) : 1023) : 0;
        return table[i];
    }
};

// The tables, filled before any other static initialiser of the program runs.
extern TSinCosTable sSinCosTable;
extern TAtanTable sAtanTable;
extern TAsinTable sAsinTable;

// Fills the three tables (done once at start-up; calling it again changes nothing).
void initTables();

// Euler angles in signed 16-bit units (0x10000 a full turn) to a quaternion,
// rotating about x first, then y, then z; half angles to 1/2048 of a turn.
void eulerToQuat(int16_t x, int16_t y, int16_t z, pc_quat& out);
// Linear blend towards b (or -b when the two lie in opposite hemispheres); not normalised.
void quatLerp(const pc_quat& a, const pc_quat& b, float t, pc_quat& out);
// out = v / |v|, or the zero vector when |v|^2 is not above 0.
void vecNormalize(const pc_vec3& v, pc_vec3& out);
// out = v * s + w.
void vecScaleAdd(const pc_vec3& v, const pc_vec3& w, pc_vec3& out, float s);
// out = a + (b - a) * t.
void vecLerp(const pc_vec3& a, const pc_vec3& b, pc_vec3& out, float t);
// out = m times a scale on the right: columns 0, 1, 2 scaled by sx, sy, sz;
// the translation column is copied. out may be m.
void mtxApplyScale(const pc_mtx34 m, pc_mtx34 out, float sx, float sy, float sz);

// 32-bit linear congruential generator: value = value * 1664525 + 1013904223.
class TRandomFast {
public:
    explicit TRandomFast(uint32_t seed) : value_(seed) {}

    void setSeed(uint32_t seed) { value_ = seed; }
    uint32_t getSeed() const { return value_; }
    // Advances once and returns the new value.
    uint32_t get() {
        value_ = value_ * 1664525u + 1013904223u;
        return value_;
    }
    // Advances once; a float in [0, 1) from the top 23 bits of the new value.
    float getFloat();

private:
    uint32_t value_;
};

} // namespace QMath
