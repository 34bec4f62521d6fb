// Planes side by side for the SSE2 paths: one vector per component, so that
// one set of sums measures a point against four planes at once.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstddef>

#include "Plane.h"

static_assert(sizeof(Plane) == 4 * sizeof(float) && offsetof(Plane, d) == 3 * sizeof(float),
              "a plane loads as four floats: normal x, y, z and d");

struct PlaneLanes {
    __m128 x, y, z, d;
};

// Plane i in lane i.
inline PlaneLanes planeLanes(const Plane& p0, const Plane& p1, const Plane& p2, const Plane& p3) {
    __m128 a = _mm_loadu_ps(&p0.normal.x), b = _mm_loadu_ps(&p1.normal.x);
    __m128 c = _mm_loadu_ps(&p2.normal.x), d = _mm_loadu_ps(&p3.normal.x);
    _MM_TRANSPOSE4_PS(a, b, c, d);
    return {a, b, c, d};
}

// Two planes, each in two lanes (p0, p0, p1, p1): half the shuffles of four,
// for a test that only asks whether any lane holds.
inline PlaneLanes planePairLanes(const Plane& p0, const Plane& p1) {
    const __m128 a = _mm_loadu_ps(&p0.normal.x), b = _mm_loadu_ps(&p1.normal.x);
    return {_mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 0, 0)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 1, 1, 1)),
            _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 2, 2, 2)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 3, 3, 3))};
}

// Plane::calcDist of (x, y, z) in each lane: ((n.x x + n.y y) + n.z z) - d,
// the plain sums in their order, so each lane equals the scalar answer.
inline __m128 planeDistances(const PlaneLanes& p, __m128 x, __m128 y, __m128 z) {
    const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(p.x, x), _mm_mul_ps(p.y, y)), _mm_mul_ps(p.z, z));
    return _mm_sub_ps(dot, p.d);
}
#endif
