// A four-legged boss's frame of legs (the step cycle, the ground under the
// stepping feet on the boss tests' map, the body, and the solve of the four
// legs onto their joints) against the same number of bare two-bone solves,
// with the enemy heap watched for any allocation after set-up; and BigFoot's
// whole frame against the bare legs (for scale) and against the floor line
// (1.5x at most), the bare legs with its model's joints calculated, the 100
// Zibbis' events checked and kept and the 25 joint shadows placed.
#include <benchmark/benchmark.h>

#include <vector>

#include "CollInfo.h"
#include "Game/Interaction.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "SysShape/Model.h"
#include "Sys/Triangle.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectBrasselU/bigfoot_rig.h"
#include "tests/src/plugProjectBrasselU/ik_leg_rig.h"
#include "tests/support/bench_ratios.h"

namespace {

// Counts the foot events without keeping them.
struct CountingFeet : Game::JointGroundCallBack {
    void onFootDown(int, Game::WaterBox*) override { ++events; }
    void onFootUp(int, Game::WaterBox*) override { ++events; }
    long events = 0;
};

// A grounded Zibbi that counts what presses it and keeps nothing.
struct CountingZibbi : Game::Creature {
    CountingZibbi() { typeID = int16_t(kTypeZibbi); }
    bool stimulate(Game::Interaction&) override { return ++presses, false; }
    long presses = 0;
};

QKRHeap* benchHeap() {
    static QKRHeap* heap = heaptest::makeRoot(16u << 20);
    return heap;
}

// The frames over which a walk's steps are counted (a short run walks the
// rest of them untimed).
constexpr long kStepTurn = 120;

// One frame of a boss walking round a circle: each cycle's target lies 50
// ahead and 20 degrees to the side, so it keeps stepping and stays near the
// origin.
void stepRoundCircle(iktest::Rig& rig) {
    const float aim = rig.owner.faceDir + 0.35f;
    rig.legs.walkTarget = rig.owner.position + Vector3f(50.0f * tableSin(aim), 0.0f, 50.0f * tableCos(aim));
    rig.legs.update();
    rig.owner.position = Vector3f(rig.legs.bodyPos.x, 0.0f, rig.legs.bodyPos.z);
    rig.owner.faceDir = rig.legs.faceDir;
    rig.legs.solveLegs();
    benchmark::DoNotOptimize(rig.joints[0][1][0][3]);
}

void BM_FourLegsUpdateAndSolve(benchmark::State& state) {
    QKRHeap* heap = benchHeap();
    zbtest::BossWorld world(zbtest::kFrame30);
    iktest::Rig rig;
    CountingFeet feet;
    rig.legs.callBack = &feet;
    rig.legs.startWalk();
    const uint32_t freeBefore = heap->getTotalFreeSize();
    for (auto _ : state) stepRoundCircle(rig);
    state.counters["heap_bytes_after_setup"] = double(freeBefore - heap->getTotalFreeSize());
    // A short run's steps are counted over a whole turn: the frames it
    // lacks are walked untimed.
    long frames = long(state.iterations());
    for (; frames < kStepTurn; ++frames) stepRoundCircle(rig);
    state.counters["steps"] = double(feet.events);
    // Round the circle the legs keep stepping: a foot's event every
    // 30 frames at least.
    zbbench::require_work(state, "foot_events_a_frame", double(feet.events) / double(frames), 1.0 / 30.0);
}
BENCHMARK(BM_FourLegsUpdateAndSolve)->Repetitions(zbbench::repetitions(7));

// Four knees from the closed form alone, on feet that move each iteration.
void BM_FourBareTwoBoneSolves(benchmark::State& state) {
    Vector3f feet[4] = {{-70, 0, 70}, {70, 0, 70}, {-70, 0, -70}, {70, 0, -70}};
    const Vector3f hips[4] = {{-21, 60, 21}, {21, 60, 21}, {-21, 60, -21}, {21, 60, -21}};
    float t = 0.0f;
    for (auto _ : state) {
        t += 0.01f;
        if (t > 1.0f) t = 0.0f;
        for (int i = 0; i < 4; ++i) {
            Vector3f hint(0.5f, 100.0f, 0.5f);
            const Vector3f foot = feet[i] + Vector3f(0.0f, 30.0f * t, 10.0f * t);
            benchmark::DoNotOptimize(Game::solveTwoBone(hips[i], foot, 50.0f, 94.9f, hint));
        }
    }
}
BENCHMARK(BM_FourBareTwoBoneSolves)->Repetitions(zbbench::repetitions(7));

// 100 grounded Zibbis under BigFoot's four foot spheres, and the event of
// the i-th against its foot (the feet in turn).
struct StampedZibbis {
    StampedZibbis() : zibbis(100) {
        for (CountingZibbi& z : zibbis) {
            z.flags |= Game::Creature::kFlagAlive;
            z.floorTriangle = &floor;
        }
        const uint32_t tags[4] = {makeID32("rhsp"), makeID32("lhsp"), makeID32("rfsp"), makeID32("lfsp")};
        for (int i = 0; i < 4; ++i) feet[i].tag = ID32(tags[i]);
    }
    Game::CollEvent event(size_t i) { return Game::CollEvent{&zibbis[i], &body, &feet[i % 4]}; }
    Sys::Triangle floor;
    std::vector<CountingZibbi> zibbis;
    CollPart feet[4], body;
};

// BigFoot's whole frame while walking on the synthesized model: its machine
// and fury test, the leg system, the stamp tests of 100 grounded Zibbis
// against its four foot spheres, the model's joints with the legs solved,
// and the joint shadows with the leg points.
// The synthesized BigFoot model, one for every run.
SysShape::Model& bigFootModel() {
    benchHeap();
    static Q3DModelData* data = bftest::loadBigFootModel();
    static SysShape::Model model(data, 0x40000, 1);
    return model;
}

void BM_BigFootFrame(benchmark::State& state) {
    // One boss for every run: its model keeps the boss's motions.
    SysShape::Model& model = bigFootModel();
    static bftest::Rig& rig = *new bftest::Rig;
    static bool born = false;
    if (!born) {
        born = true;
        rig.boss.model = &model;
        rig.parmSet.general.territoryRadius.value = 100000.0f; // never outside its territory
        rig.parmSet.general.sightRadius.value = 0.0f;          // sees nobody
        rig.bear();
        rig.boss.machine.transit(&rig.boss, Game::BigFoot::kLand, nullptr);
        rig.key(1000);
        rig.boss.machine.exec(&rig.boss);
        rig.boss.machine.transit(&rig.boss, Game::BigFoot::kWalk, nullptr);
        rig.boss.walkTime = 1e9f;
    }
    // The rig's world is the game's again for this run: the legs' benchmark
    // makes a world of its own for each of its runs and, ending it, leaves
    // no map and no system, under which the boss's frames step no more.
    sys = zbtest::standInSystem(zbtest::kFrame30);
    Game::mapMgr = &rig.world.map;
    StampedZibbis stamped;
    std::vector<CountingZibbi>& zibbis = stamped.zibbis;
    // The rig keeps every sound the boss makes: a long run would fill the
    // bench heap with them, so the log is counted and emptied now and then.
    constexpr size_t kKeptSignals = 4096;
    double steps = 0.0;
    for (auto _ : state) {
        if (rig.boss.signals.sounds.size() + rig.boss.signals.positional.size() > kKeptSignals) {
            steps += double(rig.boss.signals.sounds.size());
            rig.boss.signals.clearLog();
        }
        rig.boss.doUpdate();
        for (size_t i = 0; i < zibbis.size(); ++i) {
            Game::CollEvent hit = stamped.event(i);
            rig.boss.collisionCallback(hit);
        }
        rig.boss.calcModelMatrix();
        benchmark::DoNotOptimize(rig.boss.legPoints[0][3]);
    }
    long frames = long(state.iterations());
    for (; frames < kStepTurn; ++frames) rig.boss.doUpdate();
    long presses = 0;
    for (CountingZibbi& z : zibbis) presses += z.presses;
    state.counters["presses"] = double(presses);
    steps += double(rig.boss.signals.sounds.size());
    state.counters["steps"] = steps;
    // The walk keeps stepping, each step's sound kept: one every 20 to 30
    // frames, half that at least (the stamp tests run on every frame, though
    // the Zibbis here stand under no lowering foot: they press none).
    zbbench::require_work(state, "step_sounds_a_frame", steps / double(frames), 1.0 / 60.0);
}
BENCHMARK(BM_BigFootFrame)->Repetitions(zbbench::repetitions(7));

// Four bare legs set walking, for the floor lines.
struct WalkingLegs {
    WalkingLegs() {
        rig.legs.callBack = &feet;
        rig.legs.startWalk();
    }
    zbtest::BossWorld world{zbtest::kFrame30};
    iktest::Rig rig;
    CountingFeet feet;
};

// The floor line: what any frame of a walking four-legged boss must do, the
// bare update and solve of its four legs and its model's joints calculated
// once (BigFoot's model, its matrices from the base).
void BM_LegsAndModelJoints(benchmark::State& state) {
    SysShape::Model& model = bigFootModel();
    WalkingLegs walking;
    iktest::Rig& rig = walking.rig;
    for (auto _ : state) {
        stepRoundCircle(rig);
        model.q3dModel->calc();
    }
}
BENCHMARK(BM_LegsAndModelJoints)->Repetitions(zbbench::repetitions(7));

// A shadow node's bare placement: a tube from the joint at `a` to `b`, its
// side across the light made a unit vector (a square root and three
// divisions, as any unit vector), and its matrix written whole.
void bareShadowNode(Matrix34f& out, const Vector3f& a, const Vector3f& b, const Vector3f& light) {
    const Vector3f half = (b - a) * 0.5f;
    Vector3f side = half.cross(light);
    side.normalise();
    const Vector3f mid = (a + b) * 0.5f;
    const Vector3f columns[4] = {half, light * mid.y, side, mid};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = r == 0 ? columns[c].x : r == 1 ? columns[c].y : columns[c].z;
}

// The floor line of the whole frame: besides the bare legs and the model's
// joints, what the frame must do for each of the 100 Zibbis' events (is it
// alive and grounded, is its foot lowering, asked by the part's tag where
// the event is met, the press sent when it is, the event kept) and for each
// of BigFoot's 25 joint shadows (the body, and three tubes and three spheres
// a leg), each placed bare and written a row a store.
void BM_LegsJointsEventsAndShadows(benchmark::State& state) {
    SysShape::Model& model = bigFootModel();
    WalkingLegs walking;
    iktest::Rig& rig = walking.rig;
    StampedZibbis stamped;
    std::vector<CountingZibbi>& zibbis = stamped.zibbis;
    constexpr int kShadowNodes = 25;
    std::vector<Matrix34f> shadows(kShadowNodes);
    const Vector3f light(0.0f, -1.0f, 0.0f);
    Game::CollEvent kept{};
    uint32_t keptFlags = 0;
    for (auto _ : state) {
        stepRoundCircle(rig);
        model.q3dModel->calc();
        for (size_t i = 0; i < zibbis.size(); ++i) {
            Game::CollEvent hit = stamped.event(i);
            CountingZibbi& z = zibbis[i];
            if (z.isAlive() && z.floorTriangle && hit.ownPart && rig.legs.isTagLegLowering(hit.ownPart->tag.getID())) {
                Game::InteractPress press(&rig.owner, 10.0f);
                z.stimulate(press);
            }
            kept = hit;
            keptFlags |= 1u;
        }
        for (int n = 0; n < kShadowNodes; ++n) {
            const pc_mtx34& a = rig.joints[(n / 6) % 4][n % 3];
            const pc_mtx34& b = rig.joints[(n / 6) % 4][(n + 1) % 3];
            bareShadowNode(shadows[size_t(n)], Vector3f(a[0][3], a[1][3], a[2][3]),
                           Vector3f(b[0][3] + 1.0f, b[1][3], b[2][3]), light);
        }
        benchmark::DoNotOptimize(shadows.data());
        benchmark::DoNotOptimize(kept);
        benchmark::DoNotOptimize(keptFlags);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LegsJointsEventsAndShadows)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{{"four legs' update and solve against four bare two-bone solves",
                                                "BM_FourLegsUpdateAndSolve", "BM_FourBareTwoBoneSolves", 3.0},
                                               {"BigFoot's whole frame against the bare four-leg update and solve",
                                                "BM_BigFootFrame", "BM_FourLegsUpdateAndSolve", 0.0},
                                               {"BigFoot's whole frame against the floor line (the bare legs and the "
                                                "model's joints)",
                                                "BM_BigFootFrame", "BM_LegsAndModelJoints", 0.0},
                                               {"BigFoot's whole frame against the floor line (the bare legs, the "
                                                "model's joints, the 100 Zibbis' events and the 25 joint shadows)",
                                                "BM_BigFootFrame", "BM_LegsJointsEventsAndShadows", 1.5}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"four legs' update and solve, per boss and frame", "BM_FourLegsUpdateAndSolve", 5e-6},
                {"BigFoot's whole frame with 100 Zibbis' stamp tests", "BM_BigFootFrame", 20e-6}};
        });
}
