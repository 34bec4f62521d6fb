// A moving sphere and the trace request that carries it, with the wall and
// floor limits the movers use, for tests and benchmarks of the map and
// platform traces.
#pragma once

#include "Game/Map/MapMgr.h"
#include "Sys/Sphere.h"
#include "Vector3.h"

namespace zbtest {

struct Mover {
    Sys::Sphere sphere;
    Vector3f velocity;
    Game::MoveInfo info;
    Mover(const Vector3f& centre, float radius, const Vector3f& v, float bounce = 0)
        : sphere(centre, radius), velocity(v) {
        info.sphere = &sphere;
        info.velocity = &velocity;
        info.bounceFactor = bounce;
        info.wallLimit = 0.70710677f;
        info.floorLimit = 0.6f;
    }
    Mover(const Mover&) = delete;
    Mover& operator=(const Mover&) = delete;
};

} // namespace zbtest
