// The expanding heap against the C heap on three request traces, each run by
// both in the same process, with the 16-byte alignment the global operator
// new asks for:
//  - random: sizes of 16 to 4096 bytes, at most 2000 blocks alive at once,
//    allocations and frees mixed until nothing is left;
//  - game-like: many small blocks (16 to 64 bytes) with a few large ones
//    among them, then every block freed one by one in a shuffled order;
//  - the same blocks, then the whole heap emptied with freeAll (the C heap
//    still frees them one by one: it has nothing like it).
// The ratios at the end: at most 1.5x the C heap on the first two, at most
// 1.0x on the third.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/support/bench_heap.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kMaxLive = 2000;
constexpr int kSteps = 1 << 16;
constexpr int kGameBlocks = 40000;
constexpr int kAlignment = 16;
constexpr int kRepetitions = 7;

struct Step {
    bool alloc;
    std::uint32_t size;  // for an allocation
    std::uint32_t index; // for a free: which live block
};

// One fixed sequence: allocate while below the limit (more often when few
// blocks live), free a random live block otherwise; it ends with nothing live.
const std::vector<Step>& randomSteps() {
    static const std::vector<Step> seq = [] {
        std::vector<Step> out;
        std::mt19937 rng(12345);
        std::uniform_int_distribution<std::uint32_t> size(16, 4096);
        int live = 0;
        for (int i = 0; i < kSteps; i++) {
            bool alloc = live == 0 || (live < kMaxLive && rng() % 2000 >= std::uint32_t(live) / 2);
            if (alloc) {
                out.push_back({true, size(rng), 0});
                live++;
            } else {
                out.push_back({false, 0, std::uint32_t(rng() % std::uint32_t(live))});
                live--;
            }
        }
        while (live > 0) out.push_back({false, 0, std::uint32_t(--live)});
        return out;
    }();
    return seq;
}

// The game-like trace: the sizes in allocation order (one in 250 is 1 to 64
// KiB, the rest 16 to 64 bytes), and the order in which they are freed.
struct GameTrace {
    std::vector<std::uint32_t> sizes;
    std::vector<std::uint32_t> freeOrder;
};

const GameTrace& gameTrace() {
    static const GameTrace trace = [] {
        GameTrace t;
        std::mt19937 rng(67890);
        std::uniform_int_distribution<std::uint32_t> small(16, 64), large(1024, 65536);
        for (int i = 0; i < kGameBlocks; i++) t.sizes.push_back(rng() % 250 == 0 ? large(rng) : small(rng));
        for (std::uint32_t i = 0; i < kGameBlocks; i++) t.freeOrder.push_back(i);
        std::shuffle(t.freeOrder.begin(), t.freeOrder.end(), rng);
        return t;
    }();
    return trace;
}

template <class Alloc, class Free>
void runRandom(benchmark::State& state, Alloc alloc, Free release) {
    const auto& seq = randomSteps();
    std::vector<void*> live;
    live.reserve(kMaxLive);
    for (auto _ : state) {
        for (const Step& s : seq) {
            if (s.alloc) {
                void* p = alloc(s.size);
                benchmark::DoNotOptimize(p);
                live.push_back(p);
            } else {
                std::swap(live[s.index], live.back());
                release(live.back());
                live.pop_back();
            }
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(seq.size()));
}

// Allocates the game-like blocks, then frees them with `releaseAll`.
template <class Alloc, class ReleaseAll>
void runGame(benchmark::State& state, Alloc alloc, ReleaseAll releaseAll) {
    const GameTrace& t = gameTrace();
    std::vector<void*> blocks(t.sizes.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < t.sizes.size(); i++) {
            blocks[i] = alloc(t.sizes[i]);
            benchmark::DoNotOptimize(blocks[i]);
        }
        releaseAll(blocks, t.freeOrder);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(t.sizes.size()) * 2);
}

template <class Free>
auto oneByOne(Free release) {
    return [release](std::vector<void*>& blocks, const std::vector<std::uint32_t>& order) {
        for (std::uint32_t i : order) release(blocks[i]);
    };
}

QKRExpHeap* benchHeap() {
    static QKRExpHeap* heap = zbbench::arenaHeap(64u << 20, 48u << 20);
    return heap;
}

void checkHeap(benchmark::State& state, QKRExpHeap* heap) {
    if (!heap->check() || heap->getUsedListHead()) zbbench::fail_check(state, "heap check failed");
}

auto heapAlloc(QKRExpHeap* heap) {
    return [heap](std::uint32_t size) { return heap->alloc(size, kAlignment); };
}
void* mallocAligned(std::uint32_t size) {
    // glibc's malloc gives 16-byte alignment already; aligned_alloc would
    // only add its own overhead.
    return std::malloc(size);
}

void BM_Random_QKRExpHeap(benchmark::State& state) {
    QKRExpHeap* heap = benchHeap();
    runRandom(state, heapAlloc(heap), [heap](void* p) { heap->free(p); });
    checkHeap(state, heap);
}

void BM_Random_Malloc(benchmark::State& state) {
    benchHeap(); // same thread state as the heap run
    runRandom(state, mallocAligned, [](void* p) { std::free(p); });
}

void BM_Game_QKRExpHeap(benchmark::State& state) {
    QKRExpHeap* heap = benchHeap();
    runGame(state, heapAlloc(heap), oneByOne([heap](void* p) { heap->free(p); }));
    checkHeap(state, heap);
}

void BM_Game_Malloc(benchmark::State& state) {
    benchHeap();
    runGame(state, mallocAligned, oneByOne([](void* p) { std::free(p); }));
}

void BM_GameFreeAll_QKRExpHeap(benchmark::State& state) {
    QKRExpHeap* heap = benchHeap();
    runGame(state, heapAlloc(heap),
            [heap](std::vector<void*>&, const std::vector<std::uint32_t>&) { heap->freeAll(); });
    checkHeap(state, heap);
}

BENCHMARK(BM_Random_QKRExpHeap)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_Random_Malloc)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_Game_QKRExpHeap)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_Game_Malloc)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);
BENCHMARK(BM_GameFreeAll_QKRExpHeap)->Repetitions(zbbench::repetitions(kRepetitions))->ReportAggregatesOnly(true);

std::vector<zbbench::Ratio> ratios() {
    return {
        {"random trace, alignment 16, against glibc malloc", "BM_Random_QKRExpHeap", "BM_Random_Malloc", 1.5},
        {"game-like trace freed one by one against glibc malloc", "BM_Game_QKRExpHeap", "BM_Game_Malloc", 1.5},
        {"game-like trace emptied with freeAll against glibc freeing one by one", "BM_GameFreeAll_QKRExpHeap",
         "BM_Game_Malloc", 1.0},
    };
}

} // namespace

int main(int argc, char** argv) { return zbbench::run_and_print_ratios(argc, argv, ratios); }
