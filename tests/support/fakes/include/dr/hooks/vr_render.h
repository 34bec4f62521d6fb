// Fake of include/dr/hooks/vr_render.h: whether the headset takes a name
// screen's black, and the amounts it was handed.
#pragma once

#include <vector>

namespace zbtest::fake::dr {

struct NameBlack {
    bool takes = false;
    std::vector<float> amounts;
};
NameBlack& nameBlack();

} // namespace zbtest::fake::dr
