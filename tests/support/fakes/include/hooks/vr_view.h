// Fake of include/hooks/vr_view.h: whether the headset shows the fades and
// holds the stage (the immersive-cutscene answer is the cameras' fake,
// include/SysShape/hooks), and the headset music gain the test sets.
#pragma once

namespace zbtest::fake::sysVTU {

struct VrView {
    bool headsetFades = false;
    bool headsetOffHold = false;
    float musicGain = 1.0f;
};
VrView& vrView();

} // namespace zbtest::fake::sysVTU
