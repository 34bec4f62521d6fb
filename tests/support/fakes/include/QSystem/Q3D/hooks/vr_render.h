// Fake of include/QSystem/Q3D/hooks/vr_render.h: the VR renderer's answers
// as the 3D library's tests set them, and what it was told.
#pragma once

class Q3DModel;

namespace zbtest::fake::q3d {

struct VrRender {
    bool world_pass = false;
    bool perf_b_frame = false;
    const Q3DModel* player_model = nullptr;
    bool begin_shadow = false;
    const Q3DModel* light_column_model = nullptr;
    int shadow_begins = 0;
    int shadow_ends = 0;
    int fade_on = 0;
    int fade_off = 0;
};
VrRender& vr_render();

} // namespace zbtest::fake::q3d
