// The peer of the per-frame target searches' benchmarks: the nearest of a
// list of positions to a point by ground-plane distance, scanned in order.
#pragma once

#include <cmath>
#include <vector>

#include "Vector3.h"

namespace zbbench {

inline int nearestOnGround(const std::vector<Vector3f>& positions, const Vector3f& aim) {
    int best = -1;
    float bestD = 1e9f;
    for (int i = 0; i < int(positions.size()); ++i) {
        const Vector3f& p = positions[i];
        const float dx = p.x - aim.x, dz = p.z - aim.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    return best;
}

} // namespace zbbench
