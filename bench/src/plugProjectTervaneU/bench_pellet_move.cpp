// One frame of 219 live pellets over a flat ground, each with 8 particles:
// the movement update of every pellet on the rigid-body path (the body
// integrated twice, every particle swept through the map, the sphere traced
// after it) against the same pellets on the single-sphere path. The frame of
// the rigid-body path is to stay under 2 ms; the figures print beside the
// ratio. Every pellet is pushed along by a steady wish each frame, as its
// carriers would, so that none comes to rest and skips its step; one that
// leaves the field is put back at its start.
#include <algorithm>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "FrameTiming.h"
#include "Game/DynParticle.h"
#include "Game/Map/MapMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/map_grid_fixture.h"
#include "tests/support/stand_in_system.h"

namespace {

constexpr int kPellets = 219;
constexpr int kParticles = 8;
constexpr float kFrame = 1.0f / 30.0f;

struct Keeper final : Game::PelletKeeper {
    explicit Keeper(const char* dynamics) {
        parms.radius = 12.0f;
        parms.pRadius = 12.0f;
        parms.height = 8.0f;
        parms.max = 4;
        parms.dynamics = dynamics;
        parms.particleType = "simple";
        parms.numParticles = kParticles;
        parms.friction = 0.5f;
        parms.inertiaScaling = 1.0f;
    }
    bool findConfig(const char* name, Found& out) override {
        out.parms = &parms;
        out.name = name;
        return true;
    }
    Game::PelletParms parms;
};

Vector3f startOf(int i) { return {-900.0f + 80.0f * float(i % 22), 30.0f, -900.0f + 160.0f * float(i / 22)}; }

struct Field {
    explicit Field(const char* dynamics) : keeper(dynamics) {
        for (int i = 0; i < kPellets; ++i) {
            Game::Pellet& p = pellets[i];
            p.mMgr = &keeper;
            Game::PelletInitArg arg;
            arg.name = "bench_pellet";
            p.init(&arg);
            p.setPosition(startOf(i), false);
        }
    }
    static Vector3f wishOf(int i) { return {10.0f + float(i % 7) * 5.0f, 0.0f, 10.0f + float(i % 5) * 4.0f}; }
    void frame() {
        for (int i = 0; i < kPellets; ++i) {
            Game::Pellet& p = pellets[i];
            const Vector3f v = p.getVelocity();
            const Vector3f wish = wishOf(i);
            p.setVelocity(Vector3f(wish.x, v.y, wish.z));
            p.updateMovement();
            p.updateTrMatrix();
            const Vector3f at = p.getPosition();
            if (at.x <= 1000.0f && at.z <= 1000.0f && at.y >= -100.0f) continue;
            p.setPosition(startOf(i), false);
            ++putBack;
        }
    }
    Keeper keeper;
    Game::Pellet pellets[kPellets];
    int putBack = 0;
};

struct World {
    World() {
        sys = zbtest::standInSystem(kFrame);
        frame_timing::resetForTest();
        pc_srand(5);
        map.readCollision(grid.data(), int(grid.size()));
        Game::mapMgr = &map;
        Game::dynParticleMgr = &particles;
        rigid = std::make_unique<Field>("full");
        sphere = std::make_unique<Field>("never");
    }
    std::vector<uint8_t> grid = zbtest::mapgrid::floorGrid();
    Game::ShapeMapMgr map;
    // Two fields of 219 pellets with 8 particles each.
    Game::DynParticleMgr particles{2 * kPellets * kParticles};
    std::unique_ptr<Field> rigid;
    std::unique_ptr<Field> sphere;
};

World& world() {
    static World* w = new World();
    return *w;
}

void BM_PelletFrameRigidBody(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        w.rigid->frame();
        benchmark::DoNotOptimize(w.rigid->pellets);
    }
    int active = 0;
    for (Game::Pellet& p : w.rigid->pellets) active += p.mDynamicsActive && p.mParticleCount == kParticles ? 1 : 0;
    // Every pellet on the rigid-body path with all its particles.
    zbbench::require_work(state, "rigid bodies", double(active), double(kPellets));
    state.counters["put back"] = float(w.rigid->putBack);
    float lowest = 1e9f;
    for (Game::Pellet& p : w.rigid->pellets) lowest = std::min(lowest, p.getPosition().y);
    state.counters["lowest y"] = lowest;
}
BENCHMARK(BM_PelletFrameRigidBody);

void BM_PelletFrameSphere(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        w.sphere->frame();
        benchmark::DoNotOptimize(w.sphere->pellets);
    }
}
BENCHMARK(BM_PelletFrameSphere);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"a frame of 219 pellets with 8 particles on the rigid-body path against the sphere path",
                 "BM_PelletFrameRigidBody", "BM_PelletFrameSphere", 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"a frame of 219 pellets with 8 particles on the rigid-body path", "BM_PelletFrameRigidBody", 2e-3}};
        });
}
