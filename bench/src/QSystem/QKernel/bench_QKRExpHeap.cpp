// Random allocation and freeing on an expanding heap against the C heap, with
// the same sequence of requests: sizes of 16 to 4096 bytes, at most 2000
// blocks alive at once.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "pc_port/bramlow_stubs/os_arena.h"

namespace {

constexpr int kMaxLive = 2000;
constexpr int kSteps = 1 << 16;

struct Step {
    bool alloc;
    std::uint32_t size;  // for an allocation
    std::uint32_t index; // for a free: which live block
};

// One fixed sequence: allocate while below the limit (more often when few
// blocks live), free a random live block otherwise; it ends with nothing live.
const std::vector<Step>& steps() {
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

template <class Alloc, class Free>
void runSequence(benchmark::State& state, Alloc alloc, Free release) {
    const auto& seq = steps();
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

QKRExpHeap* benchHeap() {
    static QKRExpHeap* heap = [] {
        // The benchmark library's own allocations stay on the C heap.
        QKRHeap::setThreadUsesMalloc(true);
        constexpr std::uint32_t kArena = 64u << 20;
        void* arena = std::aligned_alloc(32, kArena);
        pc_os_set_arena_lo(arena);
        pc_os_set_arena_hi(static_cast<char*>(arena) + kArena);
        QKRExpHeap* root = QKRExpHeap::createRoot(false);
        return QKRExpHeap::create(48u << 20, root, false);
    }();
    return heap;
}

void BM_QKRExpHeap(benchmark::State& state) {
    QKRExpHeap* heap = benchHeap();
    runSequence(
        state, [heap](std::uint32_t size) { return heap->alloc(size, 0); }, [heap](void* p) { heap->free(p); });
    if (!heap->check()) state.SkipWithError("heap check failed");
}

void BM_Malloc(benchmark::State& state) {
    benchHeap(); // same thread state as the heap run
    runSequence(
        state, [](std::uint32_t size) { return std::malloc(size); }, [](void* p) { std::free(p); });
}

BENCHMARK(BM_QKRExpHeap);
BENCHMARK(BM_Malloc);

} // namespace
