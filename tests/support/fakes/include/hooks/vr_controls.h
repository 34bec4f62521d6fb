// Fake of include/hooks/vr_controls.h: the headset rate a test gives the
// frame timing (0, no headset).
#pragma once

namespace zbtest::fake::sysVTU {

struct Headset {
    float hz = 0.0f; // bw_play_headset_hz's answer
};
Headset& headset();

} // namespace zbtest::fake::sysVTU
