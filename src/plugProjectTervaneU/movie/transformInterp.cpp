/*
 * Blends two transforms by splitting each into scale, rotation quaternion and translation,
 * blending these apart and building a matrix again. Both public functions rest on decompose and
 * return false, with their output untouched, when a matrix has a vanishing axis or axes that are
 * not square to each other.
 */
#include "Game/Movie/transformInterp.h"

#include <cmath>

namespace {

struct Rotation {
    float x = 0, y = 0, z = 0, w = 1;
};

struct Decomposed {
    float scale[3];
    Rotation q;
};

// m[row][col] of the normalised columns.
using Basis = float[3][3];

// Each branch takes its root from a component that is large enough to divide by. The identity has
// trace 3, so w = sqrtf(4) / 2 = 1; a half turn about x has the diagonal 1, -1, -1, so x = 1 and w
// = 0.
Rotation fromBasis(const Basis& m) {
    Rotation q;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f) {
        q.w = sqrtf(trace + 1.0f) / 2.0f;
        q.x = (m[2][1] - m[1][2]) / (4.0f * q.w);
        q.y = (m[0][2] - m[2][0]) / (4.0f * q.w);
        q.z = (m[1][0] - m[0][1]) / (4.0f * q.w);
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        q.x = sqrtf(1.0f + m[0][0] - m[1][1] - m[2][2]) / 2.0f;
        q.w = (m[2][1] - m[1][2]) / (4.0f * q.x);
        q.y = (m[0][1] + m[1][0]) / (4.0f * q.x);
        q.z = (m[0][2] + m[2][0]) / (4.0f * q.x);
    } else if (m[1][1] > m[2][2]) {
        q.y = sqrtf(1.0f + m[1][1] - m[0][0] - m[2][2]) / 2.0f;
        q.w = (m[0][2] - m[2][0]) / (4.0f * q.y);
        q.x = (m[0][1] + m[1][0]) / (4.0f * q.y);
        q.z = (m[1][2] + m[2][1]) / (4.0f * q.y);
    } else {
        q.z = sqrtf(1.0f + m[2][2] - m[0][0] - m[1][1]) / 2.0f;
        q.w = (m[1][0] - m[0][1]) / (4.0f * q.z);
        q.x = (m[0][2] + m[2][0]) / (4.0f * q.z);
        q.y = (m[1][2] + m[2][1]) / (4.0f * q.z);
    }
    return q;
}

bool decompose(const Matrix34f& m, Decomposed& out) {
    Vector3f col[3];
    for (int c = 0; c < 3; ++c) {
        col[c] = Vector3f(m[0][c], m[1][c], m[2][c]);
        out.scale[c] = sqrtf(col[c].sqrLength());
        // The negated test turns away a NaN scale as well as a tiny one.
        if (!(out.scale[c] > 1e-6f)) return false;
        col[c] = col[c] / out.scale[c];
    }
    // The columns have unit length here, so each dot product is a cosine: 0.01 allows about half a
    // degree. A scale and a quaternion cannot hold more skew than that.
    if (fabsf(col[0].dot(col[1])) > 0.01f || fabsf(col[0].dot(col[2])) > 0.01f || fabsf(col[1].dot(col[2])) > 0.01f)
        return false;
    // A mirrored matrix keeps its mirror in the first axis's scale.
    if (col[0].cross(col[1]).dot(col[2]) < 0.0f) {
        col[0] = -col[0];
        out.scale[0] = -out.scale[0];
    }
    Basis basis;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) basis[r][c] = (&col[c].x)[r];
    out.q = fromBasis(basis);
    return true;
}

Rotation blend(Rotation a, const Rotation& b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // The shorter of the two arcs between the same pair of rotations.
    if (d < 0.0f) {
        a = {-a.x, -a.y, -a.z, -a.w};
        d = -d;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Nearly equal rotations would divide by a sine close to zero, so they keep the linear weights
    // and need the normalising below. For a quarter turn d is 0.707 and theta 45 degrees: at t =
    // 0.5 both weights are 0.541.
    if (!(d > 0.9995f)) {
        const float theta = acosf(d);
        const float s = sinf(theta);
        wa = sinf((1.0f - t) * theta) / s;
        wb = sinf(t * theta) / s;
    }
    Rotation q{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
    const float length = sqrtf(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = {q.x / length, q.y / length, q.z / length, q.w / length};
    return q;
}

} // namespace

bool interpolateTransform(const Matrix34f& a, const Matrix34f& b, float t, Matrix34f& out) {
    Decomposed da, db;
    if (!decompose(a, da) || !decompose(b, db)) return false;
    // Going from scale 1 to -1 would pass through 0 and flatten the shape half way.
    if ((da.scale[0] < 0.0f) != (db.scale[0] < 0.0f)) return false;
    const Rotation q = blend(da.q, db.q, t);
    float scale[3];
    for (int i = 0; i < 3; ++i) scale[i] = da.scale[i] + (db.scale[i] - da.scale[i]) * t;
    const float rot[3][3] = {
        {1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y - q.z * q.w), 2.0f * (q.x * q.z + q.y * q.w)},
        {2.0f * (q.x * q.y + q.z * q.w), 1.0f - 2.0f * (q.x * q.x + q.z * q.z), 2.0f * (q.y * q.z - q.x * q.w)},
        {2.0f * (q.x * q.z - q.y * q.w), 2.0f * (q.y * q.z + q.x * q.w), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)},
    };
    // The out matrix may be a or b itself: rotation and scale are already taken from them, and
    // each translation element is read before it is written.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out[r][c] = rot[r][c] * scale[c];
        out[r][3] = a[r][3] + (b[r][3] - a[r][3]) * t;
    }
    return true;
}

// The angle runs from 0 to pi. fabsf picks the shorter arc, and the clamp keeps a rounded d above
// 1 from making acosf return NaN.
bool transformTurnAngle(const Matrix34f& a, const Matrix34f& b, float& angle) {
    Decomposed da, db;
    if (!decompose(a, da) || !decompose(b, db)) return false;
    const float d = fabsf(da.q.x * db.q.x + da.q.y * db.q.y + da.q.z * db.q.z + da.q.w * db.q.w);
    angle = 2.0f * acosf(d < 1.0f ? d : 1.0f);
    return true;
}
