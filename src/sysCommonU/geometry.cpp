/*
 * Holds the arithmetic of bounding volumes, quaternions and 3x3 matrices, with results going to
 * the object itself, an out parameter or the return value. Contact tests measure a gap or overlap
 * and count exact touching as a hit. Directions must have unit length where they are projected on:
 * Cylinder::set prepares the axis that isBehindPlane depends on, while the tube methods derive
 * theirs from the end points on each call.
 */
#include "BoundBox.h"
#include "Matrix3f.h"
#include "QSystem/QMath/QMath.h"
#include "Quat.h"
#include "Sys/Cylinder.h"
#include "Sys/Sphere.h"
#include "Sys/SphereGap.h"
#include "Sys/Tube.h"
#include "sysAssert.h"
#include "sysMath.h"

#include <cmath>

// BoundBox

void BoundBox::makeBoundingSphere(Sys::Sphere& out) const {
    // Both corners are equally far from the midpoint except for rounding; the larger distance
    // keeps both inside.
    out.center = (min + max) * 0.5f;
    float r1 = out.center.distance(min);
    float r2 = out.center.distance(max);
    out.radius = r1 > r2 ? r1 : r2;
}

void BoundBox::transform(const Matrix34f& mtx) {
    // The corners are read from a copy because the box itself is emptied and regrown around them.
    const BoundBox src = *this;
    resetToEmpty();
    for (int k = 0; k < 8; k++) {
        // Bits 0, 1 and 2 of k choose max over min for x, y and z: k = 5 gives max x, min y, max
        // z.
        Vector3f corner((k & 1) ? src.max.x : src.min.x, (k & 2) ? src.max.y : src.min.y,
                        (k & 4) ? src.max.z : src.min.z);
        include(mtx.mtxMult(corner));
    }
}

// Sys::Sphere

bool Sys::Sphere::intersect(const Sphere& other) const {
    // Comparing squares avoids a square root. Radii 1 and 2 with centres 3 apart give 9 - 9 = 0,
    // which counts as touching.
    float sum = radius + other.radius;
    return sum * sum - center.sqrDistance(other.center) >= 0.0f;
}

bool Sys::Sphere::pushApart(const Sphere& other, Vector3f& out) const {
    SphereGap gap;
    const bool touch = gap.measure(*this, other);
    // out is written even when the result is false, so callers must test the result before using
    // it as a push.
    out = touch ? gap.push() : gap.unit();
    return touch;
}

// Sys::Cylinder

void Sys::Cylinder::set(const Vector3f& a, const Vector3f& b, float r) {
    center = (a + b) * 0.5f;
    axis = b - a;
    length = axis.length();
    if (length > 0.0f) {
        axis = axis / length;
    } else {
        // End points that coincide leave a zero axis undivided; a length that is not a number also
        // becomes 0 here.
        length = 0.0f;
    }
    radius = r;
}

bool Sys::Cylinder::isBehindPlane(const Plane& p) const {
    float h = length * 0.5f;
    float an = axis.dot(p.normal);
    // This is how far an end disc's rim reaches along the plane normal: 0 when the axis is
    // parallel to it, the full radius when perpendicular. Both axis and normal must be unit
    // length.
    float s = radius * fastSqrt(1.0f - an * an);
    return p.calcDist(center - axis * h) + s <= 0.0f && p.calcDist(center + axis * h) + s <= 0.0f;
}

bool Sys::Cylinder::intersect(const Plane&) { sysUnimplemented("bool Sys::Cylinder::intersect(const Plane&)"); }

// Sys::Tube

void Sys::Tube::getAxisVector(Vector3f& out) const {
    out = end - start;
    out.normalise();
}

// The ratio is not clamped: on a tube 10 long, a point projecting 15 from the start gives 1.5. A
// tube of 0.0001 or shorter gives 0.
float Sys::Tube::getRatio(const Vector3f& p) const {
    Vector3f axis = end - start;
    float len = axis.length();
    if (len > 0.0001f && len > 0.0f) {
        axis = axis / len;
        return (p - start).dot(axis) / len;
    }
    return 0.0f;
}

bool Sys::Tube::collide(const Sphere& s, Vector3f& push, float& ratio) const {
    Vector3f axis = end - start;
    float len = axis.length();
    // On every false return push and ratio keep the caller's values.
    if (len <= 0.0f) return false;
    Vector3f unit = axis / len;
    float t = (s.center - start).dot(unit) / len;
    Vector3f q = start + axis * t;
    Vector3f toAxis = q - s.center;
    float dist = toAxis.length();
    // The tube's radius runs linearly between its ends. With radii 2 and 4, t = 0.5 gives 3; a
    // sphere of radius 1 at distance 3.5 then overlaps by 0.5.
    float overlap = (1.0f - t) * startRadius + t * endRadius + s.radius - dist;
    if (t >= 0.0f && t <= 1.0f && overlap >= 0.0f) {
        toAxis.normalise();
        // toAxis points from the sphere to the axis, so the minus sign moves the sphere outward.
        push = toAxis * -overlap;
        ratio = t;
        return true;
    }
    return false;
}

// Quat

void Quat::inverse(Quat& out) const {
    Quat c = *this;
    c.conjugate();
    float sq = lengthSquared();
    // Dividing the conjugate by the squared length inverts quaternions that are not unit length
    // too; a zero one comes out as its plain conjugate.
    if (sq > 0.0f) {
        c.w /= sq;
        c.x /= sq;
        c.y /= sq;
        c.z /= sq;
    }
    out = c;
}

float Quat::normalise() {
    float len = fastSqrt(lengthSquared());
    float inv = 1.0f / len;
    w *= inv;
    x *= inv;
    y *= inv;
    z *= inv;
    return len;
}

void Quat::fromEuler(const Vector3f& angles) {
    // A quaternion holds the cosine and sine of half the turn: pi about x gives (0, 1, 0, 0) in w,
    // x, y, z order.
    float hx = angles.x * 0.5f, hy = angles.y * 0.5f, hz = angles.z * 0.5f;
    Quat qx(std::cos(hx), tableSin(hx), 0.0f, 0.0f);
    Quat qy(std::cos(hy), 0.0f, tableSin(hy), 0.0f);
    Quat qz(std::cos(hz), 0.0f, 0.0f, tableSin(hz));
    *this = qz * qy * qx;
}

void Quat::slerp(const Quat& a, const Quat& b, float t, Quat& out) {
    float d = a.dot(b);
    float sign = 1.0f;
    // A quaternion and its negative are the same rotation, so flipping b's weight takes the
    // shorter arc.
    if (d < 0.0f) {
        d = -d;
        sign = -1.0f;
    }
    float wa, wb;
    // Rounding can push the dot product of unit quaternions past 1, outside the arcsine's range;
    // such close inputs are blended linearly.
    if (d >= 1.0f || d <= -1.0f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = kHalfPi - QMath::sAsinTable.asinUnit(d);
        float sinTheta = tableSin(theta);
        if (std::fabs(sinTheta) < 0.00001f) {
            wa = 1.0f - t;
            wb = t;
        } else {
            // The weights are sin((1 - t) theta) and sin(t theta) over sin(theta); at 60 degrees
            // and t = 0.5 both are about 0.577.
            wa = tableSin(theta - t * theta) / sinTheta;
            wb = tableSin(t * theta) / sinTheta;
        }
    }
    wb *= sign;
    out = Quat(wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z);
}

void Quat::fromMatrix(const Matrix34f& m) {
    // For a rotation matrix these are the squares of the four components. A half turn about x has
    // diagonal 1, -1, -1, giving ww = 0 and xx = 1.
    float ww = (m[0][0] + m[1][1] + m[2][2] + 1.0f) * 0.25f;
    float xx = ww - (m[1][1] + m[2][2]) * 0.5f;
    float yy = ww - (m[0][0] + m[2][2]) * 0.5f;
    float zz = ww - (m[0][0] + m[1][1]) * 0.5f;

    // The largest square is chosen because the other components are divided by its root, which
    // would lose precision near 0.
    enum { W, X, Y, Z } pick;
    if (ww > xx && ww > yy) {
        pick = (ww > zz) ? W : Z;
    } else if (xx >= ww && xx > yy) {
        pick = (xx > zz) ? X : Z;
    } else {
        pick = (yy > zz) ? Y : Z;
    }

    switch (pick) {
    case W: {
        w = fastSqrt(ww);
        // Differences and sums of mirrored entries equal four times a product, such as m[2][1] -
        // m[1][2] = 4wx, so 0.25 / w leaves x.
        float k = 0.25f / w;
        x = (m[2][1] - m[1][2]) * k;
        y = (m[0][2] - m[2][0]) * k;
        z = (m[1][0] - m[0][1]) * k;
        break;
    }
    case X: {
        x = fastSqrt(xx);
        float k = 0.25f / x;
        w = (m[2][1] - m[1][2]) * k;
        y = (m[0][1] + m[1][0]) * k;
        z = (m[0][2] + m[2][0]) * k;
        break;
    }
    case Y: {
        y = fastSqrt(yy);
        float k = 0.25f / y;
        w = (m[0][2] - m[2][0]) * k;
        x = (m[0][1] + m[1][0]) * k;
        z = (m[1][2] + m[2][1]) * k;
        break;
    }
    case Z: {
        z = fastSqrt(zz);
        float k = 0.25f / z;
        w = (m[1][0] - m[0][1]) * k;
        x = (m[0][2] + m[2][0]) * k;
        y = (m[1][2] + m[2][1]) * k;
        break;
    }
    }
    // Negating all four keeps the rotation and settles on the form with w not negative.
    if (w < 0.0f) {
        w = -w;
        x = -x;
        y = -y;
        z = -z;
    }
    normalise();
}

// Matrix3f

Matrix3f Matrix3f::operator*(const Matrix3f& o) const {
    Matrix3f r;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    return r;
}

// For a pure rotation this is also the inverse, which diagonalize uses.
Matrix3f Matrix3f::transposed() const {
    Matrix3f r;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) r.m[i][j] = m[j][i];
    return r;
}

void Matrix3f::diagonalize(const Matrix3f& input, Matrix3f& diag, Matrix3f& rot) {
    // Working on copies lets diag or rot be the same object as input.
    Matrix3f d = input;
    Matrix3f v;
    static constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int sweep = 0; sweep < 50; sweep++) {
        float off = d.m[0][1] + d.m[0][2] + d.m[1][0] + d.m[1][2] + d.m[2][0] + d.m[2][1];
        if (std::fabs(off) < 0.01f) {
            if (off != 0.0f) {
                d.m[0][1] = d.m[0][2] = d.m[1][0] = d.m[1][2] = d.m[2][0] = d.m[2][1] = 0.0f;
            }
            break;
        }
        for (const auto& pq : kPairs) {
            const int p = pq[0], q = pq[1];
            if (!(d.m[p][q] >= 0.01f)) continue;
            // These lines find the turn that zeroes entry p, q of a symmetric matrix, taking the
            // smaller of two possible angles. Diagonal entries 1 and 3 with 1 between them give
            // theta = 1, t = 0.414, c = 0.924 and s = 0.383.
            float theta = (d.m[q][q] - d.m[p][p]) / (2.0f * d.m[p][q]);
            float root = std::sqrt(theta * theta + 1.0f);
            float t = theta > 0.0f ? 1.0f / (theta + root) : -1.0f / (root - theta);
            float c = 1.0f / std::sqrt(t * t + 1.0f);
            float s = t * c;
            // Only four entries are set, so r has to start as the identity.
            Matrix3f r;
            r.m[p][p] = c;
            r.m[q][q] = c;
            r.m[p][q] = s;
            r.m[q][p] = -s;
            // v gathers the turns in the order d receives them, so its columns stay matched to d's
            // diagonal.
            v = v * r;
            d = r.transposed() * d * r;
        }
    }
    diag = d;
    rot = v;
}
