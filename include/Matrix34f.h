// 3x4 float matrix: three rows of four floats, the fourth column holding the
// translation. A point p maps to M (p, 1), a direction to M (d, 0).
#pragma once

#include "Vector3.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

struct Quat;

struct Matrix34f {
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }

    void makeIdentity() { *this = Matrix34f(); }

    // The matrix times the point (with the implied 1), by the console
    // library's point transform.
    Vector3f mtxMult(const Vector3f& p) const {
        const pc_vec3 in{p.x, p.y, p.z};
        pc_vec3 out;
        pc_mtx_mult_vec(m, &in, &out);
        return {out.x, out.y, out.z};
    }
    // The 3x3 part times a direction.
    Vector3f mtxMultDir(const Vector3f& d) const {
        return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
                m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
    }
    // The transposed 3x3 part times a direction.
    Vector3f mtxMultDirTransposed(const Vector3f& d) const {
        return {m[0][0] * d.x + m[1][0] * d.y + m[2][0] * d.z, m[0][1] * d.x + m[1][1] * d.y + m[2][1] * d.z,
                m[0][2] * d.x + m[1][2] * d.y + m[2][2] * d.z};
    }
    Vector3f getTranslation() const { return {m[0][3], m[1][3], m[2][3]}; }
    void setTranslation(const Vector3f& t) {
        m[0][3] = t.x;
        m[1][3] = t.y;
        m[2][3] = t.z;
    }

    // Builders of model matrices. Angles are radians; the Euler rotation is
    // R = Rz Ry Rx (x applied first) with sines and cosines from the shared
    // 2048-entry table, so angles wrap with the table's index mask.
    // Rotation with its columns scaled by scale.x, .y, .z; translation.
    void makeSRT(const Vector3f& scale, const Vector3f& rotation, const Vector3f& translation);
    void makeSR(const Vector3f& scale, const Vector3f& rotation);
    void makeTR(const Vector3f& translation, const Vector3f& rotation);
    // Diagonal scale; translation.
    void makeST(const Vector3f& scale, const Vector3f& translation);
    void makeT(const Vector3f& translation);
    // The rotation of a unit quaternion (w, x, y, z); translation.
    void makeTQ(const Vector3f& translation, const Quat& q);
    void makeQ(const Quat& q);
    // An orthonormal basis whose column 1 is the unit vector `up` (taken as
    // it is), turned about it by the angle; no translation.
    void makeFromUpAndAngle(const Vector3f& up, float angle);
    // Debug print: nothing in this build.
    void print(const char*) const {}
};
