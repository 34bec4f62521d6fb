/*
 * Puts the fakes back to their start for retrace and pad tests, and feeds pad reads from one
 * shared array.
 */
#include "tests/src/QSystem/QUtility/qut_test.h"

#include <cstdint>

#include "tests/support/fake_retrace_clock.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"

namespace quttest {

void useFakeRetraces() {
    zbtest::fake::reset_all();
    zbtest::useFakeRetraceClock();
}

pc_pad_status g_nextPads[PC_PAD_CHANNELS];

void InjectedPads::SetUp() {
    zbtest::fake::reset_all();
    QUTGamePad::resetClassState();
    for (auto& s : g_nextPads) s = pc_pad_status{};
    // Installed after reset_all. The array is read at call time, so a test can change g_nextPads
    // between reads.
    zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) {
        for (int i = 0; i < PC_PAD_CHANNELS; ++i) status[i] = g_nextPads[i];
    };
}

void InjectedPads::TearDown() { zbtest::fake::reset_all(); }

} // namespace quttest
