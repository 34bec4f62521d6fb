// How deep a point lies in a collision tree: the deepest of its spheres and
// capsules, walked depth first within a budget of parts. One walk for every
// tree shape: the game's collision parts and the view's own test trees give
// their centre, radius, kind, first child and next sibling through an
// accessor.
#pragma once

#include <algorithm>
#include <cmath>

inline constexpr float kViewNoDepth = -1e9f;

template <typename Part, typename Access>
float bw_view_part_depth(const Part& p, float x, float y, float z) {
    const Part* child = Access::child(p);
    const int kind = Access::kind(p);
    const float* a = Access::centre(p);
    if (child && (kind == 1 || kind == 2)) {
        // A capsule to the child: the radius runs from the part's to the child's.
        const float* b = Access::centre(*child);
        const float ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float lengthSq = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
        float t = 0.0f;
        if (lengthSq >= 1e-6f)
            t = std::clamp(((x - a[0]) * ab[0] + (y - a[1]) * ab[1] + (z - a[2]) * ab[2]) / lengthSq, 0.0f, 1.0f);
        const float q[3] = {x - (a[0] + ab[0] * t), y - (a[1] + ab[1] * t), z - (a[2] + ab[2] * t)};
        const float r = Access::radius(p) + (Access::radius(*child) - Access::radius(p)) * t;
        return r - std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    }
    if (child) return kViewNoDepth; // another kind counts only through its children
    const float q[3] = {x - a[0], y - a[1], z - a[2]};
    return Access::radius(p) - std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
}

template <typename Part, typename Access>
float bw_view_tree_walk(const Part* part, float x, float y, float z, int& budget) {
    float best = kViewNoDepth;
    for (; part && budget > 0; part = Access::next(*part)) {
        --budget;
        best = std::max(best, bw_view_part_depth<Part, Access>(*part, x, y, z));
        if (const Part* child = Access::child(*part)) best = std::max(best, bw_view_tree_walk<Part, Access>(child, x, y, z, budget));
    }
    return best;
}

template <typename Part, typename Access>
float bw_view_tree_depth(const Part* first, float x, float y, float z, int budget) {
    return bw_view_tree_walk<Part, Access>(first, x, y, z, budget);
}
