// The floor lines of the per-frame target searches' benchmarks: what every
// search must ask of each lockable through its creature's dispatch (species
// answer both questions their own way), without the walk over the managers,
// so the least a search over them can cost.
#pragma once

#include <vector>

#include "Game/Creature.h"
#include "Game/Navi/Navi.h"
#include "Vector3.h"
#include "src/plugProjectTervaneU/navi/naviHeldToUnit.h"

namespace zbbench {

// Each lockable asked its position and its target radius: the nearest on the
// ground to `aim` within its radius plus `reach`.
inline Game::Creature* nearestAsked(const std::vector<Game::Creature*>& lockables, const Vector3f& aim, float reach) {
    Game::Creature* best = nullptr;
    float bestD2 = 0.0f;
    for (Game::Creature* c : lockables) {
        const Vector3f p = c->getPosition();
        const float dx = p.x - aim.x, dz = p.z - aim.z, d2 = dx * dx + dz * dz;
        const float within = Game::Navi::getTargetRadius(c) + reach;
        if (!(d2 > within * within) && (!best || d2 < bestD2)) {
            best = c;
            bestD2 = d2;
        }
    }
    return best;
}

// The same two questions and the laser's cheap filter, which the laser must
// make of every lockable: its position projected onto the laser from `start`
// along `delta`, held to the laser's ends, and the squared distance to that
// point against its radius plus `reach`. Answers how many pass.
inline int projectedNear(const std::vector<Game::Creature*>& lockables, const Vector3f& start, const Vector3f& delta,
                         float reach) {
    const float length2 = delta.sqrLength();
    int near = 0;
    for (Game::Creature* c : lockables) {
        const Vector3f p = c->getPosition();
        const float f = (p - start).dot(delta) / length2;
        const float t = Game::heldToUnit(f);
        const float within = Game::Navi::getTargetRadius(c) + reach;
        near += !((start + delta * t - p).sqrLength() > within * within);
    }
    return near;
}

} // namespace zbbench
