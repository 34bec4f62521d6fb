/*
 * Builds 3x4 transforms from scale, Euler angles or a quaternion, and translation. The 3x3 part is
 * written first, then scaled where asked, and the translation is set last. Angles go through the
 * sine and cosine tables, so their results carry the tables' precision.
 */
#include "Matrix34f.h"

#include "Quat.h"
#include "sysMath.h"

namespace {

struct SinCos {
    float s, c;
};

SinCos tableSinCos(float angle) { return {tableSin(angle), tableCos(angle)}; }

void setColumn(Matrix34f& m, int column, const Vector3f& v) {
    m[0][column] = v.x;
    m[1][column] = v.y;
    m[2][column] = v.z;
}

// R(rx, ry, rz) = Rz Ry Rx.
void setEulerRotation(Matrix34f& m, const Vector3f& rotation) {
    const SinCos x = tableSinCos(rotation.x), y = tableSinCos(rotation.y), z = tableSinCos(rotation.z);
    m[0][0] = y.c * z.c;
    m[0][1] = x.s * y.s * z.c - x.c * z.s;
    m[0][2] = x.c * y.s * z.c + x.s * z.s;
    m[1][0] = y.c * z.s;
    m[1][1] = x.s * y.s * z.s + x.c * z.c;
    m[1][2] = x.c * y.s * z.s - x.s * z.c;
    m[2][0] = -y.s;
    m[2][1] = y.c * x.s;
    m[2][2] = x.c * y.c;
}

// Scaling columns puts the scale to the right of the rotation, so a point is scaled first and
// rotated after. It multiplies what is there and must therefore follow setEulerRotation().
void scaleColumns(Matrix34f& m, const Vector3f& scale) {
    for (int r = 0; r < 3; ++r) {
        m[r][0] *= scale.x;
        m[r][1] *= scale.y;
        m[r][2] *= scale.z;
    }
}

// Expects a unit quaternion. With w = z = 0.7071 and x = y = 0, m[0][0] becomes 0 and m[1][0]
// becomes 1, a quarter turn about z.
void setQuatRotation(Matrix34f& m, const Quat& q) {
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    m[0][0] = 1.0f - 2.0f * (y * y + z * z);
    m[0][1] = 2.0f * (x * y - w * z);
    m[0][2] = 2.0f * (x * z + w * y);
    m[1][0] = 2.0f * (x * y + w * z);
    m[1][1] = 1.0f - 2.0f * (x * x + z * z);
    m[1][2] = 2.0f * (y * z - w * x);
    m[2][0] = 2.0f * (x * z - w * y);
    m[2][1] = 2.0f * (y * z + w * x);
    m[2][2] = 1.0f - 2.0f * (x * x + y * y);
}

} // namespace

void Matrix34f::makeSRT(const Vector3f& scale, const Vector3f& rotation, const Vector3f& translation) {
    setEulerRotation(*this, rotation);
    scaleColumns(*this, scale);
    setTranslation(translation);
}

void Matrix34f::makeSR(const Vector3f& scale, const Vector3f& rotation) { makeSRT(scale, rotation, Vector3f::zero); }

void Matrix34f::makeTR(const Vector3f& translation, const Vector3f& rotation) {
    setEulerRotation(*this, rotation);
    setTranslation(translation);
}

void Matrix34f::makeST(const Vector3f& scale, const Vector3f& translation) {
    makeIdentity();
    m[0][0] = scale.x;
    m[1][1] = scale.y;
    m[2][2] = scale.z;
    setTranslation(translation);
}

void Matrix34f::makeT(const Vector3f& translation) {
    makeIdentity();
    setTranslation(translation);
}

void Matrix34f::makeTQ(const Vector3f& translation, const Quat& q) {
    setQuatRotation(*this, q);
    setTranslation(translation);
}

void Matrix34f::makeQ(const Quat& q) { makeTQ(Vector3f::zero, q); }

// Writes up into column 1 unchanged, so it must have unit length for the result to be a rotation.
// For up (0, 1, 0) and angle 0 the second branch gives w = (-1, 0, 0), z = (0, 0, 1) and x = (1,
// 0, 0), the identity.
void Matrix34f::makeFromUpAndAngle(const Vector3f& up, float angle) {
    Vector3f x, z;
    if (std::fabs(up.x) > std::fabs(up.z)) {
        const SinCos a = tableSinCos(angle);
        const Vector3f w(a.s, 0.0f, a.c);
        x = up.cross(w);
        x.normalise();
        z = x.cross(up);
        z.normalise();
    } else {
        // (-cos a, 0, sin a), read from the table at a quarter turn on.
        const SinCos b = tableSinCos(angle + kHalfPi);
        const Vector3f w(-b.s, 0.0f, -b.c);
        z = up.cross(w);
        z.normalise();
        // The operand order keeps the axes right-handed: up cross z gives x here, as x cross up
        // gives z in the other branch.
        x = up.cross(z);
        x.normalise();
    }
    setColumn(*this, 0, x);
    setColumn(*this, 1, up);
    setColumn(*this, 2, z);
    setTranslation(Vector3f::zero);
}
