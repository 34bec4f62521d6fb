// Fake of include/hooks/vr_view.h: the headset music gain the test sets.
#pragma once

namespace zbtest::fake::sysVTU {

struct VrView {
    float musicGain = 1.0f;
};
VrView& vrView();

} // namespace zbtest::fake::sysVTU
