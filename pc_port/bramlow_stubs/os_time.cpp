/*
 * Derives console time from the host's steady clock, counted from an origin that can be reset, and
 * keeps a small random generator beside it. The tick is the low half of the time, and it also
 * serves as the start seed when the environment sets none.
 */
#include "pc_port/bramlow_stubs/os_time.h"

#include <atomic>
#include <chrono>
#include <cstring>

#include "pc_port/bramlow_stubs/env_switch.h"

uint32_t pc_os_bus_clock = kPcOsBusClock;
uint32_t pc_os_core_clock = kPcOsCoreClock;

namespace {

int64_t monotonic_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<int64_t> g_origin_ns{monotonic_ns()};
std::atomic<uint32_t> g_seed{1};

} // namespace

void pc_os_reset_time_origin() { g_origin_ns.store(monotonic_ns()); }

uint64_t pc_os_get_time() {
    int64_t us = (monotonic_ns() - g_origin_ns.load(std::memory_order_relaxed)) / 1000;
    if (us < 0) us = 0; // a reader racing a new origin
    // 40.5 ticks per microsecond, fraction dropped: 3 us give 121.
    return static_cast<uint64_t>(static_cast<double>(us) * 40.5);
}

// Wraps after about 106 seconds, so compare ticks by unsigned difference.
uint32_t pc_os_get_tick() { return static_cast<uint32_t>(pc_os_get_time()); }

void pc_os_ticks_to_calendar(uint64_t, pc_os_calendar_time* calendar) {
    if (calendar) std::memset(calendar, 0, sizeof *calendar);
}

int pc_rand() {
    uint32_t seed = g_seed.load(std::memory_order_relaxed) * 1103515245u + 12345u;
    g_seed.store(seed, std::memory_order_relaxed);
    // Results span 0 to 32767; seed 1 yields 16838 first.
    return static_cast<int>((seed >> 16) & 0x7fff);
}

void pc_srand(uint32_t seed) { g_seed.store(seed, std::memory_order_relaxed); }

uint32_t pc_os_start_seed() {
    static constinit PcEnvValue test_seed("ZIBBET_TEST_SEED");
    return test_seed.set() ? static_cast<uint32_t>(test_seed.integer(0)) : pc_os_get_tick();
}
