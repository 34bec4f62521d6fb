#pragma once

#include "Plane.h"
#include "Vector3.h"

namespace Sys {

// A cylinder with its ends at center +- length/2 * axis.
struct Cylinder {
    Vector3f center;
    Vector3f axis; // unit length unless the cylinder is degenerate
    float length = 0;
    float radius = 0;

    constexpr Cylinder() = default;
    constexpr Cylinder(const Vector3f& c, const Vector3f& a, float len, float r)
        : center(c), axis(a), length(len), radius(r) {}
    Cylinder(const Vector3f& a, const Vector3f& b, float r) { set(a, b, r); }

    // From two end points: centre the midpoint, axis the unit direction.
    void set(const Vector3f& a, const Vector3f& b, float r);
    // Whether the whole cylinder lies on the negative side of the plane.
    bool isBehindPlane(const Plane& p) const;
    // Not provided: reaching it ends the program.
    bool intersect(const Plane& p);
};

} // namespace Sys
