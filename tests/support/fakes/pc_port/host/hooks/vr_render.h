// Fake of pc_port/host/hooks/vr_render.h.
#pragma once

#include <vector>

namespace zbtest::fake::host {

struct VrRender {
    bool mirror_swap_due = true;        // bw_render_mirror_swap_due's answer
    std::vector<double> mirror_swap_ms; // every bw_render_mirror_after_swap
};
VrRender& vr_render();

} // namespace zbtest::fake::host
