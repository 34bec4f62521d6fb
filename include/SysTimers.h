// Named timers that bracket the frame loop's drawing, updating and sound
// work. On this host they time nothing: the frame count is all they keep.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "QSystem/QKernel/QKRDisposer.h"

class TimerInf : public QKRDisposer {
public:
    static constexpr std::uint8_t kOff = 1u << 0;

    TimerInf() = default;
    // A timer that goes away is switched off first.
    ~TimerInf() override { flags |= kOff; }

    const char* name = "noname";
    std::uint8_t flags = kOff;
};

class SysTimers : public CNode {
public:
    static constexpr int kTimerCount = 64;

    SysTimers();
    // The timers live as long as the system object: destroying them stops.
    ~SysTimers() override;
    SysTimers(const SysTimers&) = delete;
    SysTimers& operator=(const SysTimers&) = delete;

    // Once per display frame of a section's main loop.
    void newFrame() { frameCount += 1; }
    void startTimer(const char* name, bool flag);
    void stopTimer(const char* name);

    std::int32_t frameCount = -1;
    std::int32_t timerCount = kTimerCount;
    TimerInf timers[kTimerCount];
};
