// Axis-aligned rectangle (in the collision code: min x, min z, max x, max z).
#pragma once

#include "Vector3.h"

template <typename T>
struct Rect {
    Vector2<T> p1; // minimum corner
    Vector2<T> p2; // maximum corner

    constexpr Rect() = default;
    constexpr Rect(T x1, T y1, T x2, T y2) : p1(x1, y1), p2(x2, y2) {}
};

using Rectf = Rect<float>;
