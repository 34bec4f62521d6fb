// Fakes of the 2D hooks and the fake retrace set-up of qut_test.h.
#include <cstdint>

#include "QSystem/QUtility/hooks/Q2D.h"
#include "pc_port/bramlow_stubs/host_heap_flag.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_vi.h"
#include "tests/src/QSystem/QUtility/qut_test.h"
#include "tests/support/host_fakes.h"

namespace quttest {

// The record is built on first use and shared by the hooks below. It keeps growing until a test
// assigns it an empty one.
TwoDRecord& twoD() {
    static TwoDRecord r;
    return r;
}

namespace {
// Not put back by useFakeRetraces, so fake time only moves forward across tests.
std::int64_t g_now = 1000000000;
}

void useFakeRetraces() {
    zbtest::reset_host_fakes();
    pc_vi_reset_state();
    pc_vi_set_main_thread_here();
    pc_host_seams s = pc_host_default_seams();
    // Each reading advances 1000 ns, so a loop polling the clock still makes progress.
    s.now_ns = [] { return g_now += 1000; };
    s.sleep_until_ns = [](std::int64_t when) {
        // A sleep jumps straight to its wake time; a time already past changes nothing.
        if (when > g_now) g_now = when;
    };
    s.gl_window_current = [] { return false; };
    pc_host_set_seams(&s);
}

} // namespace quttest

void Q2DSetOrthoPort(float x, float y, float width, float height, float nearZ, float farZ) {
    PcHostHeapScope host;
    quttest::twoD().ortho.push_back({x, y, width, height, nearZ, farZ});
}

void Q2DFillBox(float x, float y, float width, float height, GXColor color) {
    PcHostHeapScope host;
    quttest::twoD().boxes.push_back({x, y, width, height, color});
}
