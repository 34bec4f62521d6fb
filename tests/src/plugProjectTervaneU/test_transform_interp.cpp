/*
 * Checks interpolateTransform, which blends two scale-rotate-move matrices by a fraction t. The
 * inputs are mostly built with makeSRT, and the result is compared cell by cell with the matrix
 * expected at that fraction. A pair that cannot be blended must return false and leave the output
 * as it was.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Game/Movie/transformInterp.h"

namespace {

Matrix34f srt(const Vector3f& scale, const Vector3f& angles, const Vector3f& move) {
    Matrix34f m;
    m.makeSRT(scale, angles, move);
    return m;
}

void expectNear(const Matrix34f& got, const Matrix34f& want, const char* why) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[r][c], want[r][c], 1e-4f) << why << " [" << r << "][" << c << "]";
}

Matrix34f filled(float v) {
    Matrix34f m;
    for (auto& row : m.m)
        for (float& x : row) x = v;
    return m;
}

TEST(TransformInterp, BlendWithItselfGivesItBack) {
    const Matrix34f cases[] = {
        Matrix34f(),
        srt({2, 0.5f, 3}, {0.3f, 1.2f, -0.7f}, {10, -4, 7}),
        srt({-1.5f, 1, 1}, {0, 2.5f, 0}, {1, 2, 3}), // mirrored
        srt({1, 1, 1}, {0, 3.1415926f, 0}, {0, 0, 0}),
    };
    for (const Matrix34f& m : cases) {
        for (float t : {0.0f, 0.25f, 1.0f}) {
            Matrix34f out;
            ASSERT_TRUE(interpolateTransform(m, m, t, out));
            expectNear(out, m, "itself");
        }
    }
}

TEST(TransformInterp, MatricesThatDoNotComeApartAreRefused) {
    Matrix34f zeroColumn;
    // A default matrix is the identity, so clearing its y column is enough to leave an axis
    // without a direction.
    zeroColumn[0][1] = zeroColumn[1][1] = zeroColumn[2][1] = 0;
    Matrix34f slanted; // the y axis 45 degrees off the x axis
    // Column 1 becomes (0.707, 0.707, 0), still of unit length, so it is refused for its slant and
    // not for its scale.
    slanted[0][1] = 0.70710677f;
    slanted[1][1] = 0.70710677f;
    const Matrix34f mirrored = srt({-1, 1, 1}, {0, 0.4f, 0}, {0, 0, 0});
    struct Case {
        Matrix34f a, b;
        const char* why;
    } const cases[] = {
        {zeroColumn, Matrix34f(), "a zero column"},
        {Matrix34f(), slanted, "columns 45 degrees apart"},
        {mirrored, Matrix34f(), "a mirrored matrix with an unmirrored one"},
    };
    for (const Case& c : cases) {
        // No input here holds a 7, so any cell written before the refusal would show.
        Matrix34f out = filled(7);
        EXPECT_FALSE(interpolateTransform(c.a, c.b, 0.5f, out)) << c.why;
        expectNear(out, filled(7), c.why);
    }
}

TEST(TransformInterp, MirroredPairsBlend) {
    const Matrix34f a = srt({-1, 1, 1}, {0, 0, 0}, {0, 0, 0});
    const Matrix34f b = srt({-3, 1, 1}, {0, 0, 0}, {4, 0, 0});
    Matrix34f out;
    ASSERT_TRUE(interpolateTransform(a, b, 0.5f, out));
    expectNear(out, srt({-2, 1, 1}, {0, 0, 0}, {2, 0, 0}), "mirrored halfway");
}

TEST(TransformInterp, HalfOfAHalfTurnIsAQuarterTurn) {
    const Matrix34f a;
    const Matrix34f b = srt({1, 1, 1}, {0, 3.14159265f, 0}, {0, 0, 0});
    Matrix34f out;
    ASSERT_TRUE(interpolateTransform(a, b, 0.5f, out));
    EXPECT_NEAR(out[1][1], 1, 1e-5f);
    EXPECT_NEAR(out[0][0], 0, 1e-5f);
    EXPECT_NEAR(std::fabs(out[0][2]), 1, 1e-5f);
    // Which way round a half turn goes is open, so the sign of [0][2] is not fixed; only its
    // opposite sign to [2][0] is.
    EXPECT_NEAR(out[0][2], -out[2][0], 1e-5f) << "a rotation, not a mirror";
}

TEST(TransformInterp, ScaleAndTranslationBlendLinearly) {
    const Matrix34f a = srt({1, 2, 1}, {0, 0.5f, 0}, {0, 10, 0});
    const Matrix34f b = srt({3, 2, 5}, {0, 0.5f, 0}, {8, 0, 0});
    Matrix34f out;
    ASSERT_TRUE(interpolateTransform(a, b, 0.25f, out));
    // Scale x is 1 + 0.25 * 2 = 1.5, scale z 1 + 0.25 * 4 = 2, and move y 10 - 0.25 * 10 = 7.5.
    expectNear(out, srt({1.5f, 2, 2}, {0, 0.5f, 0}, {2, 7.5f, 0}), "a quarter of the way");
}

} // namespace
