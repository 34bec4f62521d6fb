#pragma once

#include "Sys/Sphere.h"
#include "Vector3.h"

namespace Sys {

// A capsule-like collision part whose radius varies linearly from start to end.
struct Tube {
    Vector3f start;
    Vector3f end;
    float startRadius = 0;
    float endRadius = 0;

    constexpr Tube() = default;
    constexpr Tube(const Vector3f& s, const Vector3f& e, float rs, float re)
        : start(s), end(e), startRadius(rs), endRadius(re) {}

    // out = unit(end - start).
    void getAxisVector(Vector3f& out) const;
    // Projection of p on the axis as a fraction of the length (unbounded; 0
    // for a tube of length 0.0001 or less).
    float getRatio(const Vector3f& p) const;
    Vector3f getPosition(float t) const { return start + (end - start) * t; }
    // Sphere against the tube between its ends: push moves the sphere out,
    // ratio is where along the axis it touches.
    bool collide(const Sphere& s, Vector3f& push, float& ratio) const;
};

} // namespace Sys
