// One frame of 20 pellets carried at once by five blue Zibbis each along a
// straight route of ten waypoints over a flat ground: each carrier's carrying
// action (the leaders' path moves steer their pellets), the pellets' own
// step, and the carriers' walking-body steps, each body wearing a box with a
// Zibbi's joints. A pellet near the route's end is put back near its start,
// so that it leaves its corridor and plans its route again: searches keep
// running.
// Held against a frame of the same 100 Zibbis' walking bodies alone (with
// the wish of a carrier, no brain, no pellet), 3x at most. The path finder's
// step of the same frames is timed apart.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "FrameTiming.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActTransport.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/plugProjectTervaneU/pellet_fixture.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/map_grid_fixture.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/stand_in_system.h"

namespace {

constexpr int kPellets = 20;
constexpr int kPerPellet = 5;
constexpr float kFrame = 1.0f / 30.0f;
constexpr float kRouteEnd = 900.0f;
constexpr float kPutBack = 700.0f;

std::vector<zbtest::RouteRecord> longRoute() {
    std::vector<zbtest::RouteRecord> route;
    for (int i = 0; i < 10; ++i) {
        zbtest::RouteRecord r{i, {}, -900.0f + 200.0f * float(i), 0, 0, 40};
        if (i > 0) r.links.push_back(i - 1);
        if (i < 9) r.links.push_back(i + 1);
        route.push_back(r);
    }
    return route;
}

ZibbiAI::ActTransport& transport(Game::Zibbi& z) {
    return *static_cast<ZibbiAI::ActTransport*>(z.mBrain->mActions[ZibbiAI::ACT_Transport]);
}

struct World {
    World() {
        sys = zbtest::standInSystem(kFrame);
        frame_timing::resetForTest();
        pc_srand(5);
        for (int i = 0; i < 70; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        map.readCollision(grid.data(), int(grid.size()));
        Game::mapMgr = &map;
        box = gcutest::loadModelData(zbtest::zibbiBoxModel({30, 60, 230, 255}));
        route = std::make_unique<carrytest::RouteWorld>(longRoute(), kPellets + 4);
        goal.goalPos = {kRouteEnd, 0, 0};
        for (int p = 0; p < kPellets; ++p) {
            pellets[p].mConfigMax = kPerPellet;
            pellets[p].headFor(goal, 9);
            pellets[p].place({-900.0f + 80.0f * float(p), 0, 0});
            for (int k = 0; k < kPerPellet; ++k) startCarrying(carriers[p * kPerPellet + k], pellets[p], k == 0);
        }
        SysShape::KeyEvent grip;
        grip.type = ZibbiAI::ActTransport::kGripKey;
        for (Game::Zibbi& z : carriers) transport(z).onKeyEvent(grip);
        for (Game::Zibbi& z : walkers) {
            dress(z);
            z.init(nullptr);
        }
    }
    void dress(Game::Zibbi& z) {
        zbtest::giveMotions(z, Game::FakeZibbi::animMgr);
        z.parms = mgr.mParms;
        z.model = new SysShape::Model(box, 0, 1);
    }
    void startCarrying(Game::Zibbi& z, carrytest::FakePellet& pellet, bool first) {
        dress(z);
        z.init(nullptr);
        if (first)
            z.position = pellet.getPosition() - Vector3f(pellet.getPRadius() + 2.0f, 0, 0);
        else
            pellet.calcStickSlotGlobal(pellet.getFreeStickSlot(), z.position);
        ZibbiAI::ActTransportArg arg;
        arg.pellet = &pellet;
        z.mBrain->start(ZibbiAI::ACT_Transport, &arg);
        transport(z).exec();
    }
    // The carriers' logic and the pellets' step.
    void carry() {
        for (Game::Zibbi& z : carriers) transport(z).exec();
        for (carrytest::FakePellet& p : pellets) {
            p.step(kFrame);
            if (p.getPosition().x <= kRouteEnd - 100.0f) continue;
            p.place(p.getPosition() - Vector3f(kPutBack, 0, 0));
            ++putBack;
        }
    }
    void moveCarriers() {
        for (Game::Zibbi& z : carriers) {
            z.doAnimation();
            z.simulate(kFrame);
        }
    }

    zbtest::Anims anims;
    std::vector<uint8_t> grid = zbtest::mapgrid::floorGrid();
    Game::ShapeMapMgr map;
    Game::ZibbiMgr mgr;
    Q3DModelData* box = nullptr;
    std::unique_ptr<carrytest::RouteWorld> route;
    carrytest::Goal goal;
    carrytest::FakePellet pellets[kPellets];
    Game::Zibbi carriers[kPellets * kPerPellet];
    Game::Zibbi walkers[kPellets * kPerPellet];
    int putBack = 0;
};

World& world() {
    static World* w = new World();
    return *w;
}

void BM_CarryFrame(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        state.PauseTiming();
        Game::pathfinder->update();
        state.ResumeTiming();
        w.carry();
        w.moveCarriers();
        benchmark::DoNotOptimize(w.pellets);
    }
    int moving = 0;
    for (Game::Zibbi& z : w.carriers) moving += transport(z).mState == ZibbiAI::ActTransport::kMove ? 1 : 0;
    int following = 0;
    for (Game::Zibbi& z : w.carriers)
        following += transport(z).mRouteStarted && transport(z).mPathMove.mState != ZibbiAI::ActPathMove::kWaitRoute;
    // Every carrier carries: a frame of idle carriers times other work.
    zbbench::require_work(state, "carrying", double(moving), double(kPellets * kPerPellet));
    state.counters["leaders on route"] = float(following);
    state.counters["put back"] = float(w.putBack);
}
BENCHMARK(BM_CarryFrame);

// The path finder's step of the carry's frames, alone.
void BM_CarryPathfinderStep(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        Game::pathfinder->update();
        state.PauseTiming();
        w.carry();
        w.moveCarriers();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CarryPathfinderStep);

// The walking bodies alone: 100 Zibbis at the carry speed of five blues, to
// and fro along x so that they stay on the ground.
void BM_CarriersMoverAloneFrame(benchmark::State& state) {
    World& w = world();
    int frame = 0;
    for (auto _ : state) {
        const Vector3f wish((frame++ / 30) % 2 == 0 ? 84.0f : -84.0f, 0, 0);
        for (Game::Zibbi& z : w.walkers) {
            z.targetVelocity = wish;
            z.doAnimation();
            z.simulate(kFrame);
        }
        benchmark::DoNotOptimize(w.walkers);
    }
}
BENCHMARK(BM_CarriersMoverAloneFrame);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"a frame of 20 pellets carried by 100 Zibbis against their walking bodies alone", "BM_CarryFrame",
             "BM_CarriersMoverAloneFrame", 3.0},
            {"the path finder's step of those frames against the walking bodies alone", "BM_CarryPathfinderStep",
             "BM_CarriersMoverAloneFrame", 0.0},
        };
    });
}
