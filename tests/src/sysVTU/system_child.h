// The system object in a forked child: the framework's start (heaps, video,
// halt screen), the system object, and a display with two frame buffers as a
// section makes one. The child checks with HCHECK and exits with the number
// of failed checks.
#pragma once

#include <cstdint>

#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "System.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/child_process.h"
#include "tests/support/fake_retrace_clock.h"

namespace systest {

inline System* startSystem(bool withDisplay = true) {
    System::initialize();
    System* s = new System();
    if (withDisplay)
        s->display = QFWDisplay::createManager(System::getRenderMode(), QKRHeap::getCurrentHeap(), 2, false);
    return s;
}

// The frame pacing of the display and of the host's retrace wait on clocks
// that move only by the time slept, without a window: a section's frames run
// back to back, each still counting as one frame of its timers, and the
// framework's start waits for no real retrace. The retrace state back to the
// start; for a child, before the system starts.
inline void useFakeFrameClocks() {
    // The display counts console time-base ticks: a read moves on a little,
    // a sleep by the time asked for.
    static std::uint64_t displayTicks = 1000000;
    constexpr double kTicksPerMicro = 40.5;
    static const QFWDisplayClock display{
        [] { return ++displayTicks; },
        [](std::uint32_t micros) { displayTicks += std::uint64_t(double(micros) * kTicksPerMicro); }};
    zbtest::useFakeRetraceClock();
    QFWDisplay::setClock(&display);
    QFWDisplay::resetPacing();
}

// Runs one case of this program in a fresh process with the report switch
// on: the switch is read once per process, and other cases have read it.
inline zbtest::ChildResult runReporting(const char* testName) {
    zbtest::ChildOptions verbose;
    verbose.env["ZIBBET_VERBOSE"] = "1";
    return zbtest::run_self(testName, verbose);
}

} // namespace systest
