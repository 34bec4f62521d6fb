// What the cannon bosses' tests and benchmark share: a map whose trace
// moves a sphere by its velocity and stops it on the harness's ground and
// wall (reporting the floor's triangle and the wall's normal), creature
// stubs filed in an installed cell pyramid, and a stand-in gun matrix.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "Game/Map/MapMgr.h"
#include "Sys/Sphere.h"
#include "Sys/Triangle.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "tests/src/plugProjectBrasselU/boss_rig.h"
#include "tests/support/boss_harness.h"
#include "tests/support/cell_filing.h"

namespace zbtest {

struct ShellMap : BossMap {
    int traceMove(Game::MoveInfo& info, float dt) override {
        ++traces;
        Vector3f& v = *info.velocity;
        Vector3f c = info.sphere->center + v * dt;
        const float r = info.sphere->radius;
        if (c.x + r >= 600.0f && c.x - r < 610.0f && c.y < kWallHeight) {
            c.x = 600.0f - r;
            v.x = -0.6f * v.x;
            info.wallTriangle = &wall;
            info.wallNormal = Vector3f(-1.0f, 0.0f, 0.0f);
        }
        const float ground = getMinY(c);
        if (c.y - r <= ground) {
            c.y = ground + r;
            v.y = -0.6f * v.y;
            Game::CurrTriInfo under;
            under.position = c;
            getCurrTri(under);
            info.floorTriangle = under.triangle;
            info.floorNormal = Vector3f(0.0f, 1.0f, 0.0f);
        }
        info.sphere->center = c;
        return 0;
    }
    Sys::Triangle wall;
    int traces = 0;
};

// Stubs at places, filed in the pyramid with a radius of 10.
struct Targets {
    HitStub& add(int kind, const Vector3f& at) {
        stubs.push_back(std::make_unique<HitStub>(kind));
        HitStub& s = *stubs.back();
        s.at = at;
        pyramid.file(s, Sys::Sphere(at, 10.0f));
        return s;
    }
    InstalledPyramid pyramid{Rectf(-3000, -3000, 6000, 6000)};
    std::vector<std::unique_ptr<HitStub>> stubs;
};

// An unscaled gun at `at` pointing along `axis` (its X column).
inline void pointGun(pc_mtx34& m, const Vector3f& at, const Vector3f& axis) {
    const float l = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    const Vector3f x(axis.x / l, axis.y / l, axis.z / l);
    // Any unit vector across the axis completes the frame.
    Vector3f y = std::fabs(x.y) < 0.9f ? Vector3f(0.0f, 1.0f, 0.0f) : Vector3f(1.0f, 0.0f, 0.0f);
    const float d = y.x * x.x + y.y * x.y + y.z * x.z;
    y = Vector3f(y.x - d * x.x, y.y - d * x.y, y.z - d * x.z);
    const float ly = std::sqrt(y.x * y.x + y.y * y.y + y.z * y.z);
    y = Vector3f(y.x / ly, y.y / ly, y.z / ly);
    const Vector3f z(x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x);
    const float cols[3][3] = {{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m[r][c] = cols[r][c];
    }
    m[0][3] = at.x;
    m[1][3] = at.y;
    m[2][3] = at.z;
}

} // namespace zbtest
