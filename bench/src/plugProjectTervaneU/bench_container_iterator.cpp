// A search with a condition over a pool of 1000 Zibbis, every other slot
// free: the container iterator against a plain loop over a vector of the live
// Zibbis that asks the same condition. Both count the Zibbis the condition
// accepts.
#include <vector>

#include <benchmark/benchmark.h>

#include "Game/ContainerIterator.h"
#include "Game/Zibbi/ZibbiConditions.h"
#include "ObjectMgr.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kSlots = 1000;

struct Pool final : MonoObjectMgr<Game::Zibbi> {
    Pool() {
        alloc(kSlots);
        for (int i = 0; i < kSlots; ++i) {
            Game::Zibbi* z = birth();
            z->mKind = uint8_t(i % Game::Zibbi::kKindCount);
        }
        for (int i = 1; i < kSlots; i += 2) kill(&objects[i]);
    }
    ~Pool() override {
        delete[] objects;
        delete[] freeFlags;
    }
};

Pool& pool() {
    static Pool p;
    return p;
}

// The condition is reached through its interface in both loops, as a search
// that serves many callers takes it.
Condition<Game::Zibbi>* condition() {
    static Game::ConditionNotStickSlot c;
    return &c;
}

// The live Zibbis the condition accepts, asked one by one.
int acceptedLive() {
    Pool& p = pool();
    int accepted = 0;
    for (int i = 0; i < kSlots; ++i)
        if (p.freeFlags[i] == 0 && condition()->satisfy(&p.objects[i])) ++accepted;
    return accepted;
}

void BM_IteratorWithCondition(benchmark::State& state) {
    Pool& p = pool();
    Condition<Game::Zibbi>* cond = condition();
    benchmark::DoNotOptimize(cond);
    double visited = 0;
    for (auto _ : state) {
        Game::ContainerIterator<Game::Zibbi> it(&p, cond);
        int found = 0;
        for (it.first(); !it.isDone(); it.next()) {
            Game::Zibbi* z = *it;
            benchmark::DoNotOptimize(z);
            ++found;
        }
        benchmark::DoNotOptimize(found);
        visited += found;
    }
    state.SetItemsProcessed(state.iterations() * kSlots);
    // The Zibbis the iterator handed out, against those the condition
    // accepts among the live ones: an iterator that stopped early, or
    // skipped live slots, gave fewer.
    zbbench::require_work(state, "zibbis_found", visited / double(state.iterations()), double(acceptedLive()));
}

void BM_VectorOfLiveWithCondition(benchmark::State& state) {
    Pool& p = pool();
    std::vector<Game::Zibbi*> live;
    for (int i = 0; i < kSlots; ++i)
        if (p.freeFlags[i] == 0) live.push_back(&p.objects[i]);
    Condition<Game::Zibbi>* cond = condition();
    benchmark::DoNotOptimize(cond);
    for (auto _ : state) {
        int found = 0;
        for (Game::Zibbi* z : live) {
            if (!cond->satisfy(z)) continue;
            benchmark::DoNotOptimize(z);
            ++found;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kSlots);
}

BENCHMARK(BM_IteratorWithCondition);
BENCHMARK(BM_VectorOfLiveWithCondition);

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] { return std::vector<zbbench::Ratio>{}; });
}
