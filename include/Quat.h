// Quaternion w, x, y, z (w first); products are Hamilton products.
#pragma once

#include "Matrix34f.h"
#include "Vector3.h"

struct Quat {
    float w = 0, x = 0, y = 0, z = 0;

    constexpr Quat() = default;
    constexpr Quat(float w_, const Vector3f& v) : w(w_), x(v.x), y(v.y), z(v.z) {}
    constexpr Quat(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

    constexpr Quat operator*(const Quat& q) const {
        return {w * q.w - x * q.x - y * q.y - z * q.z, w * q.x + x * q.w + y * q.z - z * q.y,
                w * q.y - x * q.z + y * q.w + z * q.x, w * q.z + x * q.y - y * q.x + z * q.w};
    }
    constexpr float dot(const Quat& q) const { return w * q.w + x * q.x + y * q.y + z * q.z; }
    constexpr float lengthSquared() const { return dot(*this); }

    void conjugate() {
        x = -x;
        y = -y;
        z = -z;
    }
    // The conjugate over the squared length (the plain conjugate when that is 0).
    void inverse(Quat& out) const;
    // Scales to unit length; returns the length before.
    float normalise();
    // q = qz qy qx from the half angles of the Euler angles in radians.
    void fromEuler(const Vector3f& angles);
    // Rotation part of a 3x4 matrix; w ends up non-negative, the result normalised.
    void fromMatrix(const Matrix34f& m);
    // Spherical blend through the table trigonometry; not normalised.
    static void slerp(const Quat& a, const Quat& b, float t, Quat& out);
};
