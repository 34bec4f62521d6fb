// The loader thread's round trip for a command that does nothing (send, then
// a blocking sync) against its peer, a plain thread woken through a condition
// variable that hands the same empty job back. The round trip is held at
// most twice the peer's.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "Delegate.h"
#include "DvdThread.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/support/bench_ratios.h"

namespace {

// A job of no work but its count: each round trip ran it on the loader.
struct Nothing {
    void work() { ++runs; }
    long long runs = 0;
};

// The loader's stack and records come from a heap; one root for the run.
void makeRootOnce() {
    static bool made = false;
    if (made) return;
    made = true;
    constexpr std::uint32_t kArena = 16u << 20;
    void* arena = std::aligned_alloc(32, kArena);
    pc_os_set_arena_lo(arena);
    pc_os_set_arena_hi(static_cast<char*>(arena) + kArena);
    QKRExpHeap::createRoot(false)->becomeCurrentHeap();
}

void BM_LoaderRoundTrip(benchmark::State& state) {
    makeRootOnce();
    static DvdThread* thread = new DvdThread(0x8000, 16, 29);
    Nothing nothing;
    Delegate<Nothing> job(&nothing, &Nothing::work);
    DvdThreadCommand command;
    for (auto _ : state) {
        command.setDelegate(&job);
        thread->sendCommand(&command);
        thread->sync(&command, false);
    }
    zbbench::require_work(state, "jobs_run_a_trip", double(nothing.runs) / double(state.iterations()), 1.0);
}
BENCHMARK(BM_LoaderRoundTrip)->UseRealTime()->Repetitions(zbbench::repetitions(5));

// The peer: one worker, one job slot, one condition variable each way.
void BM_ThreadConditionHandOff(benchmark::State& state) {
    std::mutex m;
    std::condition_variable toWorker, toMain;
    bool pending = false, done = false, quit = false;
    Nothing nothing;
    std::thread worker([&] {
        std::unique_lock lock(m);
        for (;;) {
            toWorker.wait(lock, [&] { return pending || quit; });
            if (quit) return;
            pending = false;
            nothing.work();
            done = true;
            toMain.notify_one();
        }
    });
    for (auto _ : state) {
        std::unique_lock lock(m);
        pending = true;
        done = false;
        toWorker.notify_one();
        toMain.wait(lock, [&] { return done; });
    }
    {
        std::lock_guard lock(m);
        quit = true;
    }
    toWorker.notify_one();
    worker.join();
}
BENCHMARK(BM_ThreadConditionHandOff)->UseRealTime()->Repetitions(zbbench::repetitions(5));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"loader round trip against a thread and condition-variable hand-off", "BM_LoaderRoundTrip/real_time",
             "BM_ThreadConditionHandOff/real_time", 2.0},
        };
    });
}
