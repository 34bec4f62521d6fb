// How long one per-frame function takes per call, reported once on standard
// output at its 300th call so that its cost can be read in a log.
#pragma once

#include <cstdint>

// One record per timed function, with static storage.
struct ScopeTimerStats {
    static constexpr int kReportCall = 300;

    const char* name;
    int32_t calls = 0;
    double totalMicros = 0.0;
    double maxMicros = 0.0;
    uint8_t reported = 0;

    // Back to zero but for the name.
    void resetForTest();
    // The next call ends with the report: only it needs counts that the
    // timed function would otherwise not take.
    bool reportsAtNextCall() const { return reported == 0 && calls + 1 >= kReportCall; }
};

// Lives on the timed function's stack for one call. The function sets both
// counts to 0 before it makes the guard and may change them while it runs;
// the guard reads them when the call ends (by return or by exception).
class ScopeTimer {
public:
    ScopeTimer(ScopeTimerStats* stats, const int32_t& first, const int32_t& second);
    ~ScopeTimer();
    ScopeTimer(const ScopeTimer&) = delete;
    ScopeTimer& operator=(const ScopeTimer&) = delete;

private:
    ScopeTimerStats* mStats;
    const int32_t& mFirst;  // reported as "lockables"
    const int32_t& mSecond; // reported as "near enough to look at closely"
    int64_t mStartNanos;
};

// The captain's two Quick Throw functions timed while the throw is held.
extern ScopeTimerStats quickThrowLaserPartsStats;
extern ScopeTimerStats quickThrowArcAssistStats;
