// The matrix and vector library.
#include <cmath>
#include <cstring>
#include <numbers>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace {

// Absolute tolerance per element, suited to the small values used here.
constexpr float kEps = 1e-5f;

// Both matrix types decay to a pointer to rows of four floats, so got does not tell the overloads
// apart. The row count of want does: a list of three rows picks this one, a list of four rows the
// next.
void expect_mtx_near(const pc_mtx34 got, const float (&want)[3][4], float eps = kEps) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(got[i][j], want[i][j], eps) << "m[" << i << "][" << j << "]";
}

void expect_mtx_near(const pc_mtx44 got, const float (&want)[4][4], float eps = kEps) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(got[i][j], want[i][j], eps) << "m[" << i << "][" << j << "]";
}

void expect_vec_near(const pc_vec3& got, const pc_vec3& want, float eps = kEps) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// A general affine matrix to feed the operations.
void sample(pc_mtx34 m) {
    // The values are lopsided so that swapped indices or a wrong order show up. The 3x3 part has
    // determinant 1*(1*1-3*0) - 2*(0*1-3*2) = 13, so the matrix can be inverted.
    const float v[3][4] = {{1, 2, 0, 4}, {0, 1, 3, -2}, {2, 0, 1, 0.5f}};
    // The size comes from v because m is a pointer here, and sizeof(m) would give the size of that
    // pointer.
    std::memcpy(m, v, sizeof(v));
}

} // namespace

TEST(Mtx, IdentityTranslationScaleAndTheirApplyForms) {
    pc_mtx34 m;
    // Each float starts near 3.4e38, so an element that the identity call failed to write could
    // not pass as 0 or 1.
    std::memset(m, 0x7f, sizeof(m));
    pc_mtx_identity(m);
    expect_mtx_near(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}});
    pc_mtx_translation(m, 1, 2, 3);
    expect_mtx_near(m, {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}});
    pc_mtx_scale(m, 2, 3, 4);
    expect_mtx_near(m, {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}});

    pc_mtx34 s, d;
    sample(s);
    // The translation is applied after s, so only the last column moves: 4+1=5, -2-1=-3,
    // 0.5+2=2.5.
    pc_mtx_translate_apply(s, d, 1, -1, 2);
    expect_mtx_near(d, {{1, 2, 0, 5}, {0, 1, 3, -3}, {2, 0, 1, 2.5f}});
    // Scaling after s multiplies whole rows, translation included: row 1 times -1 turns {0, 1, 3,
    // -2} into {0, -1, -3, 2}.
    pc_mtx_scale_apply(s, d, 2, -1, 10);
    expect_mtx_near(d, {{2, 4, 0, 8}, {0, -1, -3, 2}, {20, 0, 10, 5}});
    pc_mtx_scale_apply(s, s, 2, -1, 10); // in place
    expect_mtx_near(s, {{2, 4, 0, 8}, {0, -1, -3, 2}, {20, 0, 10, 5}});
}

TEST(Mtx, ConcatIsAffineProductAndMayOverwriteASource) {
    pc_mtx34 a, b, ab;
    sample(a);
    pc_mtx_rotate(b, 'Z', 0.3f);
    b[0][3] = 5;
    b[1][3] = -1;
    b[2][3] = 2;
    pc_mtx_concat(a, b, ab);
    // Hand product with the implied last row 0 0 0 1.
    float want[3][4];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            want[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + (j == 3 ? a[i][3] : 0);
    expect_mtx_near(ab, want);

    // The destination is first the left source and then the right one. A product written straight
    // into either would overwrite elements that later sums still need, so both cases are checked
    // against the same result.
    pc_mtx34 a2, b2;
    std::memcpy(a2, a, sizeof(a));
    pc_mtx_concat(a2, b, a2);
    expect_mtx_near(a2, want);
    std::memcpy(b2, b, sizeof(b));
    pc_mtx_concat(a, b2, b2);
    expect_mtx_near(b2, want);

    // Translating, then scaling: scale x (translate x p).
    pc_mtx34 t, sc, st;
    pc_mtx_translation(t, 1, 2, 3);
    pc_mtx_scale(sc, 2, 2, 2);
    // The right operand acts first, so the translation is scaled as well: (1, 2, 3) becomes (2, 4,
    // 6). With the operands swapped it would stay (1, 2, 3).
    pc_mtx_concat(sc, t, st);
    expect_mtx_near(st, {{2, 0, 0, 2}, {0, 2, 0, 4}, {0, 0, 2, 6}});
}

TEST(Mtx, ConcatArrayHandlesExactlyCountMatrices) {
    pc_mtx34 a, src[3], dst[3];
    pc_mtx_scale(a, 2, 2, 2);
    for (auto& m : src) pc_mtx_translation(m, 1, 1, 1);
    // Identity serves as the marker for untouched entries, since a real product here has 2 on the
    // diagonal.
    for (auto& m : dst) pc_mtx_identity(m);
    pc_mtx_concat_array(a, src, dst, 0);
    expect_mtx_near(dst[0], {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}});
    // With a count of 2, dst[2] must keep its identity even though src[2] holds a matrix.
    pc_mtx_concat_array(a, src, dst, 2);
    expect_mtx_near(dst[1], {{2, 0, 0, 2}, {0, 2, 0, 2}, {0, 0, 2, 2}});
    expect_mtx_near(dst[2], {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}});
}

TEST(Mtx, TransposeDropsTheTranslation) {
    pc_mtx34 s;
    sample(s);
    // Source and destination are the same, so each mirrored pair has to be read before either half
    // is written. The translation (4, -2, 0.5) comes out as zeros.
    pc_mtx_transpose(s, s);
    expect_mtx_near(s, {{1, 0, 2, 0}, {2, 1, 0, 0}, {0, 3, 1, 0}});
}

TEST(Mtx, InverseOfSingularMatrixLeavesDestination) {
    pc_mtx34 s, d;
    sample(s);
    s[1][0] = s[1][1] = s[1][2] = 0; // a zero row in the 3x3 part
    // The marker 42 shows that a failed inverse, reported by the return value 0, writes no element
    // at all.
    for (auto& row : d)
        for (float& v : row) v = 42;
    EXPECT_EQ(pc_mtx_inverse(s, d), 0);
    for (auto& row : d)
        for (float v : row) EXPECT_EQ(v, 42);
}

TEST(Mtx, InverseOfRotationWithTranslation) {
    pc_mtx34 m, inv;
    pc_mtx_rotate(m, 'Y', 0.7f);
    m[0][3] = 1;
    m[1][3] = 2;
    m[2][3] = 3;
    ASSERT_EQ(pc_mtx_inverse(m, inv), 1);
    const pc_vec3 t{1, 2, 3};
    // Transposed rotation, and the back-rotated, negated translation.
    float want[3][4];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) want[i][j] = m[j][i];
        // The sum runs down column i of m, which is row i of the transposed rotation, so this is
        // the negated product of that rotation with t.
        want[i][3] = -(m[0][i] * t.x + m[1][i] * t.y + m[2][i] * t.z);
    }
    expect_mtx_near(inv, want);

    // A general matrix times its inverse is the identity, also in place.
    pc_mtx34 s, p;
    sample(s);
    std::memcpy(p, s, sizeof(s));
    ASSERT_EQ(pc_mtx_inverse(p, p), 1);
    // The product also lands on its right operand, so this check relies on pc_mtx_concat allowing
    // that.
    pc_mtx_concat(s, p, p);
    expect_mtx_near(p, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}});
}

TEST(Mtx, RotateAxisLetters) {
    const float s = std::sin(0.5f), c = std::cos(0.5f);
    pc_mtx34 m, n;
    pc_mtx_rotate(m, 'X', 0.5f);
    expect_mtx_near(m, {{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}});
    pc_mtx_rotate(m, 'Y', 0.5f);
    expect_mtx_near(m, {{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}});
    pc_mtx_rotate(m, 'Z', 0.5f);
    expect_mtx_near(m, {{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}});

    // Upper and lower case letters must give the same matrix to the bit, hence memcmp instead of a
    // tolerance.
    pc_mtx_rotate(n, 'y', 0.5f);
    pc_mtx_rotate(m, 'Y', 0.5f);
    EXPECT_EQ(0, std::memcmp(m, n, sizeof(m)));
    // 'Q' names no axis and gives the Z rotation.
    pc_mtx_rotate(n, 'Q', 0.5f);
    pc_mtx_rotate(m, 'Z', 0.5f);
    EXPECT_EQ(0, std::memcmp(m, n, sizeof(m)));

    // A quarter turn about X carries +Y to +Z.
    pc_vec3 v{0, 1, 0};
    pc_mtx_rotate(m, 'x', std::numbers::pi_v<float> / 2);
    pc_mtx_mult_dir(m, &v, &v);
    expect_vec_near(v, {0, 0, 1});
}

TEST(Mtx, RotateAboutVectorMatchesAxisRotations) {
    pc_mtx34 m, r;
    const pc_vec3 z{0, 0, 2}; // normalised first
    pc_mtx_rotate_about_vector(m, &z, 0.9f);
    pc_mtx_rotate(r, 'Z', 0.9f);
    expect_mtx_near(m, r);

    const pc_vec3 diag{1, 1, 1};
    // The angle is in radians, here 120 degrees.
    pc_mtx_rotate_about_vector(m, &diag, 2 * std::numbers::pi_v<float> / 3);
    pc_vec3 v{1, 0, 0};
    pc_mtx_mult_dir(m, &v, &v);
    expect_vec_near(v, {0, 1, 0}); // a third of a turn about the diagonal cycles the axes

    const pc_vec3 tiny{1e-9f, 0, 0};
    // A vector this short normalises to zero. The terms built from the axis then vanish and only
    // the cosine is left on the diagonal, about 0.921 for 0.4, so the result is a uniform scale
    // and not a rotation.
    pc_mtx_rotate_about_vector(m, &tiny, 0.4f);
    const float c = std::cos(0.4f);
    expect_mtx_near(m, {{c, 0, 0, 0}, {0, c, 0, 0}, {0, 0, c, 0}});
}

TEST(Mtx, QuaternionToMatrix) {
    pc_mtx34 m, r;
    // A zero quaternion has no length to divide by, and the result is the identity instead of NaN.
    const pc_quat zero{0, 0, 0, 0};
    std::memset(m, 0x7f, sizeof(m));
    pc_mtx_quat(m, &zero);
    expect_mtx_near(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}});

    const float h = 0.35f;
    // The members run x, y, z, w and hold the sine and cosine of half the angle, so h = 0.35
    // matches a rotation by 0.7.
    const pc_quat qz{0, 0, std::sin(h), std::cos(h)};
    pc_mtx_quat(m, &qz);
    pc_mtx_rotate(r, 'Z', 2 * h);
    expect_mtx_near(m, r);
    // Length does not matter.
    const pc_quat scaled{0, 0, 3 * std::sin(h), 3 * std::cos(h)};
    pc_mtx_quat(m, &scaled);
    expect_mtx_near(m, r);
    const pc_quat qx{std::sin(h), 0, 0, std::cos(h)};
    pc_mtx_quat(m, &qx);
    pc_mtx_rotate(r, 'X', 2 * h);
    expect_mtx_near(m, r);
}

TEST(Mtx, VectorTransforms) {
    pc_mtx34 m;
    sample(m);
    pc_vec3 p{1, 2, 3};
    pc_mtx_mult_vec(m, &p, &p); // in place
    expect_vec_near(p, {1 + 4 + 0 + 4, 0 + 2 + 9 - 2, 2 + 0 + 3 + 0.5f});
    pc_vec3 d{1, 2, 3}, out;
    // A direction skips the translation column: 1+4=5, 2+9=11, 2+3=5, where the point above also
    // gained 4, -2 and 0.5.
    pc_mtx_mult_dir(m, &d, &out);
    expect_vec_near(out, {5, 11, 5});

    pc_vec3 src[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    pc_vec3 dst[3] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    // Unit vectors pick out the columns of the 3x3 part, so the first two results are {1, 0, 2}
    // and {2, 1, 0}. The third must keep its 9s because the count is 2.
    pc_mtx_mult_dir_array(m, src, dst, 2);
    expect_vec_near(dst[0], {1, 0, 2});
    expect_vec_near(dst[1], {2, 1, 0});
    expect_vec_near(dst[2], {9, 9, 9});

    // Points one by one as pc_mtx_mult_vec takes each, to the bit; only the
    // counted ones are written.
    const pc_vec3 points[3] = {{1.1f, -2.7f, 3.3f}, {1e-3f, 7e5f, -0.25f}, {5, 5, 5}};
    pc_vec3 moved[3] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    pc_mtx_mult_vec_array(m, points, moved, 2);
    for (int i = 0; i < 2; ++i) {
        pc_vec3 one;
        pc_mtx_mult_vec(m, &points[i], &one);
        EXPECT_EQ(std::memcmp(&one, &moved[i], sizeof one), 0) << i;
    }
    expect_vec_near(moved[2], {9, 9, 9});
}

TEST(Mtx, LookAt) {
    pc_mtx34 m;
    const pc_vec3 cam{0, 0, 5}, up{0, 1, 0}, origin{0, 0, 0};
    // The arguments run camera, up, target. Looking down -Z from z = 5 needs no turn, only a shift
    // by -5.
    pc_mtx_look_at(m, &cam, &up, &origin);
    expect_mtx_near(m, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -5}});

    const pc_vec3 cam2{1, 2, 3}, target{4, 2, 3};
    pc_mtx_look_at(m, &cam2, &up, &target);
    pc_vec3 p = cam2;
    pc_mtx_mult_vec(m, &p, &p);
    expect_vec_near(p, {0, 0, 0}); // the camera sits at the origin
    p = target;
    pc_mtx_mult_vec(m, &p, &p);
    expect_vec_near(p, {0, 0, -3}); // the target lies ahead on -Z
}

TEST(Mtx, Projections) {
    pc_mtx44 p;
    // The 90 degree angle is vertical, so the Y scale is cot 45 = 1 and X is divided by the aspect
    // of 2. With near 1 and far 3, depth after the divide runs from (0.5-1.5)/1 = -1 at the near
    // plane to (1.5-1.5)/3 = 0 at the far plane.
    pc_mtx44_perspective(p, 90, 2, 1, 3);
    expect_mtx_near(p, {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -0.5f, -1.5f}, {0, 0, -1, 0}});
    // The bounds run top, bottom, left, right, near, far.
    pc_mtx44_ortho(p, 1, -1, -2, 2, 0, 10);
    expect_mtx_near(p, {{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -0.1f, -1}, {0, 0, 0, 1}});
    // Off-centre bounds bring in offsets: x from 0 to 8 maps to -1 to 1 as 0.25x - 1, and y from 0
    // to 4 as 0.5y - 1.
    pc_mtx44_ortho(p, 4, 0, 0, 8, 1, 2);
    expect_mtx_near(p, {{0.25f, 0, 0, -1}, {0, 0.5f, 0, -1}, {0, 0, -1, -2}, {0, 0, 0, 1}});
    pc_mtx44 q;
    pc_mtx44_copy(p, q);
    EXPECT_EQ(0, std::memcmp(p, q, sizeof(p)));

    pc_mtx34 m;
    // The last four arguments are the S and T scales, then the S and T offsets. The offsets sit
    // negated in the Z column because the later divide is by -z, so they come out as +0.5 and
    // +0.25.
    pc_mtx_light_perspective(m, 90, 2, 0.5f, -0.5f, 0.5f, 0.25f);
    expect_mtx_near(m, {{0.25f, 0, -0.5f, 0}, {0, -0.5f, -0.25f, 0}, {0, 0, -1, 0}});
    // The ortho form has no divide, so the offsets go into the last column. For T, (0.5y - 1) *
    // -0.5 + 0.5 = -0.25y + 1, which puts the top edge y = 4 at 0 and the bottom at 1.
    pc_mtx_light_ortho(m, 4, 0, 0, 8, 0.5f, -0.5f, 0.5f, 0.5f);
    expect_mtx_near(m, {{0.125f, 0, 0, 0}, {0, -0.25f, 0, 1}, {0, 0, 0, 1}});
}

TEST(Vec, ArithmeticAndNormalise) {
    const pc_vec3 a{1, 2, 3}, b{4, -5, 6};
    pc_vec3 r;
    pc_vec_add(&a, &b, &r);
    expect_vec_near(r, {5, -3, 9});
    pc_vec_subtract(&a, &b, &r);
    expect_vec_near(r, {-3, 7, -3});
    pc_vec_cross(&a, &b, &r);
    expect_vec_near(r, {27, 6, -13});
    const pc_vec3 x{1, 0, 0}, y{0, 1, 0};
    pc_vec_cross(&x, &y, &r);
    expect_vec_near(r, {0, 0, 1});

    pc_vec3 v{3, 4, 0};
    EXPECT_FLOAT_EQ(pc_vec_magnitude(&v), 5);
    pc_vec_normalize(&v, &v);
    expect_vec_near(v, {0.6f, 0.8f, 0});
    // The 7s prove that the zero result was written, not left over.
    pc_vec3 z{0, 0, 0}, out{7, 7, 7};
    pc_vec_normalize(&z, &out);
    expect_vec_near(out, {0, 0, 0});
    // The squared length 1e-18 is still above zero in a float, so this checks a cutoff for short
    // vectors and not just a test for exact zero.
    pc_vec3 tiny{1e-9f, 0, 0};
    pc_vec_normalize(&tiny, &tiny);
    expect_vec_near(tiny, {0, 0, 0});
}
