// Fake of include/hooks/vr_controls.h: the headset rate a test gives the
// frame timing (0, no headset), and the VR pacing's answer with the periods
// it was asked about.
#pragma once

#include <vector>

namespace zbtest::fake::sysVTU {

struct Headset {
    float hz = 0.0f;      // bw_play_headset_hz's answer
    bool repeats = false; // bw_play_skip_update's answer
    std::vector<double> skipPeriods;
};
Headset& headset();

} // namespace zbtest::fake::sysVTU
