// The host's retrace wait on a clock that moves only by the time slept, and
// without a window: a wait for the next retrace ends at once, and frames
// paced by it run back to back. The retrace state goes back to the start;
// in a child, call it before the framework starts.
#pragma once

#include <cstdint>

#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_vi.h"

namespace zbtest {

inline void useFakeRetraceClock() {
    // A read moves on a little so that a wait re-reading the clock ends; a
    // sleep by the time asked for.
    static std::int64_t nanos = 1000000000;
    pc_vi_reset_state();
    pc_vi_set_main_thread_here();
    pc_host_seams seams = pc_host_default_seams();
    seams.now_ns = [] { return nanos += 1000; };
    seams.sleep_until_ns = [](std::int64_t when) {
        if (when > nanos) nanos = when;
    };
    seams.gl_window_current = [] { return false; };
    pc_host_set_seams(&seams);
}

} // namespace zbtest
