// The swarms' frame costs: a cave's pools of 25 butterflies (a leader
// waiting for a Zibbi, its followers flying about) and 30 egg insects (half
// hidden, looking for whoever comes near, half walking) among 100 Zibbis
// that none of them sees, and ten times as many, against a plain loop that
// makes the same searches and walk steps through the same calls.
#include <benchmark/benchmark.h>

#include <vector>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Map/MapMgr.h"
#include "Game/Fauna/ShijimiChou.h"
#include "Game/Fauna/TamagoMushi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "Sys/Triangle.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"
#include "bench/src/plugProjectCorvaleU/search_work.h"

namespace {

// Also the stride of the leaders' births below. The names looked up in main, such as
// BM_SwarmsFrame/25/30, spell these counts out, so a changed count needs those strings changed
// too.
constexpr int kCaveButterflies = 25;
constexpr int kCaveInsects = 30;
constexpr int kFieldZibbis = 100;
namespace SC = Game::ShijimiChou;
namespace TM = Game::TamagoMushi;

// Made on the first call and kept for the program's life; later calls return the same heap without
// making it current again.
QKRHeap* swarmBenchHeap() {
    static QKRHeap* heap = [] {
        QKRHeap* h = heaptest::makeRoot(128u << 20);
        h->becomeCurrentHeap();
        return h;
    }();
    return heap;
}

// Loaded once and shared by the objects of both pools. The byte vector is never deleted, so the
// buffer handed to the loader stays valid as long as the model data does.
Q3DModelData* swarmBenchModel() {
    static Q3DModelData* data = [] {
        zbtest::ModelFileContents s = zbtest::oneTriangleModel();
        // One model serves both swarms: it carries the butterflies' wing material name and the
        // insects' hip joint name.
        s.materials.names = {SC::kWingMaterial};
        s.jointNames = {TM::kHipJoint};
        auto* bytes = new std::vector<uint8_t>(zbtest::buildModelFile(s).bytes);
        return Q3DModelLoader::load(bytes->data(), uint32_t(bytes->size()), 0x20000);
    }();
    return data;
}

// A swarm's own manager with parameters, animations and models filled in for each object. The
// objects keep pointers to the pool's members, so a pool has to stay where it was built.
template <class MgrType, class ObjType, class ParmsType>
struct BenchPool : MgrType {
    explicit BenchPool(int n) : MgrType(n, 1) {
        for (int i = 0; i < 8; ++i) anims.add(600);
        // The base is a template parameter, so its members are found only through this->. The
        // assignment waits for the body because set is constructed after the base.
        this->parms = &set;
        this->createObj(n);
        for (int i = 0; i < n; ++i) {
            ObjType& o = this->objects[i];
            o.parms = &set;
            o.manager = this;
            o.model = new SysShape::Model(swarmBenchModel(), 0x20000, 1);
            o.properAnimator.getAnimator().manager = &anims.mgr;
        }
    }
    ParmsType set;
    zbtest::Anims anims;
};

// The Zibbis stand far behind the swarms, beyond every range; the swarms'
// members fly and walk toward targets far ahead, so that every frame costs
// the same.
// Everything of the field lives in the benchmark's heap, made current first.
struct SwarmHeapFirst {
    SwarmHeapFirst() { swarmBenchHeap(); }
};

struct SwarmField {
    SwarmField(int butterflyCount, int insectCount)
        : zibbis(kFieldZibbis), butterflies(butterflyCount), insects(insectCount) {
        sys = zbtest::standInSystem(1.0f / 30.0f);
        Game::mapMgr = &map;
        frame_timing::setForTest(1.0f, true);
        // Each field restarts the random sequence, so draws from it begin alike for the timed
        // frame and the plain loop.
        pc_srand(3);
        Game::zibbiMgr = &zibbis;
        // The birth mode is static and outlives the field: it is opened for these births and put
        // to the limited mode straight after them.
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        for (int i = 0; i < kFieldZibbis; ++i)
            if (Game::Zibbi* z = zibbis.birth(nullptr)) {
                z->init(nullptr);
                z->floorTriangle = &floor;
                // Ten to a row, 10 units apart: number 37 stands at x = 70, z = -3030.
                z->setPosition(Vector3f(float(i % 10) * 10.0f, 0.0f, -3000.0f - float(i / 10) * 10.0f), false);
            }
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        // One birth for every 25 slots, asking for the leader only. With 250 butterflies that is
        // ten births, at x = 0, 100 and so on up to 900.
        for (int made = 0; made < butterflyCount; made += kCaveButterflies) {
            Game::EnemyBirthArg arg;
            arg.position = Vector3f(float(made) * 4.0f, 0.0f, 0.0f);
            auto* lead = static_cast<SC::Obj*>(butterflies.birth(arg));
            if (!lead) break;
            lead->init(nullptr);
            leaders.push_back(lead);
        }
        // The births return only leaders, so the followers are picked out of the pool itself: each
        // object that is not a leader is set flying.
        for (int i = 0; i < butterflyCount; ++i) {
            SC::Obj& b = butterflies.objects[i];
            if (b.isLeader()) continue;
            b.transitTo(SC::kFly);
            flying.push_back(&b);
        }
        for (int i = 0; i < insectCount; ++i) {
            Game::EnemyBirthArg arg;
            arg.position = Vector3f(float(i) * 5.0f, 0.0f, 50.0f);
            auto* insect = static_cast<TM::Obj*>(insects.birth(arg));
            if (!insect) break;
            insect->floorTriangle = &floor;
            // Odd numbers walk and even ones stay as their birth left them, so 30 insects give 15
            // of each.
            if (i % 2) {
                insect->transitTo(TM::kWalk);
                walking.push_back(insect);
            } else {
                hidden.push_back(insect);
            }
        }
    }
    // The globals point at members of this field, so they are cleared here, before the members are
    // destroyed.
    ~SwarmField() {
        Game::zibbiMgr = nullptr;
        Game::mapMgr = nullptr;
        frame_timing::resetForTest();
    }
    // Targets far ahead: nobody arrives, nobody turns.
    void aimAhead() {
        // Aimed anew from the present position on each frame, so the distance left is 5000 again
        // however long the benchmark runs.
        for (SC::Obj* b : flying) b->target = b->position + Vector3f(0.0f, 0.0f, 5000.0f);
        for (TM::Obj* t : walking) {
            t->walkTarget = t->position + Vector3f(0.0f, 0.0f, 5000.0f);
            // Put back on each frame so that it can't add up over a long run.
            t->lifeCounter = 0;
        }
    }
    void frame() {
        aimAhead();
        for (SC::Obj* b : leaders) b->doUpdate();
        for (SC::Obj* b : flying) {
            b->flightTime = 0;
            b->doUpdate();
        }
        for (TM::Obj* t : hidden) t->doUpdate();
        for (TM::Obj* t : walking) t->doUpdate();
    }
    // The same questions and steps with nothing around them.
    void plain() {
        // Done here as in frame(), so the cost of aiming is in both timings.
        aimAhead();
        const Game::EnemyParmsBase::Parms& g = butterflies.set.general;
        for (SC::Obj* b : leaders) benchmark::DoNotOptimize(Game::EnemyFunc::getNearestZibbi(b, 180.0f, 150.0f));
        for (SC::Obj* b : flying)
            Game::EnemyFunc::walkToPosition(b, b->target, g.moveSpeed.value, g.turnSpeedRate.value,
                                            g.turnSpeedMax.value);
        for (TM::Obj* t : hidden) {
            benchmark::DoNotOptimize(Game::EnemyFunc::getNearestZibbi(t, 180.0f, 80.0f));
            benchmark::DoNotOptimize(Game::EnemyFunc::getNearestNavi(t, 180.0f, 80.0f));
        }
        const Game::EnemyParmsBase::Parms& ig = insects.set.general;
        for (TM::Obj* t : walking)
            Game::EnemyFunc::walkToPosition(t, t->walkTarget, ig.moveSpeed.value, ig.turnSpeedRate.value,
                                            ig.turnSpeedMax.value);
    }
    // Members are constructed in the order they are declared, so this one has to stay above the
    // pools for the heap to be current when they are built.
    SwarmHeapFirst heapFirst;
    zbtest::NullMap map;
    Game::ZibbiMgr zibbis;
    Sys::Triangle floor;
    BenchPool<SC::Mgr, SC::Obj, SC::Parms> butterflies;
    BenchPool<TM::Mgr, TM::Obj, TM::Parms> insects;
    std::vector<SC::Obj*> leaders;
    std::vector<SC::Obj*> flying;
    std::vector<TM::Obj*> hidden;
    std::vector<TM::Obj*> walking;
};

void BM_SwarmsFrame(benchmark::State& state) {
    SwarmField field(int(state.range(0)), int(state.range(1)));
    // Read after the field is built, so searches made during its setup are not counted.
    const uint64_t before = zbbench::searchCandidates();
    for (auto _ : state) field.frame();
    state.counters["flying"] = double(field.flying.size());
    state.counters["hidden"] = double(field.hidden.size());
    // The hidden insects look for a Zibbi each frame, each walk over every
    // Zibbi (the leaders' flight asks for none); the rest keep flying and
    // walking.
    zbbench::require_work(state, "candidates_a_frame",
                          double(zbbench::searchCandidates() - before) / double(state.iterations()),
                          double(field.hidden.size()) * double(kFieldZibbis));
    // Looks at the states once, after the last frame. The count asked for is the full one, so a
    // single member that left its state shows.
    int moving = 0;
    for (SC::Obj* b : field.flying) moving += b->getStateID() == SC::kFly;
    for (TM::Obj* t : field.walking) moving += t->getStateID() == TM::kWalk;
    zbbench::require_work(state, "still_flying_or_walking", double(moving),
                          double(field.flying.size() + field.walking.size()));
}
BENCHMARK(BM_SwarmsFrame)
    ->Args({kCaveButterflies, kCaveInsects})
    ->Args({10 * kCaveButterflies, 10 * kCaveInsects})
    ->Repetitions(zbbench::repetitions(7));

void BM_PlainSwarmSteps(benchmark::State& state) {
    SwarmField field(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) field.plain();
}
// Registered at the cave's size only: the larger swarm is compared with the smaller run of
// BM_SwarmsFrame, not with this loop.
BENCHMARK(BM_PlainSwarmSteps)->Args({kCaveButterflies, kCaveInsects})->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            // The second ratio has ten times the swarm members but the same 100 Zibbis, so cost in
            // step with the members comes to 10.
            return std::vector<zbbench::Ratio>{
                {"25 butterflies and 30 egg insects among 100 Zibbis against the same searches and steps in a plain "
                 "loop",
                 "BM_SwarmsFrame/25/30", "BM_PlainSwarmSteps/25/30", 1.5},
                {"250 and 300 against 25 and 30 (no worse than linear)", "BM_SwarmsFrame/250/300",
                 "BM_SwarmsFrame/25/30", 10.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"a frame of the cave's pools among 100 Zibbis", "BM_SwarmsFrame/25/30", 0.2e-3}};
        });
}
