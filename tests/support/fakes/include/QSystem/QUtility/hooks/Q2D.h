// Fake of include/QSystem/QUtility/hooks/Q2D.h: the 2D views and boxes asked
// for, in order.
#pragma once

#include <vector>

#include "pc_port/gx/gx.h"

namespace zbtest::fake::QUtility {

struct OrthoCall {
    float x, y, width, height, nearZ, farZ;
};
struct BoxCall {
    float x, y, width, height;
    GXColor color;
};
struct TwoD {
    std::vector<OrthoCall> ortho;
    std::vector<BoxCall> boxes;
};
TwoD& twoD();

} // namespace zbtest::fake::QUtility
