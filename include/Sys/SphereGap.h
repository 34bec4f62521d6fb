// The push test of two spheres (Sys::Sphere::pushApart) in two halves: what
// it measures, and the push made from that. A caller that needs the push of
// some pairs only (a collision tree's search, which goes on from most pairs
// it tests without one) leaves out the divisions, which cost more than the
// test.
#pragma once

#include "Sys/Sphere.h"
#include "Vector3.h"

namespace Sys {

// The way from one centre to the other's (not yet a unit vector), the
// centres' distance (0 for a zero or undefined way) and that distance less
// both radii (at most 0 when they touch).
struct SphereGap {
    Vector3f toOther;
    float distance;
    float overlap;

    // Whether `from` and `to` touch; measures the gap between them.
    bool measure(const Sphere& from, const Sphere& to) {
        toOther = to.center - from.center;
        const float len = toOther.length();
        distance = len > 0 ? len : 0;
        overlap = distance - (from.radius + to.radius);
        return overlap <= 0.0f;
    }
    // The way as a unit vector; left as it is when the distance is 0.
    Vector3f unit() const {
        Vector3f v = toOther;
        if (distance > 0) {
            v.x /= distance;
            v.y /= distance;
            v.z /= distance;
        }
        return v;
    }
    // The push of a touching pair, moving `from` out of `to`: the unit way
    // times the overlap.
    Vector3f push() const { return unit() * overlap; }
};

} // namespace Sys
