// Shared set-up of the utility library's tests: graphics calls go to the
// recording fake of tests/support/gx_recorder.h, the 2D views and boxes of
// the consoles to the hook fake of tests/support/fakes (twoD()), and retraces
// run through the host's retrace wait on a fake clock.
#pragma once

#include "tests/support/fakes/include/QSystem/QUtility/hooks/Q2D.h"

namespace quttest {

using zbtest::fake::QUtility::twoD;

// The retrace wait on a fake clock that never sleeps, without a window; the
// host's state and every fake record back to the start.
void useFakeRetraces();

} // namespace quttest
