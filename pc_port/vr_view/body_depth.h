// How deep a point lies in a collision tree: the deepest of its spheres and
// capsules, walked depth first within a budget of parts. One walk for every
// tree shape: the game's collision parts and the view's own test trees give
// their centre, radius, kind, first child and next sibling through an
// accessor.
#pragma once

#include <algorithm>
#include <cmath>

#include "pc_port/vr/vr_vec3.h"

inline constexpr float kViewNoDepth = -1e9f;

// The part's depth when it beats `best`, else kViewNoDepth: a part whose
// surface is farther than the best so far needs no square root.
inline float bw_view_beats(float radius, pcvr::Vec3 q, float best) {
    const float need = radius - best;
    if (!(need > 0.0f)) return kViewNoDepth;
    const float d2 = pcvr::dot(q, q);
    if (d2 >= need * need) return kViewNoDepth;
    return radius - std::sqrt(d2);
}

template <typename Part, typename Access>
float bw_view_part_depth(const Part& p, float x, float y, float z, float best) {
    const Part* child = Access::child(p);
    const int kind = Access::kind(p);
    const pcvr::Vec3 point{x, y, z};
    const pcvr::Vec3 a = pcvr::Vec3::of(Access::centre(p));
    if (child && (kind == 1 || kind == 2)) {
        // A capsule to the child: the radius runs from the part's to the child's.
        const pcvr::Vec3 ab = pcvr::Vec3::of(Access::centre(*child)) - a;
        const float lengthSq = pcvr::dot(ab, ab);
        float t = 0.0f;
        if (lengthSq >= 1e-6f) t = std::clamp(pcvr::dot(point - a, ab) / lengthSq, 0.0f, 1.0f);
        const pcvr::Vec3 q = point - (a + ab * t);
        return bw_view_beats(Access::radius(p) + (Access::radius(*child) - Access::radius(p)) * t, q, best);
    }
    if (child) return kViewNoDepth; // another kind counts only through its children
    return bw_view_beats(Access::radius(p), point - a, best);
}

// Depth first without recursion: the part, its children, then its
// siblings; each visited part takes one from the budget (at most
// kViewMaxBudget parts are visited).
inline constexpr int kViewMaxBudget = 1024;

template <typename Part, typename Access>
float bw_view_tree_depth(const Part* first, float x, float y, float z, int budget) {
    const Part* pending[kViewMaxBudget];
    int waiting = 0;
    float best = kViewNoDepth;
    budget = std::min(budget, kViewMaxBudget);
    for (const Part* part = first; part && budget > 0; --budget) {
        best = std::max(best, bw_view_part_depth<Part, Access>(*part, x, y, z, best));
        const Part* child = Access::child(*part);
        const Part* next = Access::next(*part);
        if (child) {
            if (next) pending[waiting++] = next;
            part = child;
        } else {
            part = next ? next : waiting > 0 ? pending[--waiting] : nullptr;
        }
    }
    return best;
}
