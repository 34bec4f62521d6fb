// Shared set-up of the utility library's tests: graphics calls go to the
// recording fake of tests/support/gx_recorder.h, the 2D views and boxes of
// the consoles to the hook fake of tests/support/fakes (twoD()), and retraces
// run through the host's retrace wait on a fake clock; pad statuses are
// injected into the pad layer's reads.
#pragma once

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTGamePad.h"
#include "tests/support/fakes/include/QSystem/QUtility/hooks/Q2D.h"

namespace quttest {

using zbtest::fake::QUtility::twoD;

// The retrace wait on a fake clock that never sleeps, without a window; the
// host's state and every fake record back to the start.
void useFakeRetraces();

// What the next pc_pad_read hands out, per port.
extern pc_pad_status g_nextPads[PC_PAD_CHANNELS];

// The game pads over injected statuses: every fake, the class state and the
// statuses back to the start, and the pad layer's reads filled from
// g_nextPads.
class InjectedPads : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace quttest
