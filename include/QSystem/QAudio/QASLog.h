// The audio library's trace: lines start with "[qaudio] " and go to standard
// error only while ZIBBET_AUDIO_LOG is set; each kind stops after its limit.
#pragma once

#include <atomic>
#include <cstdint>

namespace QASLog {

bool on();

// One kind of trace line with its own limit of lines per run.
class Budget {
public:
    constexpr explicit Budget(uint32_t limit) : mLimit(limit) {}
    // True while the trace is on and the kind has lines left; takes one.
    bool take();

private:
    uint32_t mLimit;
    std::atomic<uint32_t> mUsed{0};
};

// Lines about broken data, printed whether the trace is on or not, up to a
// limit per run so that a stream of bad data cannot flood the log.
class Limit {
public:
    constexpr explicit Limit(uint32_t limit) : mLimit(limit) {}
    bool take() { return mUsed.fetch_add(1, std::memory_order_relaxed) < mLimit; }

private:
    uint32_t mLimit;
    std::atomic<uint32_t> mUsed{0};
};

} // namespace QASLog
