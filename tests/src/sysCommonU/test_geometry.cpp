/*
 * Checks the shared maths and geometry code against hand-worked values: table trigonometry, scalar
 * helpers, vectors, boxes, spheres, cylinders, tubes, quaternions, a matrix diagonaliser and their
 * stream forms. Each test builds its own inputs, so the tests share only the two constants below
 * and can run in any order. Exact comparisons mark results that must match to the bit, while
 * tolerances mark table lookups or rounding. Calls that end the process run in a forked child,
 * whose error text and exit are then examined.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "BoundBox.h"
#include "Matrix3f.h"
#include "Color4.h"
#include "Plane.h"
#include "QSystem/QMath/QMath.h"
#include "Quat.h"
#include "Stream.h"
#include "Sys/Cylinder.h"
#include "Sys/Sphere.h"
#include "Sys/Tube.h"
#include "sysMath.h"
#include "tests/support/child_process.h"

namespace {
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
} // namespace

TEST(TableTrig, SineIsOddCosineEvenAndAnglesWrap) {
    EXPECT_EQ(tableSin(0.0f), 0.0f);
    EXPECT_EQ(tableCos(0.0f), 1.0f);
    // One or more angles from each quadrant, so a wrong sign in any of them shows up.
    for (float x : {0.3f, 1.0f, 2.5f, 4.0f, 6.0f}) {
        EXPECT_EQ(tableSin(-x), -tableSin(x));
        EXPECT_EQ(tableCos(-x), tableCos(x));
        // One table row spans 1 / 325.9493, about 0.00307 radians. Truncating to a row shifts the
        // angle by less than that and the slope is at most 1, so 0.0035 covers it.
        EXPECT_NEAR(tableSin(x), std::sin(x), 0.0035f);
        EXPECT_NEAR(tableCos(x), std::cos(x), 0.0035f);
    }
    // Row trunc(|x| * 325.9493) & 0x7FF.
    EXPECT_EQ(sinTableRow(kHalfPi), 512);
    // A full turn lies on the border between the last row and row 0, where float rounding decides.
    // The expected row therefore comes from the same float product.
    EXPECT_EQ(sinTableRow(kTwoPi), int(kTwoPi * 325.9493f) & 0x7FF);
    // (2pi + 1) * 325.9493 truncates to 2373, and the mask leaves row 325.
    EXPECT_EQ(tableSin(kTwoPi + 1.0f), tableSin(float(int((kTwoPi + 1.0f) * 325.9493f) & 0x7FF) / 325.9493f));
    EXPECT_EQ(sinTableRow(100.0f), int(100.0f * 325.9493f) & 0x7FF);
}

TEST(TableTrig, NaNAndHugeAnglesNeverIndexOutsideTheTable) {
    EXPECT_EQ(tableSin(kNaN), 0.0f);
    // Cosine also gives 0 here, not the 1 it has at angle 0.
    EXPECT_EQ(tableCos(kNaN), 0.0f);
    EXPECT_EQ(tableSin(kInf), 0.0f);
    EXPECT_EQ(tableCos(-kInf), 0.0f);
    // Finite angles beyond the integer range keep the masked row.
    for (float x : {1e7f, 3e9f, 1e20f, 1e35f}) {
        int row = sinTableRow(x);
        ASSERT_GE(row, 0);
        ASSERT_LT(row, 2048);
        // The product already exceeds a 32-bit int at 1e7 (about 3.26e9), so the expected row is
        // taken with fmod in double. From 3e9 up, neighbouring floats of the product are multiples
        // of 2048 apart and the row is 0.
        EXPECT_EQ(row, int(std::fmod(double(x * 325.9493f), 2048.0)));
        EXPECT_EQ(tableSin(-x), -tableSin(x));
    }
}

TEST(TableTrig, CheckedInverses) {
    EXPECT_EQ(checkedAcos(1.0f), 0.0f);
    EXPECT_EQ(checkedAcos(-1.0f), 3.1415927f);
    EXPECT_EQ(checkedAsin(1.0f), 1.5707964f);
    EXPECT_EQ(checkedAsin(-1.0f), -1.5707964f);
    EXPECT_EQ(checkedAsin(0.5f), QMath::sAsinTable.table[511]); // trunc(0.5 * 1023.5)
    EXPECT_EQ(checkedAsin(-0.5f), -QMath::sAsinTable.table[511]);
    // Arccosine is pi/2 minus the arcsine entry, so both functions must agree on the row to the
    // last bit.
    EXPECT_EQ(checkedAcos(0.5f), 1.5707964f - QMath::sAsinTable.table[511]);
    EXPECT_EQ(checkedAcos(-0.5f), 1.5707964f + QMath::sAsinTable.table[511]);
    // The arcsine is steepest next to 1, where a single row covers a wide angle. The true value is
    // about 0.014.
    EXPECT_NEAR(checkedAcos(0.9999f), 0.0f, 0.05f);
    // NaN gives 0 and does not take the fatal path that out-of-range numbers do.
    EXPECT_EQ(checkedAcos(kNaN), 0.0f);
    EXPECT_EQ(checkedAsin(kNaN), 0.0f);
    EXPECT_FLOAT_EQ(tableAtan2(1.0f, 1.0f), 0.7853982f);
}

TEST(TableTrig, ArgumentsOutsideMinusOneToOneAreFatal) {
    // The panic ends the process, so the call needs a child of its own or the whole test run would
    // stop here.
    auto acos = zbtest::run_forked([] { return int(checkedAcos(1.0001f)); });
    EXPECT_TRUE(acos.aborted());
    EXPECT_NE(acos.err.find("[PC Port] PANIC: acosf 1.000100\n in \"sysCommonU/sysMath\""), std::string::npos)
        << acos.err;
    auto asin = zbtest::run_forked([] { return int(checkedAsin(-2.0f)); });
    EXPECT_TRUE(asin.aborted());
    EXPECT_NE(asin.err.find("asin -2.000000"), std::string::npos) << asin.err;
}

TEST(ScalarHelpers, SqrtDistancesAndAngles) {
    // Inputs of zero or below come back unchanged, so a negative argument yields itself and not
    // NaN.
    EXPECT_EQ(fastSqrt(-4.0f), -4.0f);
    EXPECT_EQ(fastSqrt(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(fastSqrt(9.0f), 3.0f);
    EXPECT_FLOAT_EQ(distance2D(1, 1, 4, 5), 5.0f);
    EXPECT_FLOAT_EQ(distance3D(0, 0, 0, 2, 3, 6), 7.0f);

    EXPECT_FLOAT_EQ(normalizeAngle(-0.5f), kTwoPi - 0.5f);
    EXPECT_FLOAT_EQ(normalizeAngle(7.0f), 7.0f - kTwoPi);
    EXPECT_FLOAT_EQ(normalizeAngle(-7.0f), -7.0f + kTwoPi); // one step only
    // 13 - 2pi is about 6.72, still above 2pi: callers must not expect a result within one turn
    // for inputs this far out.
    EXPECT_FLOAT_EQ(normalizeAngle(13.0f), 13.0f - kTwoPi);

    // The result range is half open: exactly half a turn comes out as -pi, never +pi.
    EXPECT_EQ(angleDifference(kPi, 0.0f), -kPi);
    EXPECT_FLOAT_EQ(angleDifference(0.0f, kHalfPi), -kHalfPi);
    // 0.1 - 6.2 = -6.1 lies below -pi, so one turn is added, giving about 0.183, the short way
    // round.
    EXPECT_NEAR(angleDifference(0.1f, 6.2f), 0.1f - 6.2f + kTwoPi, 1e-6f);
    EXPECT_NEAR(angleDifference(0.1f, 6.2f), 0.183f, 1e-3f);
    EXPECT_FLOAT_EQ(angleDifference(6.2f, 0.1f), 6.1f - kTwoPi);
    EXPECT_FLOAT_EQ(angleDifference(1.0f, 0.5f), 0.5f);
    // A difference that reaches 2pi by rounding gives 0.
    EXPECT_EQ(angleDifference(-1e-9f, 0.0f), 0.0f);
}

TEST(ScalarHelpers, CatmullRomTangentIsTheSplinesDerivative) {
    Vector3f a(0, 0, 0), b(1, 2, 0), c(3, 3, 1), d(4, 1, 2);
    // Reference spline: its weights give b at t = 0 and c at t = 1, with a and d only shaping the
    // curve.
    auto pos = [&](float t) {
        float t2 = t * t, t3 = t2 * t;
        return a * (-0.5f * t3 + t2 - 0.5f * t) + b * (1.5f * t3 - 2.5f * t2 + 1.0f) +
               c * (-1.5f * t3 + 2.0f * t2 + 0.5f * t) + d * (0.5f * t3 - 0.5f * t2);
    };
    for (float t : {0.0f, 0.3f, 1.0f}) {
        // Central difference over 2e-3. Subtracting nearly equal floats loses digits, hence the
        // 1e-2 tolerance.
        Vector3f num = (pos(t + 1e-3f) - pos(t - 1e-3f)) / 2e-3f;
        Vector3f tan = catmullRomTangent(t, a, b, c, d);
        EXPECT_NEAR(tan.x, num.x, 1e-2f);
        EXPECT_NEAR(tan.y, num.y, 1e-2f);
        EXPECT_NEAR(tan.z, num.z, 1e-2f);
    }
    EXPECT_EQ(catmullRomTangent(0.0f, a, b, c, d), (c - a) * 0.5f);
}

TEST(UnimplementedEntries, PrintTheirSignatureAndAbort) {
    auto r = zbtest::run_forked([] {
        CRSpline(0.5f, nullptr);
        return 0;
    });
    EXPECT_TRUE(r.aborted());
    // The whole text is compared, so any further error output from the child fails the test as
    // well.
    EXPECT_EQ(r.err,
              "[PC Port] unimplemented (unused in original) function reached: Vector3f CRSpline(f32, Vector3f*)\n");
    auto c = zbtest::run_forked([] {
        Sys::Cylinder cyl;
        return int(cyl.intersect(Plane()));
    });
    EXPECT_TRUE(c.aborted());
    EXPECT_NE(c.err.find("bool Sys::Cylinder::intersect(const Plane&)"), std::string::npos);
}

TEST(Vector3, NormaliseKeepsZeroVectorsAndReportsTheLength) {
    Vector3f z;
    // The return value is the length before scaling. A zero vector has no direction and is left as
    // it is.
    EXPECT_EQ(z.normalise(), 0.0f);
    EXPECT_EQ(z, Vector3f(0, 0, 0));
    Vector3f v(0, 3, 4);
    EXPECT_FLOAT_EQ(v.normalise(), 5.0f);
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_EQ(Vector3f(1, 0, 0).cross(Vector3f(0, 1, 0)), Vector3f(0, 0, 1));
}

TEST(BoundBox, EmptyBoxSphereAndTransform) {
    BoundBox empty;
    // The empty box is inverted, min above max, so the first point within +-32768 that is added
    // replaces both bounds.
    EXPECT_EQ(empty.min, Vector3f(32768, 32768, 32768));
    EXPECT_EQ(empty.max, Vector3f(-32768, -32768, -32768));

    BoundBox box(Vector3f(-1, -2, -3), Vector3f(3, 2, 1));
    Sys::Sphere s;
    box.makeBoundingSphere(s);
    EXPECT_EQ(s.center, Vector3f(1, 0, -1));
    // The sphere reaches the corners: the half extents are (2, 2, 2), giving sqrt(12).
    EXPECT_FLOAT_EQ(s.radius, std::sqrt(4.0f + 4.0f + 4.0f));

    // A quarter turn about y plus a translation.
    Matrix34f m;
    m.m[0][0] = 0;
    m.m[0][2] = 1;
    m.m[2][0] = -1;
    m.m[2][2] = 0;
    m.m[0][3] = 10;
    m.m[1][3] = 20;
    m.m[2][3] = 30;
    box.transform(m);
    // The new x is z + 10, with z in -3..1 giving 7..11. The new z is 30 - x, with x in -1..3
    // giving 27..31. Min and max swap roles on that axis.
    EXPECT_EQ(box.min, Vector3f(7, 18, 27));
    EXPECT_EQ(box.max, Vector3f(11, 22, 31));

    // Wholly beyond +32768 on x: the near bound stays at the empty box's value.
    BoundBox far(Vector3f(40000, 0, 0), Vector3f(50000, 1, 1));
    far.transform(Matrix34f());
    EXPECT_EQ(far.min.x, 32768.0f);
    EXPECT_EQ(far.max.x, 50000.0f);
}

TEST(Sphere, IntersectAndPushApart) {
    Sys::Sphere a(Vector3f(0, 0, 0), 1), b(Vector3f(3, 0, 0), 2), c(Vector3f(3.5f, 0, 0), 2);
    EXPECT_TRUE(a.intersect(b)); // touching counts
    EXPECT_FALSE(a.intersect(c));

    Vector3f push;
    Sys::Sphere d(Vector3f(2, 0, 0), 2);
    EXPECT_TRUE(a.pushApart(d, push));
    EXPECT_EQ(push, Vector3f(-1, 0, 0)); // from the other towards this one, length r1 + r2 - L
    // A miss still overwrites push, here with a unit vector along +x, so push is a displacement
    // only when the call returns true.
    EXPECT_FALSE(a.pushApart(c, push));
    EXPECT_NEAR(push.x, 1.0f, 1e-6f);
    EXPECT_EQ(push.y, 0.0f);
    // Coincident centres overlap but offer no direction, so the result is true with a zero push.
    EXPECT_TRUE(a.pushApart(Sys::Sphere(Vector3f(0, 0, 0), 1), push));
    EXPECT_EQ(push, Vector3f(0, 0, 0));
}

TEST(Cylinder, SetAndBehindPlane) {
    Sys::Cylinder c;
    c.set(Vector3f(0, 0, 0), Vector3f(0, 4, 0), 1);
    EXPECT_EQ(c.center, Vector3f(0, 2, 0));
    EXPECT_EQ(c.axis, Vector3f(0, 1, 0));
    EXPECT_EQ(c.length, 4.0f);
    Sys::Cylinder same(Vector3f(1, 1, 1), Vector3f(1, 1, 1), 2);
    EXPECT_EQ(same.length, 0.0f);
    // Equal end points leave a zero axis in place of a division by zero length.
    EXPECT_EQ(same.axis, Vector3f(0, 0, 0));

    // Upright cylinder from y 0 to 4 with radius 1 against x planes.
    EXPECT_TRUE(c.isBehindPlane(Plane(1, 0, 0, 1)));     // x <= 1 side
    EXPECT_FALSE(c.isBehindPlane(Plane(1, 0, 0, 0.5f))); // the rim crosses
    // The top at y 4 lies exactly on the plane, and touching still counts as behind.
    EXPECT_TRUE(c.isBehindPlane(Plane(0, 1, 0, 4)));
    EXPECT_FALSE(c.isBehindPlane(Plane(0, 1, 0, 3.9f)));
}

TEST(Tube, RatioPositionAndCollide) {
    Sys::Tube t(Vector3f(0, 0, 0), Vector3f(10, 0, 0), 1, 3);
    Vector3f axis;
    t.getAxisVector(axis);
    EXPECT_EQ(axis, Vector3f(1, 0, 0));
    // The ratio is the projection onto the axis divided by its length, 5 / 10; the sideways offset
    // of 7 plays no part. It is not clamped, as the next check shows.
    EXPECT_FLOAT_EQ(t.getRatio(Vector3f(5, 7, 0)), 0.5f);
    EXPECT_FLOAT_EQ(t.getRatio(Vector3f(-5, 0, 0)), -0.5f);
    EXPECT_EQ(t.getPosition(0.25f), Vector3f(2.5f, 0, 0));
    // Ends about 1e-5 apart count as having no axis, so the ratio is 0 and not a huge quotient.
    EXPECT_EQ(Sys::Tube(Vector3f(1, 1, 1), Vector3f(1, 1, 1.00001f), 1, 1).getRatio(Vector3f(5, 5, 5)), 0.0f);

    // The nines are markers that reveal whether a call wrote to push.
    Vector3f push(9, 9, 9);
    float ratio = -1;
    // At the middle the tube's radius is 2; a sphere of radius 1 at y 2.5 overlaps by 0.5.
    ASSERT_TRUE(t.collide(Sys::Sphere(Vector3f(5, 2.5f, 0), 1), push, ratio));
    EXPECT_FLOAT_EQ(ratio, 0.5f);
    // Radius 1 + (3 - 1) * 0.5 = 2, and 2 + 1 - 2.5 = 0.5. The push is purely sideways, with
    // nothing along the axis.
    EXPECT_NEAR(push.y, 0.5f, 1e-6f);
    EXPECT_EQ(push.x, 0.0f);
    // Beyond either end there is no contact, even touching the end cap.
    push = Vector3f(9, 9, 9);
    // Ratios -0.05 and 1.05 fall outside 0..1, which rules out contact although both spheres reach
    // into the tube.
    EXPECT_FALSE(t.collide(Sys::Sphere(Vector3f(-0.5f, 0, 0), 1), push, ratio));
    EXPECT_FALSE(t.collide(Sys::Sphere(Vector3f(10.5f, 0, 0), 1), push, ratio));
    EXPECT_EQ(push, Vector3f(9, 9, 9));
    // On the axis the push is zero.
    ASSERT_TRUE(t.collide(Sys::Sphere(Vector3f(5, 0, 0), 1), push, ratio));
    EXPECT_EQ(push, Vector3f(0, 0, 0));
}

TEST(Quat, InverseNormaliseEulerAndMatrix) {
    Quat q(2, 0, 0, 0);
    Quat inv;
    q.inverse(inv);
    // Arguments run w, x, y, z. The inverse divides by the squared length: 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(inv.w, 0.5f);
    Quat zero;
    zero.inverse(inv);
    // inv still held 0.5, so the 0 proves that the output is written even when no inverse exists.
    EXPECT_EQ(inv.w, 0.0f);
    Quat n(0, 3, 0, 4);
    EXPECT_FLOAT_EQ(n.normalise(), 5.0f);
    EXPECT_FLOAT_EQ(n.z, 0.8f);

    // A quarter turn about y, from Euler angles and from its matrix.
    Quat e;
    e.fromEuler(Vector3f(0, kHalfPi, 0));
    EXPECT_NEAR(e.w, 0.70710677f, 1e-3f);
    EXPECT_NEAR(e.y, 0.70710677f, 1e-3f);
    Matrix34f m;
    m.m[0][0] = 0;
    m.m[0][2] = 1;
    m.m[2][0] = -1;
    m.m[2][2] = 0;
    Quat fm;
    fm.fromMatrix(m);
    EXPECT_NEAR(fm.w, 0.70710677f, 1e-6f);
    EXPECT_NEAR(fm.y, 0.70710677f, 1e-6f);
    EXPECT_NEAR(fm.x, 0.0f, 1e-6f);
    // A half turn about x: w is 0, x carries the rotation.
    Matrix34f hx;
    hx.m[1][1] = -1;
    hx.m[2][2] = -1;
    fm.fromMatrix(hx);
    // A quaternion and its negation are the same rotation, so the sign of x is left open.
    EXPECT_NEAR(std::fabs(fm.x), 1.0f, 1e-6f);
    EXPECT_NEAR(fm.w, 0.0f, 1e-6f);
    fm.fromMatrix(Matrix34f());
    EXPECT_FLOAT_EQ(fm.w, 1.0f);
}

TEST(Quat, Slerp) {
    Quat a(0.5f, 0.5f, -0.5f, 0.5f);
    Quat out;
    Quat::slerp(a, a, 0.3f, out); // d = 1: linear weights
    EXPECT_FLOAT_EQ(out.w, a.w);
    EXPECT_FLOAT_EQ(out.z, a.z);

    Quat id(1, 0, 0, 0), half(0.70710677f, 0, 0.70710677f, 0);
    Quat::slerp(id, half, 0.5f, out);
    // The second input is a quarter turn, stored as half its angle, pi/4; midway is pi/8.
    EXPECT_NEAR(out.w, std::cos(kPi / 8), 5e-3f);
    EXPECT_NEAR(out.y, std::sin(kPi / 8), 5e-3f);
    // Towards -b when the two lie in opposite hemispheres.
    Quat negHalf(-0.70710677f, 0, -0.70710677f, 0);
    Quat flipped;
    // negHalf is the same rotation as half with every sign flipped, so the path must match the one
    // above.
    Quat::slerp(id, negHalf, 0.5f, flipped);
    EXPECT_NEAR(flipped.w, out.w, 1e-6f);
    EXPECT_NEAR(flipped.y, out.y, 1e-6f);
}

TEST(Matrix3f, DiagonalizeGivesOrthonormalEigenvectors) {
    Matrix3f in;
    in.m[0][0] = 4;
    in.m[0][1] = 1;
    in.m[0][2] = 0.5f;
    in.m[1][0] = 1;
    in.m[1][1] = 3;
    in.m[1][2] = 0.25f;
    in.m[2][0] = 0.5f;
    in.m[2][1] = 0.25f;
    in.m[2][2] = 1;
    Matrix3f d, v;
    Matrix3f::diagonalize(in, d, v);
    Matrix3f vtv = v.transposed() * v;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) EXPECT_NEAR(vtv.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
    // Multiplying back must restore the input. The tolerance is wider than for v because small
    // off-diagonal remainders may stay in d.
    Matrix3f back = v * d * v.transposed();
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) EXPECT_NEAR(back.m[i][j], in.m[i][j], 0.02f);
    EXPECT_NEAR(d.m[0][1], 0.0f, 0.01f);

    // Negative off-diagonal elements are not rotated: the input stands.
    Matrix3f neg;
    neg.m[0][1] = neg.m[1][0] = -2;
    Matrix3f::diagonalize(neg, d, v);
    EXPECT_EQ(d.m[0][1], -2.0f);
    EXPECT_EQ(v.m[0][0], 1.0f);
    EXPECT_EQ(v.m[0][1], 0.0f);
}

TEST(GeometryStreams, BinaryAndTextForms) {
    std::vector<uint8_t> buf(256, 0);
    RamStream out(buf.data(), int(buf.size()));
    Color4(1, 2, 200, 255).write(out);
    Plane(0, 1, 0, -2.5f).write(out);
    Vector3f(1, -2, 0.5f).write(out);
    EXPECT_EQ(out.position, 4 + 16 + 12);
    EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 8), (std::vector<uint8_t>{1, 2, 200, 255, 0, 0, 0, 0}));
    // 1.0f is stored as 3F 80 00 00, most significant byte first, whatever the host's byte order.
    EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 8, buf.begin() + 12), (std::vector<uint8_t>{0x3F, 0x80, 0, 0}));

    // Values carry no tags, so they must be read in the order they were written.
    RamStream in(buf.data(), out.position);
    Color4 c;
    c.read(in);
    EXPECT_EQ(c, Color4(1, 2, 200, 255));
    Plane p;
    p.read(in);
    EXPECT_EQ(p.normal, Vector3f(0, 1, 0));
    EXPECT_EQ(p.d, -2.5f);
    Vector3f v;
    v.read(in);
    EXPECT_EQ(v, Vector3f(1, -2, 0.5f));

    // Six numbers fill min and then max; the trailing remark and the CR LF must not disturb them.
    std::string text = "1 2 3 4 5 6 # box\r\n";
    RamStream t(text.data(), int(text.size()));
    t.mode = STREAM_MODE_TEXT;
    t.tabDepth = 0;
    BoundBox b;
    b.read(t);
    EXPECT_EQ(b.min, Vector3f(1, 2, 3));
    EXPECT_EQ(b.max, Vector3f(4, 5, 6));
}
