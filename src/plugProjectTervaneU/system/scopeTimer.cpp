/*
 * Measures how long a scope takes and adds the time to a statistics object that outlives it. A
 * timer notes the clock when built and, when destroyed, adds the elapsed microseconds to its
 * total, maximum and call count. The report is one printed line, written at the call that reaches
 * kReportCall and not again after that.
 */
#include "Game/ScopeTimer.h"

#include <chrono>
#include <cstdio>

namespace {

// The steady clock does not jump when the system's time is set, so the difference of two readings
// is a true duration.
int64_t monotonicNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ScopeTimerStats quickThrowLaserPartsStats{"Quick Throw's laser part test (per frame while held)"};
ScopeTimerStats quickThrowArcAssistStats{"Quick Throw's arc assist (per frame while held)"};

// Only the name survives; the counters start over, and the line can be printed once more.
void ScopeTimerStats::resetForTest() { *this = ScopeTimerStats{name}; }

ScopeTimer::ScopeTimer(ScopeTimerStats* stats, const int32_t& first, const int32_t& second)
    : mStats(stats), mFirst(first), mSecond(second), mStartNanos(monotonicNanos()) {}

ScopeTimer::~ScopeTimer() {
    // Null statistics turn the timer off.
    if (!mStats) return;
    const int32_t first = mFirst;
    const int32_t second = mSecond;
    const double elapsed = double(monotonicNanos() - mStartNanos) / 1000.0;
    mStats->totalMicros += elapsed;
    if (elapsed > mStats->maxMicros) mStats->maxMicros = elapsed;
    mStats->calls++;
    if (mStats->reported == 1 || mStats->calls < ScopeTimerStats::kReportCall) return;
    mStats->reported = 1;
    std::printf(
        "[Brimwater] %s: %d calls, avg %.1f us, max %.1f us (%d lockables; %d near enough to look at closely, "
        "the last time)\n",
        mStats->name, int(mStats->calls), mStats->totalMicros / mStats->calls, mStats->maxMicros, int(first),
        int(second));
    std::fflush(stdout);
}
