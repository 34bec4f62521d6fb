// The answers of the fake of pc_port/vr/hooks/vr_render.h that a test sets.
#pragma once

#include <cstdint>

namespace zbtest::fake::vr {

struct VrRender {
    std::uint64_t world_frames_shown = 0;
};
VrRender& vr_render();

} // namespace zbtest::fake::vr
