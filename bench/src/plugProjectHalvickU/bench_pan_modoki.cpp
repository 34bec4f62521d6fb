// The pellet thieves' walk frames: 4 and 40 thieves each looking over 300
// pellets for one to steal (none lies within their reach, so every frame
// costs the same), against a plain loop asking the same pellets the same
// questions through the same calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Map/MapMgr.h"
#include "Game/Fauna/PanModoki.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

namespace {

constexpr int kFewThieves = 4;
constexpr int kManyThieves = 40;
constexpr int kPellets = 300;
// The thieves walk a row far from the pellets: beyond their search distance.
constexpr float kThievesAway = 5000.0f;

QKRHeap* benchHeap() {
    static QKRHeap* heap = [] {
        QKRHeap* h = heaptest::makeRoot(64u << 20);
        h->becomeCurrentHeap();
        return h;
    }();
    return heap;
}

Q3DModelData* thiefModel() {
    static Q3DModelData* data = [] {
        zbtest::ModelFileContents s = zbtest::oneTriangleModel();
        s.joints.assign(3, zbtest::ModelJoint{});
        s.jointNames = {"root", "body", "kamu"};
        s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0},
                       {0x10, 1}, {1, 0}, {0x10, 2}, {2, 0}, {2, 0},    {2, 0}};
        s.drawMatrices.push_back({0, 1});
        s.drawMatrices.push_back({0, 2});
        auto* bytes = new std::vector<uint8_t>(zbtest::buildModelFile(s).bytes);
        return Q3DModelLoader::load(bytes->data(), uint32_t(bytes->size()), 0x20000);
    }();
    return data;
}

struct BenchThief : Game::PanModoki::Obj {
    BenchThief() : shape(thiefModel(), 0x20000, 1) {
        for (int i = 0; i < 12; ++i) anims.add(130);
        parms = &parmSet;
        properAnimator.getAnimator().manager = &anims.mgr;
        model = &shape;
    }
    ~BenchThief() override { model = nullptr; }
    void frame() {
        doUpdate();
        animKeyEvent->pending = 0;
    }
    Game::PanModokiBase::Parms parmSet;
    zbtest::Anims anims;
    SysShape::Model shape;
};

struct ThiefField {
    explicit ThiefField(int thieves) : count(thieves) {
        benchHeap();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Game::mapMgr = &map;
        // No game tick completes: the stuck check never sends a standing
        // thief on its detour, so every frame searches.
        frame_timing::setForTest(1.0f, false);
        for (int i = 0; i < kPellets; ++i) {
            Game::PelletNumberInitArg arg(1, 1);
            if (Game::Pellet* p = Game::pelletMgr->birth(&arg))
                p->setPosition(Vector3f(float(pc_rand() % 1000), 0.0f, float(pc_rand() % 1000)), false);
        }
        thieves_ = std::make_unique<BenchThief[]>(size_t(thieves));
        for (int i = 0; i < thieves; ++i) {
            BenchThief& t = thieves_[i];
            t.onBirth(Vector3f(float(i % 20) * 50.0f, 0.0f, -kThievesAway - float(i / 20) * 100.0f), 0.0f);
            t.init(nullptr);
            t.onKeyEvent(zbtest::keyEvent(1000)); // out of the ground: walking
            t.frame();
        }
    }
    ~ThiefField() {
        thieves_.reset();
        Game::mapMgr = nullptr;
        frame_timing::resetForTest();
    }
    pellettest::ScopedPelletMgrs pellets;
    zbtest::NullMap map;
    int count;
    std::unique_ptr<BenchThief[]> thieves_;
};

void BM_ThiefWalkFrames(benchmark::State& state) {
    ThiefField field(int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < field.count; ++i) field.thieves_[i].frame();
        benchmark::DoNotOptimize(field.thieves_[0].walkTarget);
    }
    state.counters["state_of_first"] = double(field.thieves_[0].getStateID());
    // The frames timed are walks, each searching the pellets: a thief that
    // left its walk timed something else.
    int walking = 0;
    for (int i = 0; i < field.count; ++i) walking += field.thieves_[i].getStateID() == Game::PanModokiBase::kWalk;
    zbbench::require_work(state, "thieves_walking", double(walking), double(field.count));
}
BENCHMARK(BM_ThiefWalkFrames)->Arg(kFewThieves)->Arg(kManyThieves)->Repetitions(zbbench::repetitions(7));

// The plain loop: each thief's pellets asked the search's questions and how
// far, then the same walk call.
void BM_PlainPelletQuestions(benchmark::State& state) {
    ThiefField field(int(state.range(0)));
    for (auto _ : state) {
        for (int i = 0; i < field.count; ++i) {
            BenchThief& t = field.thieves_[i];
            const Game::EnemyParmsBase::Parms& g = t.parmSet.general;
            Game::Pellet* best = nullptr;
            float nearest = g.searchRadius.value * g.searchRadius.value;
            for (Game::PelletIterator it; !it.isDone(); it.next()) {
                Game::Pellet* p = *it;
                if (!t.isTargetCandidate(*p)) continue;
                const Vector3f at = p->getPosition();
                const float d =
                    (at.x - t.position.x) * (at.x - t.position.x) + (at.z - t.position.z) * (at.z - t.position.z);
                if (d < nearest) nearest = d, best = p;
            }
            benchmark::DoNotOptimize(best);
            Game::EnemyFunc::walkToPosition(&t, t.walkTarget, g.moveSpeed.value, g.turnSpeedRate.value,
                                            g.turnSpeedMax.value);
        }
    }
}
BENCHMARK(BM_PlainPelletQuestions)->Arg(kFewThieves)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"4 thieves' walk frames over 300 pellets against the plain loop of the same questions",
             "BM_ThiefWalkFrames/4", "BM_PlainPelletQuestions/4", 3.0},
            {"40 thieves' walk frames against 10 times 4 thieves' (the cost per thief)", "BM_ThiefWalkFrames/40",
             "BM_ThiefWalkFrames/4", 15.0}};
    });
}
