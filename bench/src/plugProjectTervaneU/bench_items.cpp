// The items' frame: the animation pass of 600 items (500 in a pool, 100 in
// a node list), each playing a motion on a one-joint model, against one
// virtual call per item; and 10^6 state transits of an item machine
// against 10^6 virtual calls. The pass must stay well under a frame's
// millisecond, a transit within three virtual calls.
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/Items/BaseItem.h"
#include "Game/Items/ItemFSM.h"
#include "Game/Items/itemMgr.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "SysShape/Model.h"
#include "System.h"
#include "ZSM/ObjMgr.h"
#include "bench_items_peers.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/bench_ratios.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/stand_in_system.h"

namespace {

// Field also uses this as the index where the listed items begin: 0 to 499 are pooled, 500 to 599
// listed.
constexpr int kPooled = 500;
constexpr int kListed = 100;
constexpr int kTransits = 1000000;

// An item counting the passes that reached it.
struct Swaying : Game::BaseItem {
    Swaying() : BaseItem(kTypeHoney) {}
    void doAnimation() override {
        // Counted before the base's work, in one static total that the pool's and the list's items
        // share.
        ++animated;
        BaseItem::doAnimation();
    }
    static inline long animated = 0;
};

// The constructor takes all 500 slots at once, and Field then births exactly that many, so the
// pool is full while it is timed.
struct Pool : Game::FixedSizeItemMgr<Swaying> {
    Pool() { allocPool(kPooled); }
    void setupDependencies() override {}
    uint32_t getItemID() override { return makeID32("bpol"); }
    Game::BaseItem* birthFromGenerator(Vector3f&, Vector3f&, Game::GenItemParm*) override { return nullptr; }
};

struct List : Game::PlainNodeItemMgr<Swaying, makeID32("blst")> {
    List() : PlainNodeItemMgr("Bench") {}
};

using benchitems::Ticking;
using benchitems::Toggling;

// Members are destroyed in reverse order, so the managers go before the models their items point
// at, and the model file's bytes go last.
struct Field {
    Field() {
        heaptest::makeRoot(64u << 20);
        sys = zbtest::standInSystem(1.0f / 60.0f);
        ZSM::objMgr = new ZSM::ObjMgr;
        file = zbtest::buildModelFile(zbtest::oneTriangleModel()).bytes;
        data = Q3DModelLoader::load(file.data(), uint32_t(file.size()), 0x20000);
        anims.add(30);
        pool = std::make_unique<Pool>();
        list = std::make_unique<List>();
        for (int i = 0; i < kPooled; ++i) {
            Swaying* item = pool->birth();
            item->init(nullptr);
            dress(*item, i);
        }
        // The index runs on from the pool, so the listed items take the next rows of the same
        // grid: item 500 stands at x 0, z 400. The origin given to birthAt is replaced in dress.
        for (int i = kPooled; i < kPooled + kListed; ++i)
            dress(*static_cast<Swaying*>(list->birthAt(Vector3f(0, 0, 0))), i);
        // One ticker for each item, so the peer makes 600 calls a pass.
        for (int i = 0; i < kPooled + kListed; ++i) ticking.push_back(benchitems::makeTicking());
    }
    // Places the item on a grid 25 wide with 20 units between neighbours: item 37 gets x = 12 * 20
    // = 240 and z = 1 * 20 = 20.
    void dress(Swaying& item, int i) {
        item.setPosition(Vector3f(float(i % 25) * 20.0f, 0.0f, float(i / 25) * 20.0f), false);
        // The item gets a bare pointer and the vector keeps ownership. Growth of the vector moves
        // the unique_ptrs, not the models, so earlier items' pointers stay good.
        item.model = models.emplace_back(std::make_unique<SysShape::Model>(data, 0x20000, 1)).get();
        item.mAnimator.manager = &anims.mgr;
        item.mAnimator.startAnim(0, nullptr);
    }
    std::vector<uint8_t> file;
    Q3DModelData* data = nullptr;
    zbtest::Anims anims;
    std::vector<std::unique_ptr<SysShape::Model>> models;
    std::unique_ptr<Pool> pool;
    std::unique_ptr<List> list;
    std::vector<std::unique_ptr<Ticking>> ticking;
};

// Built on the first call, which both callers make ahead of their timed loop. Later runs and
// repetitions get the same items, with their motions wherever the last run left them.
Field& field() {
    static Field f;
    return f;
}

void ItemsAnimationPass(benchmark::State& state) {
    Field& f = field();
    GenericObjectMgr* managers[] = {f.pool.get(), f.list.get()};
    // The total is never reset between runs, so only the difference counts: 10 iterations must add
    // 6000, which is 600 a pass.
    const long before = Swaying::animated;
    for (auto _ : state) {
        for (GenericObjectMgr* mgr : managers) mgr->doAnimation();
        benchmark::ClobberMemory();
    }
    // Each pass animates every item of both managers.
    zbbench::require_work(state, "items_animated_a_pass",
                          double(Swaying::animated - before) / double(state.iterations()), double(kPooled + kListed));
}

void OneVirtualCallPerItem(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state) {
        for (const auto& t : f.ticking) {
            Ticking* p = t.get();
            // Hides where the pointer came from, so the call below has to go through the object's
            // table.
            benchmark::DoNotOptimize(p);
            p->tick();
        }
        benchmark::ClobberMemory();
    }
}

// A machine of two states that do nothing: each transit is the table's
// look-up, one cleanup and one init.
void Transits(benchmark::State& state) {
    const std::unique_ptr<benchitems::TogglingMachine> machine = benchitems::makeTogglingMachine();
    Toggling owner;
    benchitems::TogglingMachine* fsm = machine.get();
    benchmark::DoNotOptimize(fsm);
    // The owner has no current state until this call, so it comes before the first transit.
    fsm->start(&owner, benchitems::TogglingStateID::First, nullptr);
    for (auto _ : state) {
        // i & 1 alternates First and Second. The very first transit goes from First to First;
        // after that each one changes state, since a round ends on Second (999,999 is odd) and the
        // next begins with First.
        for (int i = 0; i < kTransits; ++i)
            fsm->transit(&owner, static_cast<benchitems::TogglingStateID>(i & 1), nullptr);
        benchmark::ClobberMemory();
    }
}

void VirtualCalls(benchmark::State& state) {
    const std::unique_ptr<Ticking> ticking = benchitems::makeTicking();
    Ticking* p = ticking.get();
    benchmark::DoNotOptimize(p);
    for (auto _ : state) {
        for (int i = 0; i < kTransits; ++i) p->tick();
        benchmark::ClobberMemory();
    }
}

BENCHMARK(ItemsAnimationPass)->Repetitions(zbbench::repetitions(9));
BENCHMARK(OneVirtualCallPerItem)->Repetitions(zbbench::repetitions(9));
BENCHMARK(Transits)->Repetitions(zbbench::repetitions(9))->Unit(benchmark::kMillisecond);
BENCHMARK(VirtualCalls)->Repetitions(zbbench::repetitions(9))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            // The pass's ratio carries 0.0 and is there for scale; its bound is the time limit
            // below. The names must match the registered functions.
            return std::vector<zbbench::Ratio>{
                {"animation pass over 600 items against one virtual call per item", "ItemsAnimationPass",
                 "OneVirtualCallPerItem", 0.0},
                {"10^6 item state transits against 10^6 virtual calls", "Transits", "VirtualCalls", 3.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"animation pass over 600 items, per frame", "ItemsAnimationPass", 1e-3},
            };
        });
}
