// Fake of pc_port/host/hooks/vr_controls.h. The pad fill is whatever the test
// sets (none: the pads stay as they are).
#pragma once

#include <functional>
#include <string>

#include "pc_port/host/pc_pad.h"

namespace zbtest::fake::host {

struct VrControls {
    bool vr_on = false;    // bw_play_vr_on's answer
    bool vr_glyph = false; // whether bw_play_glyph_text names a control
    std::string vr_glyph_text;
    std::function<void(pc_pad_status*)> vr_fill_pad;
};
VrControls& vr_controls();

} // namespace zbtest::fake::host
