#include <cmath>

#include <gtest/gtest.h>

#include "Matrix34f.h"
#include "QSystem/QMath/QMath.h"
#include "Quat.h"
#include "sysMath.h"

namespace {

void expectMatrix(const Matrix34f& m, const float (&want)[3][4], float tolerance = 0.0f) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(m[r][c], want[r][c], tolerance) << "row " << r << " column " << c;
}

Vector3f column(const Matrix34f& m, int c) { return {m[0][c], m[1][c], m[2][c]}; }

// A matrix full of values no builder writes, so an untouched element shows.
Matrix34f scrambled() {
    Matrix34f m;
    for (auto& row : m.m)
        for (float& v : row) v = 99.0f;
    return m;
}

TEST(Matrix34f, MakeSRTOfUnitScaleNoRotationNoTranslationIsTheIdentity) {
    Matrix34f m = scrambled();
    m.makeSRT({1, 1, 1}, {0, 0, 0}, {0, 0, 0});
    const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    expectMatrix(m, identity);
}

// A negative angle reads the table entry of its magnitude with the sine
// negated: -pi/2 about y gives sy = -1 exactly and cy = the table's cosine
// of entry 512.
TEST(Matrix34f, ANegativeQuarterTurnAboutYUsesThePositiveEntryWithTheSineNegated) {
    Matrix34f m = scrambled();
    m.makeSRT({1, 2, 3}, {0, -kHalfPi, 0}, {4, 5, 6});
    const float cy = QMath::sSinCosTable.cosAt(512);
    EXPECT_EQ(QMath::sSinCosTable.sinAt(512), 1.0f);
    const float want[3][4] = {{cy, 0, -3, 4}, {0, 2, 0, 5}, {1, 0, 3 * cy, 6}};
    expectMatrix(m, want);
}

TEST(Matrix34f, EulerRotationIsRzRyRx) {
    const Vector3f r(0.3f, -1.1f, 2.0f);
    Matrix34f m;
    m.makeTR({0, 0, 0}, r);
    // The same product built from single-axis rotations.
    Matrix34f rx, ry, rz, rzy, want;
    rx.makeTR({}, {r.x, 0, 0});
    ry.makeTR({}, {0, r.y, 0});
    rz.makeTR({}, {0, 0, r.z});
    pc_mtx_concat(rz.m, ry.m, rzy.m);
    pc_mtx_concat(rzy.m, rx.m, want.m);
    expectMatrix(m, want.m, 1e-6f);
    // x first: the x axis turned about x stays put.
    const Vector3f ex = rx.mtxMultDir({1, 0, 0});
    EXPECT_EQ(ex, Vector3f(1, 0, 0));
}

// (2 pi + x) * 325.9493 lands 2048 entries on when x's index has a
// fractional part away from the truncation edge, so the rotation is the same.
TEST(Matrix34f, AnglesWrapThroughTheTableMask) {
    const float x = 100.5f / 325.9493f;
    Matrix34f a, b;
    a.makeTR({1, 2, 3}, {x, x, x});
    b.makeTR({1, 2, 3}, {kTwoPi + x, kTwoPi + x, kTwoPi + x});
    expectMatrix(b, a.m);
    EXPECT_EQ(sinTableRow(kTwoPi + x), sinTableRow(x));
}

TEST(Matrix34f, ScaleTranslationAndQuaternionForms) {
    Matrix34f m = scrambled();
    m.makeST({2, 3, 4}, {5, 6, 7});
    const float st[3][4] = {{2, 0, 0, 5}, {0, 3, 0, 6}, {0, 0, 4, 7}};
    expectMatrix(m, st);

    m = scrambled();
    m.makeT({-1, -2, -3});
    const float t[3][4] = {{1, 0, 0, -1}, {0, 1, 0, -2}, {0, 0, 1, -3}};
    expectMatrix(m, t);

    m = scrambled();
    m.makeSR({2, 2, 2}, {0, 0, 0});
    const float sr[3][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}};
    expectMatrix(m, sr);

    // A half turn about z: (w, x, y, z) = (0, 0, 0, 1).
    m = scrambled();
    m.makeTQ({1, 2, 3}, Quat(0, 0, 0, 1));
    const float tq[3][4] = {{-1, 0, 0, 1}, {0, -1, 0, 2}, {0, 0, 1, 3}};
    expectMatrix(m, tq);

    // A quarter turn about y through the quaternion agrees with the Euler form.
    const float h = std::sqrt(0.5f);
    m = scrambled();
    m.makeQ(Quat(h, 0, h, 0));
    const float q[3][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}};
    expectMatrix(m, q, 1e-6f);
}

// Column 1 is the up vector as given; columns 0 and 2 complete a
// right-handed orthonormal basis turned by the angle.
TEST(Matrix34f, MakeFromUpAndAngleBranches) {
    struct Case {
        const char* what;
        Vector3f up;
        float angle;
        Vector3f x, z; // expected columns 0 and 2
    };
    const Case cases[] = {
        // |up.x| > |up.z|: w = (sin a, 0, cos a), X = up x w, Z = X x up.
        {"x-leaning up, angle 0", {1, 0, 0}, 0.0f, {0, -1, 0}, {0, 0, 1}},
        {"x-leaning up, half turn", {1, 0, 0}, kPi, {0, 1, 0}, {0, 0, -1}},
        // otherwise: w = (-cos a, 0, sin a), Z = up x w, X = up x Z.
        {"vertical up, angle 0", {0, 1, 0}, 0.0f, {1, 0, 0}, {0, 0, 1}},
        {"vertical up, quarter turn", {0, 1, 0}, kHalfPi, {0, 0, -1}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Matrix34f m = scrambled();
        m.makeFromUpAndAngle(c.up, c.angle);
        EXPECT_EQ(column(m, 1), c.up);
        EXPECT_NEAR((column(m, 0) - c.x).length(), 0.0f, 1e-6f);
        EXPECT_NEAR((column(m, 2) - c.z).length(), 0.0f, 1e-6f);
        EXPECT_EQ(m.getTranslation(), Vector3f::zero);
    }

    // Any unit up: orthonormal and right-handed.
    const Vector3f ups[] = {Vector3f(0.6f, 0.8f, 0).normalised(), Vector3f(0.2f, -0.5f, 0.9f).normalised(),
                            Vector3f(-0.9f, 0.1f, 0.3f).normalised()};
    for (const Vector3f& up : ups) {
        for (float a : {-2.0f, 0.4f, 3.0f}) {
            Matrix34f m;
            m.makeFromUpAndAngle(up, a);
            const Vector3f x = column(m, 0), y = column(m, 1), z = column(m, 2);
            EXPECT_NEAR(x.length(), 1.0f, 1e-5f);
            EXPECT_NEAR(z.length(), 1.0f, 1e-5f);
            EXPECT_NEAR(x.dot(y), 0.0f, 1e-5f);
            EXPECT_NEAR(y.dot(z), 0.0f, 1e-5f);
            EXPECT_NEAR((x.cross(y) - z).length(), 0.0f, 1e-5f);
        }
    }

    // A zero up vector cannot be normalised: the columns stay as computed
    // (zero), never NaN.
    Matrix34f zero = scrambled();
    zero.makeFromUpAndAngle({0, 0, 0}, 1.0f);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(column(zero, c), Vector3f::zero);
}

} // namespace
