// Fake of pc_port/present/hooks/vr_render.h: the VR renderer as the
// presentation's tests set it (eye framebuffers, flags, the shadow), and what
// the presentation handed it (the frame records, the calls).
#pragma once

#include <vector>

#include "pc_port/present/hooks/vr_render.h"

namespace zbtest::fake::present {

struct VrRender {
    bool eye_pass_active = false;
    bool stereo_world_drawn = false;
    bool stereo_program_available = false;
    PcVrEyeTargets eyes;
    int32_t eye_w = 1600, eye_h = 900;
    int32_t flat_w = 1600, flat_h = 900;
    bool coop_target_bound = false;
    bool shadow_test = false;
    int shadow_test_mask = 0; // bit i: switch i on (beside shadow_test, which turns every one on)
    bool section_profile_on = false;
    PcVrSectionFrame section_frame;
    bool warmup_wanted = false;
    PcVrPlayerShadow shadow;
    float present_value = 0.0f;
    bool restored_frame = false;
    // What the renderer does with GL while it presents (the real one draws
    // with programs of its own and leaves none current); nothing when unset.
    void (*on_present)() = nullptr;
    // What was asked.
    std::vector<PresentRequest> records;
    int coop_unbinds = 0;
    int coop_frame_end_checks = 0;
    int world_pass_ends = 0;
    std::vector<int> profile_marks;
    int frame_flag_clears = 0;
};
VrRender& vr_render();

} // namespace zbtest::fake::present
