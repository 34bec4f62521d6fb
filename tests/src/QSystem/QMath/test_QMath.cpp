/*
 * Checks the sine, arc tangent and arc sine tables, then the functions for angles, quaternions,
 * vectors, matrices and random numbers. The table test pins which index stands for which angle,
 * and the arc tangent tests then state their expected values as table entries, so they follow the
 * lookup's own rounding. Exact comparison is used where a result must be a certain float, and a
 * tolerance where rounding may differ. The tests share nothing but the global tables, which must
 * be filled before any of them runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "QSystem/QMath/QMath.h"

using namespace QMath;

namespace {
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
// A reference and not a copy, so it does not matter whether the table has been filled yet when
// this line is initialised.
const TAtanTable& T = sAtanTable;
} // namespace

TEST(QMathTables, AreFilledBeforeMain) {
    EXPECT_EQ(sSinCosTable.table[0][0], 0.0f);
    EXPECT_EQ(sSinCosTable.table[0][1], 1.0f);
    // Column 0 is the sine and column 1 the cosine. The sine reaches 1 at index 512, a quarter
    // turn, so 256 is 45 degrees and a full turn is 2048 steps.
    EXPECT_FLOAT_EQ(sSinCosTable.table[512][0], 1.0f);
    EXPECT_NEAR(sSinCosTable.table[512][1], 0.0f, 1e-6f);
    EXPECT_EQ(sSinCosTable.table[256][0], 0.70710677f);
    EXPECT_EQ(sAtanTable.table[0], 0.0f);
    EXPECT_EQ(sAtanTable.table[1024], 0.7853982f);
    // Entry i holds the arc tangent of i / 1024, so 512 stands for 0.5 and the last entry, 1024,
    // for a ratio of exactly 1.
    EXPECT_EQ(sAtanTable.table[512], float(std::atan(0.5)));
    EXPECT_EQ(sAsinTable.table[0], 0.0f);
    EXPECT_EQ(sAsinTable.table[1023], float(std::asin(1023.0 / 1024.0)));
}

TEST(TAtanTable, Atan2Quadrants) {
    struct Case {
        float y, x, want;
    };
    const Case cases[] = {
        {0, 0, 0.0f},
        {0, -1, 3.1415927f},               // pi - T[0]
        {1, 0, 1.5707964f},                // pi/2 - T[0]
        {1, 1, 0.7853982f},                // T[1024]
        {-1, -1, 0.7853982f - 3.1415927f}, // T[1024] - pi
        {-1, 0, -1.5707964f},
        {1, -1, 1.5707964f + T.table[1024]}, // y not above -x: pi - T[1024]
        {0.5f, 1, T.table[512]},
        {1, 0.5f, 1.5707964f - T.table[512]},
        {-0.5f, 1, -T.table[512]},
        {-1, 0.5f, T.table[512] - 1.5707964f},
        {-0.5f, -1, T.table[512] - 3.1415927f},
        {-1, -0.5f, -1.5707964f - T.table[512]},
    };
    // The table covers ratios from 0 to 1, so the smaller side is divided by the larger and the
    // octant decides what is added. For y = 1, x = 0.5 the ratio is 0.5, entry 512, taken from
    // pi/2.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(T.atan2(c.y, c.x), c.want) << "y=" << c.y << " x=" << c.x;
    }
    // Within one table step of the exact arc tangent all round the circle.
    for (int deg = -179; deg <= 180; deg += 7) {
        // The steps run from -179 to 178 and miss 180, where the sign of the answer would hang on
        // rounding. The radius 3 shows that the length of the vector does not matter.
        double a = deg * M_PI / 180.0;
        EXPECT_NEAR(T.atan2(float(3 * std::sin(a)), float(3 * std::cos(a))), a, 0.002) << deg;
    }
}

TEST(TAtanTable, Atan) {
    EXPECT_FLOAT_EQ(T.atan(2.0f), 1.5707964f - T.table[512]);
    EXPECT_NEAR(T.atan(2.0f), 1.1071f, 1e-3f);
    EXPECT_FLOAT_EQ(T.atan(-0.5f), -T.table[512]);
    EXPECT_FLOAT_EQ(T.atan(1.0f), 0.7853982f);
    // Beyond 1 the reciprocal is looked up: 1/4 is entry 256, and the result is mirrored about
    // pi/2 with the sign kept.
    EXPECT_FLOAT_EQ(T.atan(-4.0f), T.table[256] - 1.5707964f);
}

TEST(TAtanTable, NaNAndHugeValuesNeverIndexOutsideTheTable) {
    EXPECT_EQ(T.atan(kNaN), 0.0f);
    EXPECT_EQ(T.atan2(kNaN, 1.0f), 0.0f);
    EXPECT_EQ(T.atan2(1.0f, kNaN), 0.0f);
    EXPECT_EQ(T.atan2(-1.0f, kNaN), 0.0f);
    EXPECT_EQ(T.atan2(kNaN, kNaN), 0.0f);
    EXPECT_FLOAT_EQ(T.atan(kInf), 1.5707964f);
    EXPECT_FLOAT_EQ(T.atan(-kInf), -1.5707964f);
    EXPECT_FLOAT_EQ(T.atan2(1.0f, 1e-30f), 1.5707964f - T.table[0]);
    // The ratio 1e-60 is too small for a float and becomes 0, which is entry 0.
    EXPECT_FLOAT_EQ(T.atan2(1e30f, 1e-30f), 1.5707964f);
    // inf / inf is not a number: answered from the table's first row.
    float r = T.atan2(kInf, kInf);
    EXPECT_TRUE(std::isfinite(r));
    EXPECT_TRUE(std::isfinite(T.atan2(-kInf, -kInf)));
}

TEST(EulerToQuat, HalfAnglesFromTheTable) {
    pc_quat q;
    eulerToQuat(0, 0, 0, q);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 1.0f);

    // Angles are 16-bit with 0x10000 as a full turn. Half of 0x4000 is an eighth of a turn, whose
    // sine and cosine are both 0.7071.
    eulerToQuat(0x4000, 0, 0, q); // a quarter turn about x
    EXPECT_NEAR(q.x, 0.70710677f, 1e-6f);
    EXPECT_NEAR(q.y, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
    EXPECT_NEAR(q.w, 0.70710677f, 1e-6f);

    // Halving has to round towards zero. A right shift would turn -1 into -1 again and pick the
    // table's last entry, whose cosine is just below 1.
    eulerToQuat(-1, -1, -1, q); // half of -1 unit rounds to 0: entry 0
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);

    eulerToQuat(0, int16_t(-0x4000), 0, q); // -90 degrees about y
    EXPECT_NEAR(q.y, -0.70710677f, 1e-6f);
    EXPECT_NEAR(q.w, 0.70710677f, 1e-6f);

    // x first, then y: a quarter turn about each.
    eulerToQuat(0x4000, 0x4000, 0, q);
    // Each part is 0.7071 * 0.7071 = 0.5. The sign of z shows the order: turning about y first
    // would make it positive.
    EXPECT_NEAR(q.x, 0.5f, 1e-6f);
    EXPECT_NEAR(q.y, 0.5f, 1e-6f);
    EXPECT_NEAR(q.z, -0.5f, 1e-6f);
    EXPECT_NEAR(q.w, 0.5f, 1e-6f);
}

TEST(QuatLerp, FlipsTheSecondWhenOpposite) {
    pc_quat q{0.1f, 0.2f, 0.3f, 0.9f};
    pc_quat nq{-0.1f, -0.2f, -0.3f, -0.9f};
    pc_quat out;
    // The two stand for the same rotation with opposite signs. Without the flip, halfway between
    // them would be all zeros.
    quatLerp(q, nq, 0.5f, out);
    EXPECT_FLOAT_EQ(out.x, q.x);
    EXPECT_FLOAT_EQ(out.w, q.w);
    pc_quat b{0.3f, 0.2f, 0.1f, 0.5f};
    quatLerp(q, b, 0.25f, out);
    // The dot product of q and b is 0.55, so nothing is flipped and the result is the plain mix, x
    // = 0.15 and w = 0.8, not brought back to length 1.
    EXPECT_FLOAT_EQ(out.x, 0.1f + 0.25f * 0.2f);
    EXPECT_FLOAT_EQ(out.w, 0.9f + 0.25f * -0.4f);
}

TEST(VectorHelpers, NormaliseScaleAddLerp) {
    // Filled with 9 so that a zero vector must really be written as zeros, not merely left alone
    // or divided by its zero length.
    pc_vec3 out{9, 9, 9};
    vecNormalize({0, 0, 0}, out);
    EXPECT_EQ(out.x, 0.0f);
    EXPECT_EQ(out.y, 0.0f);
    EXPECT_EQ(out.z, 0.0f);
    vecNormalize({3, 0, 4}, out);
    EXPECT_FLOAT_EQ(out.x, 0.6f);
    EXPECT_FLOAT_EQ(out.z, 0.8f);
    // The scale belongs to the first vector: 1 * 2 + 10 = 12. Applied to the second it would give
    // 21.
    vecScaleAdd({1, 2, 3}, {10, 20, 30}, out, 2.0f);
    EXPECT_EQ(out.x, 12.0f);
    EXPECT_EQ(out.z, 36.0f);
    vecLerp({0, 10, 20}, {10, 20, 40}, out, 0.5f);
    EXPECT_EQ(out.x, 5.0f);
    EXPECT_EQ(out.z, 30.0f);
}

TEST(MtxApplyScale, ScalesColumnsInPlace) {
    float m[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    // Source and destination are the same matrix, so each element must be read before it is
    // overwritten. The fourth column, the translation, keeps its values.
    mtxApplyScale(m, m, 2, 3, 4);
    EXPECT_EQ(m[0][0], 2.0f);
    EXPECT_EQ(m[0][1], 6.0f);
    EXPECT_EQ(m[0][2], 12.0f);
    EXPECT_EQ(m[0][3], 4.0f);
    EXPECT_EQ(m[2][2], 44.0f);
    EXPECT_EQ(m[2][3], 12.0f);
}

TEST(TRandomFast, FirstValuesAndFloats) {
    TRandomFast r(0);
    EXPECT_EQ(r.get(), 1013904223u);
    // Each step multiplies the state by 1664525 and adds 1013904223, wrapping at 32 bits; from
    // seed 0 the first value is the addend itself.
    EXPECT_EQ(r.get(), 1013904223u * 1664525u + 1013904223u);
    TRandomFast f(0);
    // (1013904223 >> 9) | 0x3f800000 as a float, minus 1.
    float want = float((1013904223u >> 9) & 0x7FFFFF) / 8388608.0f;
    EXPECT_FLOAT_EQ(f.getFloat(), want);
    for (int i = 0; i < 1000; i++) {
        float v = f.getFloat();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
    }
}
