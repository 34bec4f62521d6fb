#include "tests/src/QSystem/QUtility/qut_test.h"

#include <cstdint>

#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_vi.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"

namespace quttest {

namespace {
std::int64_t g_now = 1000000000;
}

void useFakeRetraces() {
    zbtest::fake::reset_all();
    pc_vi_reset_state();
    pc_vi_set_main_thread_here();
    pc_host_seams s = pc_host_default_seams();
    s.now_ns = [] { return g_now += 1000; };
    s.sleep_until_ns = [](std::int64_t when) {
        if (when > g_now) g_now = when;
    };
    s.gl_window_current = [] { return false; };
    pc_host_set_seams(&s);
}

pc_pad_status g_nextPads[PC_PAD_CHANNELS];

void InjectedPads::SetUp() {
    zbtest::fake::reset_all();
    QUTGamePad::resetClassState();
    for (auto& s : g_nextPads) s = pc_pad_status{};
    zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) {
        for (int i = 0; i < PC_PAD_CHANNELS; ++i) status[i] = g_nextPads[i];
    };
}

void InjectedPads::TearDown() { zbtest::fake::reset_all(); }

} // namespace quttest
