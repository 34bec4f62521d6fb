// Axis-aligned bounding box. The empty box (the default) runs from +32768 to
// -32768 on every axis; every bound computation starts from it.
#pragma once

#include "Matrix34f.h"
#include "Vector3.h"

class Stream;
namespace Sys {
struct Sphere;
}

struct BoundBox {
    static constexpr float kEmptyBound = 32768.0f;

    Vector3f min{kEmptyBound, kEmptyBound, kEmptyBound};
    Vector3f max{-kEmptyBound, -kEmptyBound, -kEmptyBound};

    constexpr BoundBox() = default;
    constexpr BoundBox(const Vector3f& lo, const Vector3f& hi) : min(lo), max(hi) {}

    void resetToEmpty() { *this = BoundBox(); }
    // Widens the box to hold the point.
    void include(const Vector3f& p) {
        if (p.x < min.x) min.x = p.x;
        if (p.y < min.y) min.y = p.y;
        if (p.z < min.z) min.z = p.z;
        if (p.x > max.x) max.x = p.x;
        if (p.y > max.y) max.y = p.y;
        if (p.z > max.z) max.z = p.z;
    }

    // Centre at the middle; radius the larger distance to min and to max.
    void makeBoundingSphere(Sys::Sphere& out) const;
    // Replaces the box by the bounds (from the empty box) of its eight
    // corners transformed by the matrix.
    void transform(const Matrix34f& mtx);

    // Six values min x, y, z, max x, y, z from the stream.
    void read(Stream& s);
};
