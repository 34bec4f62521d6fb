// Fake of include/hooks/vr.h.
#pragma once

namespace zbtest::fake::sysVTU {

struct Vr {
    bool active = false; // bw_vr_active's answer
    int ticks = 0;
};
Vr& vr();

} // namespace zbtest::fake::sysVTU
