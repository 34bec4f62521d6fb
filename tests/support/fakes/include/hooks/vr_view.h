// Fake of include/hooks/vr_view.h: whether the headset shows the fades (the
// immersive-cutscene answer is the cameras' fake, include/SysShape/hooks).
#pragma once

namespace zbtest::fake::sysVTU {

struct VrView {
    bool headsetFades = false;
};
VrView& vrView();

} // namespace zbtest::fake::sysVTU
