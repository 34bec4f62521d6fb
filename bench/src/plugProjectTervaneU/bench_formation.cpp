// One frame of 100 Zibbis in formation behind a captain who walks a circle
// on a flat ground: each Zibbi's logic (its walk state running the brain and
// the formation action, which reads the captain's plate), then the walking
// body's animation and simulation steps, each body wearing a box with a
// Zibbi's joints.
// Held against a frame of the walking bodies alone (the same 100 Zibbis
// with the same wishes, no brain), and against 2 ms.
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "FrameTiming.h"
#include "Game/Navi/Navi.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActFormation.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "SysShape/Model.h"
#include "efx/TZbkEffectMgr.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/map_grid_fixture.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/stand_in_system.h"

namespace {

constexpr int kSquad = 100;
constexpr float kFrame = 1.0f / 30.0f;
constexpr float kCircle = 300.0f; // the captain's round, inside the 2000-unit ground
constexpr float kCaptainSpeed = 60.0f;

struct World {
    World() {
        sys = zbtest::standInSystem(kFrame);
        frame_timing::resetForTest();
        // A walking Zibbi asks the section's effect manager for its dust,
        // and stops the game without one. Nothing here plays the queued
        // puffs, so once its pool is taken the requests are dropped.
        if (!efx::TZbkEffectMgr::current()) efx::TZbkEffectMgr::createInstance();
        for (int i = 0; i < 70; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        map.readCollision(grid.data(), int(grid.size()));
        Game::mapMgr = &map;
        Game::playData().setDemoFlag(35); // the first squad's cutscene has been seen
        box = gcutest::loadModelData(zbtest::zibbiBoxModel({30, 60, 230, 255}));
        captain.parms = &captainParms;
        zbtest::giveMotions(captain, Game::FakeZibbi::animMgr);
        captain.init(nullptr);
        captain.position = {kCircle, 0, 0};
        for (int i = 0; i < kSquad; ++i) {
            Game::Zibbi& z = squad[i];
            zbtest::giveMotions(z, Game::FakeZibbi::animMgr);
            z.parms = mgr.mParms;
            z.model = new SysShape::Model(box, 0, 1);
            z.init(nullptr);
            z.position = z.previousPosition = Vector3f(kCircle - 10.0f * float(i % 10), 0, -10.0f * float(i / 10));
            z.mCaptain = &captain;
            ZibbiAI::ActFormationInitArg arg(&captain, 0);
            z.mBrain->start(ZibbiAI::ACT_Formation, &arg);
        }
    }
    // The captain's step round the circle and his plate.
    void moveCaptain() {
        angle += kCaptainSpeed * kFrame / kCircle;
        Vector3f along(-std::sin(angle), 0, std::cos(angle));
        captain.setStick(along, kFrame);
        captain.targetVelocity = along * kCaptainSpeed;
        captain.faceDir = normalizeAngle(std::atan2(along.x, along.z));
        captain.doAnimation();
        captain.simulate(kFrame);
        captain.updateTrail();
        captain.updatePlate();
    }

    zbtest::Anims anims;
    std::vector<uint8_t> grid = zbtest::mapgrid::floorGrid();
    Game::ShapeMapMgr map;
    Game::ZibbiMgr mgr;
    Game::FakeZibbiParms captainParms;
    Q3DModelData* box = nullptr;
    Game::Navi captain;
    Game::Zibbi squad[kSquad];
    float angle = 0.0f;
};

World& world() {
    static World* w = new World();
    return *w;
}

void BM_FormationFrame(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        w.moveCaptain();
        for (Game::Zibbi& z : w.squad) {
            z.frameUpdate();
            z.doAnimation();
            z.simulate(kFrame);
        }
        benchmark::DoNotOptimize(w.squad);
    }
    int following = 0;
    for (Game::Zibbi& z : w.squad) following += z.mBrain->getCurrActionID() == ZibbiAI::ACT_Formation ? 1 : 0;
    // A frame of a squad that fell out of formation times other work.
    zbbench::require_work(state, "in formation", double(following), double(kSquad));
}
BENCHMARK(BM_FormationFrame);

// The walking bodies alone: each Zibbi runs at full speed, to and fro along
// x so that it stays on the ground, through the mover's two steps.
void BM_MoverAloneFrame(benchmark::State& state) {
    World& w = world();
    int frame = 0;
    for (auto _ : state) {
        const Vector3f wish((frame++ / 30) % 2 == 0 ? 120.0f : -120.0f, 0, 0);
        for (Game::Zibbi& z : w.squad) {
            z.targetVelocity = wish;
            z.doAnimation();
            z.simulate(kFrame);
        }
        benchmark::DoNotOptimize(w.squad);
    }
}
BENCHMARK(BM_MoverAloneFrame);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"a frame of 100 Zibbis in formation against their walking bodies alone", "BM_FormationFrame",
                 "BM_MoverAloneFrame", 3.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{{"one frame of 100 Zibbis in formation", "BM_FormationFrame", 2e-3}};
        });
}
