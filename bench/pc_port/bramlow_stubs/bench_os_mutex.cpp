// Guest mutex lock and unlock with a well-filled registry, against a plain
// uncontended recursive host mutex. A second thread stays alive, idle, for
// the whole run, as in the game: in a process of one thread the C library's
// mutex leaves out its atomic instructions, and the game never runs as one.
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "pc_port/bramlow_stubs/os/os_mutex.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kRecords = 4000;
pc_os_mutex_record g_records[kRecords];

void register_all() {
    static bool done = false;
    if (done) return;
    for (auto& m : g_records) pc_os_init_mutex(&m);
    done = true;
}

// Each lock taken shows in its record as a lock depth of one while it is
// held: a lock that took nothing (an unregistered record, a full registry)
// leaves the depth at zero.
void requireLocksTaken(benchmark::State& state, double depths) {
    zbbench::require_work(state, "locks_taken", depths / double(state.iterations()), 1.0);
}

void BM_RecursiveMutexLockUnlock(benchmark::State& state) {
    static std::recursive_mutex m;
    for (auto _ : state) {
        m.lock();
        m.unlock();
    }
}
BENCHMARK(BM_RecursiveMutexLockUnlock)->Repetitions(zbbench::repetitions(9));

// The last of 4000 registered records, locked and unlocked again and again
// (a heap's mutex around its allocations).
void BM_GuestMutexLockUnlock(benchmark::State& state) {
    register_all();
    pc_os_mutex_record* m = &g_records[kRecords - 1];
    double taken = 0;
    for (auto _ : state) {
        pc_os_lock_mutex(m);
        taken += m->count;
        pc_os_unlock_mutex(m);
    }
    requireLocksTaken(state, taken);
}
BENCHMARK(BM_GuestMutexLockUnlock)->Repetitions(zbbench::repetitions(9));

// Every one of the 4000 records in turn.
void BM_GuestMutexLockUnlockAcrossRecords(benchmark::State& state) {
    register_all();
    int i = 0;
    double taken = 0;
    for (auto _ : state) {
        pc_os_lock_mutex(&g_records[i]);
        taken += g_records[i].count;
        pc_os_unlock_mutex(&g_records[i]);
        if (++i == kRecords) i = 0;
    }
    requireLocksTaken(state, taken);
}
BENCHMARK(BM_GuestMutexLockUnlockAcrossRecords)->Repetitions(zbbench::repetitions(9));

void BM_RecursiveMutexLockUnlockAcross4000(benchmark::State& state) {
    static std::recursive_mutex m[kRecords];
    int i = 0;
    for (auto _ : state) {
        m[i].lock();
        m[i].unlock();
        if (++i == kRecords) i = 0;
    }
}
BENCHMARK(BM_RecursiveMutexLockUnlockAcross4000)->Repetitions(zbbench::repetitions(9));

// The idle thread: parked on a condition variable until the run is over.
class IdleThread {
public:
    IdleThread()
        : thread_([this] {
              std::unique_lock lock(m_);
              woken_.wait(lock, [this] { return done_; });
          }) {}
    ~IdleThread() {
        {
            std::lock_guard lock(m_);
            done_ = true;
        }
        woken_.notify_one();
        thread_.join();
    }

private:
    std::mutex m_;
    std::condition_variable woken_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace

int main(int argc, char** argv) {
    IdleThread idle;
    return zbbench::run_and_print_ratios(argc, argv, [] {
        return std::vector<zbbench::Ratio>{
            {"guest mutex, one record, against a recursive host mutex", "BM_GuestMutexLockUnlock",
             "BM_RecursiveMutexLockUnlock", 0},
            {"guest mutex, across 4000 records, against 4000 recursive host mutexes",
             "BM_GuestMutexLockUnlockAcrossRecords", "BM_RecursiveMutexLockUnlockAcross4000", 0},
        };
    });
}
