/*
 * Keeps two clocks and a random number generator. The OS clock turns host monotonic time since a
 * resettable origin into console ticks. The play clock either follows it or counts only the frame
 * time fed to it, a choice made at the first question and then kept. Shared values are atomics, so
 * any thread may read them without a lock.
 */
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"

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

constexpr uint64_t kTicksPerSecond = kPcOsBusClock / 4;
constexpr uint64_t kTicksPerMilli = kTicksPerSecond / 1000;

// The play clock's state: how it goes (unread until the first question,
// then by frames or by the OS tick) and the game time of the frames shown.
struct PlayClock {
    static constexpr int kUnread = -1;
    std::atomic<int> byFrames{kUnread};
    std::atomic<uint64_t> frameTicks{0};
};
PlayClock g_play;

// Written as a negated comparison so that a NaN counts as unpaced too, along with zero and
// negative rates.
bool unpacedRun() {
    static constinit PcEnvValue fps("ZIBBET_FPS");
    return fps.set() && !(fps.number(0.0) > 0.0);
}

} // namespace

void pc_os_reset_time_origin() { g_origin_ns.store(monotonic_ns()); }

uint64_t pc_os_get_time() {
    int64_t us = (monotonic_ns() - g_origin_ns.load(std::memory_order_relaxed)) / 1000;
    if (us < 0) us = 0; // a reader racing a new origin
    // 40.5 ticks per microsecond, so 2 microseconds give 81 ticks.
    return static_cast<uint64_t>(static_cast<double>(us) * 40.5);
}

// Keeps the low 32 bits, which wrap after about 106 seconds; compare ticks by unsigned difference.
uint32_t pc_os_get_tick() { return static_cast<uint32_t>(pc_os_get_time()); }

bool pc_os_play_clock_by_frames() {
    int known = g_play.byFrames.load(std::memory_order_acquire);
    if (known == PlayClock::kUnread) {
        int unread = PlayClock::kUnread;
        // Threads asking first at the same time may both get here, but one exchange wins; the
        // reload makes them all return the winner's choice.
        g_play.byFrames.compare_exchange_strong(unread, unpacedRun() ? 1 : 0, std::memory_order_acq_rel);
        known = g_play.byFrames.load(std::memory_order_acquire);
    }
    return known == 1;
}

uint64_t pc_os_play_time() {
    return pc_os_play_clock_by_frames() ? g_play.frameTicks.load(std::memory_order_relaxed) : pc_os_get_time();
}

uint32_t pc_os_play_millis() {
    const uint32_t ms = static_cast<uint32_t>(pc_os_play_time() / kTicksPerMilli);
    // Zero is never returned, neither at the start nor when the 32-bit count wraps after about
    // 49.7 days.
    return ms == 0 ? 1 : ms;
}

uint64_t pc_os_play_millis64() {
    const uint64_t ms = pc_os_play_time() / kTicksPerMilli;
    return ms == 0 ? 1 : ms;
}

int64_t pc_os_play_nanos() { return static_cast<int64_t>(double(pc_os_play_time()) / 40.5 * 1000.0); }

void pc_os_advance_play_clock(float seconds) {
    // Also turns away NaN, which a plain test for zero or less would let through.
    if (!(seconds > 0.0f)) return;
    // Adding 0.5 rounds to the nearest tick. The total grows in either mode but is read only when
    // the clock goes by frames.
    g_play.frameTicks.fetch_add(static_cast<uint64_t>(double(seconds) * double(kTicksPerSecond) + 0.5),
                                std::memory_order_relaxed);
}

void pc_os_set_play_clock_for_tests(bool byFrames) {
    g_play.byFrames.store(byFrames ? 1 : 0, std::memory_order_release);
    g_play.frameTicks.store(0, std::memory_order_relaxed);
}

void pc_os_ticks_to_calendar(uint64_t, pc_os_calendar_time* calendar) {
    if (calendar) std::memset(calendar, 0, sizeof *calendar);
}

int pc_rand() {
    // Unsigned arithmetic wraps modulo 2^32 by design. From seed 1 the next seed is 1103527590,
    // and its bits 16 to 30 give 16838.
    uint32_t seed = g_seed.load(std::memory_order_relaxed) * 1103515245u + 12345u;
    g_seed.store(seed, std::memory_order_relaxed);
    return static_cast<int>((seed >> 16) & 0x7fff);
}

void pc_srand(uint32_t seed) { g_seed.store(seed, std::memory_order_relaxed); }

uint32_t pc_os_start_seed() {
    static constinit PcEnvValue test_seed("ZIBBET_TEST_SEED");
    // Only returns a seed; pc_rand is unaffected until it is passed to pc_srand.
    return test_seed.set() ? static_cast<uint32_t>(test_seed.integer(0)) : pc_os_get_tick();
}
