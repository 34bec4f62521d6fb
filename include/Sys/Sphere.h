#pragma once

#include "Vector3.h"

namespace Sys {

struct Segment;

struct Sphere {
    Vector3f center;
    float radius = 0;

    constexpr Sphere() = default;
    constexpr Sphere(const Vector3f& c, float r) : center(c), radius(r) {}

    // Whether the spheres touch or overlap: (r1 + r2)^2 - |c2 - c1|^2 >= 0.
    bool intersect(const Sphere& other) const;
    // Overlap test with the push that moves this sphere away from the other:
    // true with out = unit(other - this) * (L - r1 - r2) when they touch,
    // else false with out = unit(other - this).
    bool pushApart(const Sphere& other, Vector3f& out) const;

    // Contact tests against one edge of a collision triangle.
    bool touchesSegment(const Segment& seg) const;
    bool touchesSegmentAt(const Segment& seg, Vector3f& point) const;
    bool pushFromSegment(const Segment& seg, Vector3f& normal, float& depth) const;
};

} // namespace Sys
