// Shared set-up of the utility library's tests: the 2D views and boxes of the
// consoles are recorded by fakes of the 2D hooks (q2d_fake.cpp), graphics
// calls by the recording fake of tests/support/gx_recorder.h, and retraces run
// through the host's retrace wait on a fake clock.
#pragma once

#include <cstdint>
#include <vector>

#include "pc_port/gx/gx.h"

namespace quttest {

struct OrthoCall {
    float x, y, width, height, nearZ, farZ;
};
struct BoxCall {
    float x, y, width, height;
    GXColor color;
};

struct TwoDRecord {
    std::vector<OrthoCall> ortho;
    std::vector<BoxCall> boxes;
};

TwoDRecord& twoD();

// The retrace wait on a fake clock that never sleeps, without a window; the
// host's state back to the start.
void useFakeRetraces();

} // namespace quttest
