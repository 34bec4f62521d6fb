// The BlackMan's matrix calculation on its tyre: its model's joints with the
// pose callbacks (feet on the back tyre joints, hands on the front ones, the
// chest leaning into the steering) against the same model's calculation with
// the callbacks switched off.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "FrameTiming.h"
#include "Game/Fauna/BlackMan.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Fauna/Tyre.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectHalvickU/joint_model.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

namespace {

QKRHeap* benchHeap() {
    static QKRHeap* heap = [] {
        QKRHeap* h = heaptest::makeRoot(64u << 20);
        h->becomeCurrentHeap();
        return h;
    }();
    return heap;
}

const std::vector<const char*> kBodyJoints = {"waist", "chest", "handLend",  "handRend",  "handL",   "handR",
                                              "armBL", "armBR", "shoulderL", "shoulderR", "footL",   "footR",
                                              "legBL", "legBR", "legTL",     "legTR",     "clouchL", "clouchR"};
const std::vector<const char*> kTyreJoints = {"tyrefront", "tyreback", "tyreFL", "TyreFR", "TyreBL", "tyreBR"};

Q3DModelData* tyreModel() {
    static Q3DModelData* data = halvicktest::jointModel(kTyreJoints);
    return data;
}

Q3DModelData* bodyModel() {
    static Q3DModelData* data = halvicktest::jointModel(kBodyJoints);
    return data;
}

struct BenchTyre : Game::Tyre::Obj {
    BenchTyre() : shape(tyreModel(), 0x20000, 1) {
        for (int i = 0; i < 2; ++i) anims.add(60);
        parms = &parmSet;
        properAnimator.getAnimator().manager = &anims.mgr;
        model = &shape;
    }
    ~BenchTyre() override { model = nullptr; }
    Game::Tyre::Parms parmSet;
    zbtest::Anims anims;
    SysShape::Model shape;
};

struct BenchMan : Game::BlackMan::Obj {
    BenchMan() : shape(bodyModel(), 0x20000, 1) {
        for (int i = 0; i < Game::BlackMan::Motion::kCount; ++i) anims.add(130);
        parms = &parmSet;
        properAnimator.getAnimator().manager = &anims.mgr;
        model = &shape;
    }
    ~BenchMan() override { model = nullptr; }
    Game::BlackMan::Parms parmSet;
    zbtest::Anims anims;
    SysShape::Model shape;
};

// A BlackMan riding a steering tyre in its walk.
struct Rider {
    explicit Rider(bool callbacks) {
        benchHeap();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Game::mapMgr = &map;
        frame_timing::setForTest(1.0f, true);
        tyre.onBirth(Vector3f(), 0.0f);
        tyre.init(nullptr);
        man.onBirth(Vector3f(), 0.0f);
        man.init(nullptr);
        // Born without a tyre manager it has none: it is given this one.
        man.attachTyre(&tyre);
        man.parmSet.jointCallbacksOn = callbacks;
        man.transitTo(Game::BlackMan::kWalk);
        tyre.steering = 0.3f;
        tyre.calcModelMatrix();
    }
    zbtest::NullMap map;
    BenchTyre tyre;
    BenchMan man;
};

// The riders live for the program, as the game's live in the section's heap.
Rider& riderFor(bool callbacks) {
    static Rider* withPose = new Rider(true);
    static Rider* plain = new Rider(false);
    return callbacks ? *withPose : *plain;
}

// How far the two riders' joint matrices lie apart after a calculation:
// the pose callbacks move the feet, the hands and the chest, so a rider whose
// callbacks did not run matches the plain one.
float poseSpread() {
    Rider& posed = riderFor(true);
    Rider& plain = riderFor(false);
    posed.man.calcModelMatrix();
    plain.man.calcModelMatrix();
    float spread = 0.0f;
    for (int j = 0; j < int(kBodyJoints.size()); ++j) {
        const pc_mtx34& a = *posed.man.shape.getMatrix(j);
        const pc_mtx34& b = *plain.man.shape.getMatrix(j);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) spread += std::fabs(a[r][c] - b[r][c]);
    }
    return spread;
}

void calcFrames(benchmark::State& state, bool callbacks) {
    Rider& rider = riderFor(callbacks);
    Game::mapMgr = &rider.map;
    for (auto _ : state) {
        rider.man.calcModelMatrix();
        benchmark::DoNotOptimize(rider.man.chestPosition);
    }
    // The figure is of the callbacks' work: with them the pose differs from
    // the plain calculation's.
    if (callbacks) zbbench::require_work(state, "pose_spread", poseSpread(), 1e-3);
}

void BM_RiderMatricesWithPose(benchmark::State& state) { calcFrames(state, true); }
void BM_RiderMatricesPlain(benchmark::State& state) { calcFrames(state, false); }
BENCHMARK(BM_RiderMatricesWithPose)->Repetitions(zbbench::repetitions(7));
BENCHMARK(BM_RiderMatricesPlain)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{{"the BlackMan's matrices with its pose callbacks against without them",
                                            "BM_RiderMatricesWithPose", "BM_RiderMatricesPlain", 1.5}};
    });
}
