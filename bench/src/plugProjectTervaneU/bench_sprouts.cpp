// The buried sprouts' AI: doAI over a full pool of 500 sprouts in the field's
// usual mix (most waiting in the ground, some burying or wilting with their
// timers counting, a few with an exit timer far off), against one virtual
// call per sprout. The pass must stay under half a millisecond.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/Items/ItemZibbihead.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "bench_items_peers.h"
#include "tests/support/bench_ratios.h"

namespace {

namespace Sprout = Game::ItemZibbihead;
constexpr int kSprouts = Sprout::Mgr::kCapacity;
// Far enough that no timer runs out while the benchmark runs.
constexpr float kFarOff = 1.0e9f;

struct Field {
    Field() {
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        for (int i = 0; i < kSprouts; ++i) {
            Sprout::Item* s = sprouts.birth();
            const bool exits = i % 50 == 0;
            Sprout::InitArg arg(i % 5, Vector3f(), true, int16_t(i % 3), exits ? kFarOff : -1.0f);
            s->init(&arg);
            s->setPosition(Vector3f(float(i % 25) * 20.0f, 0.0f, float(i / 25) * 20.0f), false);
            place(*s, i);
        }
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        for (int i = 0; i < kSprouts; ++i) ticking.push_back(benchitems::makeTicking());
    }
    // Eight in ten waiting; the rest burying or wilting, counting down.
    static void place(Sprout::Item& s, int i) {
        SysShape::KeyEvent event;
        event.type = 5;
        if (i % 10 == 1) {
            s.mFsm->transit(&s, Sprout::kBury, nullptr);
            s.onKeyEvent(event);
            static_cast<Sprout::BuryState*>(s.mFsm->mStates[Sprout::kBury])->mTimer = kFarOff;
        } else if (i % 10 == 2) {
            s.mFsm->transit(&s, Sprout::kSiore, nullptr);
            s.onKeyEvent(event);
            static_cast<Sprout::SioreState*>(s.mFsm->mStates[Sprout::kSiore])->mTimer = kFarOff;
        } else {
            s.mFsm->transit(&s, Sprout::kWait, nullptr);
            static_cast<Sprout::WaitState*>(s.mFsm->mStates[Sprout::kWait])->mTimer = kFarOff;
        }
    }
    Sprout::Mgr sprouts;
    std::vector<std::unique_ptr<benchitems::Ticking>> ticking;
};

Field& field() {
    static Field f;
    return f;
}

// The sprouts in `id` now.
int sproutsIn(Field& f, int id) {
    int count = 0;
    for (int i = 0; i < kSprouts; ++i) count += f.sprouts.getUsed(i)->getStateID() == id ? 1 : 0;
    return count;
}

void SproutsAI(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state) {
        for (int i = 0; i < kSprouts; ++i) {
            Sprout::Item* s = f.sprouts.getUsed(i);
            benchmark::DoNotOptimize(s);
            s->doAI();
        }
        benchmark::ClobberMemory();
    }
    // The frames ran the mix they name: eight in ten waiting, a tenth each
    // burying and wilting, none gone elsewhere.
    zbbench::require_work(state, "waiting", double(sproutsIn(f, Sprout::kWait)), double(kSprouts) * 0.8);
    zbbench::require_work(state, "burying", double(sproutsIn(f, Sprout::kBury)), double(kSprouts) * 0.1);
    zbbench::require_work(state, "wilting", double(sproutsIn(f, Sprout::kSiore)), double(kSprouts) * 0.1);
}

void OneVirtualCallPerSprout(benchmark::State& state) {
    Field& f = field();
    for (auto _ : state) {
        for (const auto& t : f.ticking) {
            benchitems::Ticking* p = t.get();
            benchmark::DoNotOptimize(p);
            p->tick();
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(SproutsAI)->Repetitions(zbbench::repetitions(9));
BENCHMARK(OneVirtualCallPerSprout)->Repetitions(zbbench::repetitions(9));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"doAI over 500 sprouts against one virtual call per sprout", "SproutsAI", "OneVirtualCallPerSprout",
                 0.0},
            };
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"doAI over 500 sprouts, per frame", "SproutsAI", 0.5e-3},
            };
        });
}
