// A map whose trace the caller scripts, for the movers' tests and
// benchmarks: the sphere moves by velocity × dt, a floor at y = 0 holds it
// (and is reported) when the map has ground, and the map can be told to
// lose the centre as a broken trace would.
#pragma once

#include <cmath>

#include "Sys/Sphere.h"
#include "Sys/Triangle.h"
#include "tests/support/null_map.h"

namespace zbtest {

struct FakeTraceMap : NullMap {
    int traceMove(Game::MoveInfo& info, float dt) override {
        ++traces;
        if (loseCentre) {
            info.sphere->center = Vector3f(NAN, NAN, NAN);
            return 0;
        }
        info.sphere->center += *info.velocity * dt;
        if (hasGround && info.sphere->center.y - info.sphere->radius <= 0.0f) {
            info.sphere->center.y = info.sphere->radius;
            info.velocity->y = 0.0f;
            info.floorTriangle = &floor;
        }
        return 0;
    }
    float getMinY(const Vector3f&) override { return 0.0f; }

    Sys::Triangle floor;
    bool hasGround = true;
    bool loseCentre = false;
    int traces = 0;
};

} // namespace zbtest
