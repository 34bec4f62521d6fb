/*
 * Fills sine, arctangent and arcsine tables at start-up and answers angle questions by picking the
 * nearest row instead of computing. The arctangent table covers ratios from 0 to 1, so atan and
 * atan2 fold their input into that range and correct the result by a quarter or half turn. Euler
 * angles become quaternions through the sine table, which therefore must be filled first. The
 * vector, matrix and blending helpers use no tables.
 */
#include "QSystem/QMath/QMath.h"

#include <cmath>
#include <cstring>

namespace QMath {

TSinCosTable sSinCosTable;
TAtanTable sAtanTable;
TAsinTable sAsinTable;

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;

// Runs ahead of the program's ordinary static initialisers so that every
// later initialiser may already read the tables.
struct TableFiller {
    TableFiller() { initTables(); }
};
__attribute__((init_priority(200))) TableFiller sTableFiller;

} // namespace

void initTables() {
    std::memset(&sSinCosTable, 0, sizeof(sSinCosTable));
    sSinCosTable.table[0][0] = 0.0f;
    sSinCosTable.table[0][1] = 1.0f;
    for (int i = 1; i < TSinCosTable::kSize; i++) {
        // One row is 1/2048 of a turn, so row 512 holds the sine and cosine of a quarter turn.
        double angle = double(i) * 6.2831854820251465 * (1.0 / 2048.0);
        sSinCosTable.table[i][0] = float(std::sin(angle));
        sSinCosTable.table[i][1] = float(std::cos(angle));
    }

    sAtanTable.table[0] = 0.0f;
    for (int i = 1; i < 1024; i++) sAtanTable.table[i] = float(std::atan(double(i) / 1024.0));
    // The ratio 1 needs a row of its own, which makes 1025 entries.
    sAtanTable.table[1024] = 0.7853982f;

    sAsinTable.table[0] = 0.0f;
    for (int i = 1; i < 1024; i++) sAsinTable.table[i] = float(std::asin(double(i) / 1024.0));
    sAsinTable.table[1024] = kHalfPi; // never read; holds asin(1) for safety
}

float TAtanTable::atan(float x) const {
    if (x >= 0.0f) {
        if (x <= 1.0f) return table[row(x * 1024.0f + 0.5f)];
        // Above 1 the reciprocal is looked up: x = 2 uses row 512, and 1.5708 - 0.4636 gives
        // 1.1071.
        return kHalfPi - table[row(1024.0f / x + 0.5f)];
    }
    if (x < 0.0f) {
        if (x >= -1.0f) return -table[row(-x * 1024.0f + 0.5f)];
        return table[row(-1024.0f / x + 0.5f)] - kHalfPi;
    }
    return 0.0f; // not a number
}

// Each branch divides the smaller magnitude by the larger, so the row stays within 0 to 1024. For
// y = 1 and x = -1 row 1024 gives 3.1416 - 0.7854 = 2.3562.
float TAtanTable::atan2(float y, float x) const {
    if (std::isnan(y) || std::isnan(x)) return 0.0f;
    if (y >= 0.0f) {
        if (x >= 0.0f) {
            if (y <= x) {
                // Both inputs are zero here; this avoids 0/0.
                if (x == 0.0f) return 0.0f;
                return table[row(y * 1024.0f / x + 0.5f)];
            }
            return kHalfPi - table[row(x * 1024.0f / y + 0.5f)];
        }
        if (y > -x) return kHalfPi + table[row(-x * 1024.0f / y + 0.5f)];
        return kPi - table[row(-(y * 1024.0f) / x + 0.5f)];
    }
    if (x >= 0.0f) {
        if (x < -y) return table[row(-(x * 1024.0f) / y + 0.5f)] - kHalfPi;
        return -table[row(-y * 1024.0f / x + 0.5f)];
    }
    if (y >= x) return table[row(y * 1024.0f / x + 0.5f)] - kPi;
    return -kHalfPi - table[row(x * 1024.0f / y + 0.5f)];
}

void eulerToQuat(int16_t x, int16_t y, int16_t z, pc_quat& out) {
    // Quaternions need half angles. 0x4000, a quarter turn, halves to 0x2000 and gives row 256, an
    // eighth of a turn; -0x4000 wraps to row 1792, the same angle backwards.
    auto row = [](int16_t a) { return int(uint16_t(int16_t(a / 2)) >> 5); };
    const int rx = row(x), ry = row(y), rz = row(z);
    const float sx = sSinCosTable.sinAt(rx), cx = sSinCosTable.cosAt(rx);
    const float sy = sSinCosTable.sinAt(ry), cy = sSinCosTable.cosAt(ry);
    const float sz = sSinCosTable.sinAt(rz), cz = sSinCosTable.cosAt(rz);
    out.x = sx * cy * cz - cx * sy * sz;
    out.y = cx * sy * cz + sx * cy * sz;
    out.z = cx * cy * sz - sx * sy * cz;
    out.w = cx * cy * cz + sx * sy * sz;
}

void quatLerp(const pc_quat& a, const pc_quat& b, float t, pc_quat& out) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    pc_quat r;
    // A quaternion and its negative are the same rotation, so a negative dot product blends
    // towards -b, the shorter way. The result is not normalised.
    if (dot < 0.0f) {
        r.x = a.x + t * (-b.x - a.x);
        r.y = a.y + t * (-b.y - a.y);
        r.z = a.z + t * (-b.z - a.z);
        r.w = a.w + t * (-b.w - a.w);
    } else {
        r.x = a.x + t * (b.x - a.x);
        r.y = a.y + t * (b.y - a.y);
        r.z = a.z + t * (b.z - a.z);
        r.w = a.w + t * (b.w - a.w);
    }
    out = r;
}

void vecNormalize(const pc_vec3& v, pc_vec3& out) {
    float sq = v.x * v.x + v.y * v.y + v.z * v.z;
    // A zero vector has no direction and yields zero instead of a division by zero.
    if (sq > 0.0f) {
        float len = std::sqrt(sq);
        out = {v.x / len, v.y / len, v.z / len};
    } else {
        out = {0.0f, 0.0f, 0.0f};
    }
}

void vecScaleAdd(const pc_vec3& v, const pc_vec3& w, pc_vec3& out, float s) {
    out = {v.x * s + w.x, v.y * s + w.y, v.z * s + w.z};
}

void vecLerp(const pc_vec3& a, const pc_vec3& b, pc_vec3& out, float t) {
    out = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// Scales the three columns and keeps the translation; out may be the same matrix as m.
void mtxApplyScale(const pc_mtx34 m, pc_mtx34 out, float sx, float sy, float sz) {
    for (int r = 0; r < 3; r++) {
        out[r][0] = m[r][0] * sx;
        out[r][1] = m[r][1] * sy;
        out[r][2] = m[r][2] * sz;
        out[r][3] = m[r][3];
    }
}

float TRandomFast::getFloat() {
    // The top 23 bits become the fraction of a float in [1, 2), and subtracting 1 gives [0, 1).
    // 0x80000000 makes 1.5 and returns 0.5.
    uint32_t bits = (get() >> 9) | 0x3f800000u;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f - 1.0f;
}

} // namespace QMath
