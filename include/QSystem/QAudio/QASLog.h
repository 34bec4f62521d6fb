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

} // namespace QASLog
