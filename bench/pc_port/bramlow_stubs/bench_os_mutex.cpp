// Guest mutex lock and unlock with a well-filled registry, against a plain
// uncontended recursive host mutex.
#include <mutex>

#include <benchmark/benchmark.h>

#include "pc_port/bramlow_stubs/os_mutex.h"

namespace {

constexpr int kRecords = 4000;
pc_os_mutex_record g_records[kRecords];

void register_all() {
    static bool done = false;
    if (done) return;
    for (auto& m : g_records) pc_os_init_mutex(&m);
    done = true;
}

void BM_RecursiveMutexLockUnlock(benchmark::State& state) {
    static std::recursive_mutex m;
    for (auto _ : state) {
        m.lock();
        m.unlock();
    }
}
BENCHMARK(BM_RecursiveMutexLockUnlock);

// The last of 4000 registered records, locked and unlocked again and again
// (a heap's mutex around its allocations).
void BM_GuestMutexLockUnlock(benchmark::State& state) {
    register_all();
    pc_os_mutex_record* m = &g_records[kRecords - 1];
    for (auto _ : state) {
        pc_os_lock_mutex(m);
        pc_os_unlock_mutex(m);
    }
}
BENCHMARK(BM_GuestMutexLockUnlock);

// Every one of the 4000 records in turn.
void BM_GuestMutexLockUnlockAcrossRecords(benchmark::State& state) {
    register_all();
    int i = 0;
    for (auto _ : state) {
        pc_os_lock_mutex(&g_records[i]);
        pc_os_unlock_mutex(&g_records[i]);
        if (++i == kRecords) i = 0;
    }
}
BENCHMARK(BM_GuestMutexLockUnlockAcrossRecords);

void BM_RecursiveMutexLockUnlockAcross4000(benchmark::State& state) {
    static std::recursive_mutex m[kRecords];
    int i = 0;
    for (auto _ : state) {
        m[i].lock();
        m[i].unlock();
        if (++i == kRecords) i = 0;
    }
}
BENCHMARK(BM_RecursiveMutexLockUnlockAcross4000);

} // namespace
