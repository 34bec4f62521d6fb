// Plane n . p = d; the signed distance of a point is n . p - d, positive on
// the side the normal points to.
#pragma once

#include "Vector3.h"

class Stream;

struct Plane {
    Vector3f normal{0, 1, 0};
    float d = 0;

    constexpr Plane() = default;
    constexpr Plane(const Vector3f& n, float dist) : normal(n), d(dist) {}
    constexpr Plane(float nx, float ny, float nz, float dist) : normal(nx, ny, nz), d(dist) {}

    float calcDist(const Vector3f& p) const { return normal.dot(p) - d; }
    // Height of the plane at (x, z) (the normal's y must not be 0).
    float getHeightAt(float x, float z) const { return (d - normal.x * x - normal.z * z) / normal.y; }

    // Four values nx, ny, nz, d through the stream.
    void read(Stream& s);
    void write(Stream& s);
};
