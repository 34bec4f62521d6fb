// What the presentation asks of the VR renderer, until the renderer draws for
// a headset: no eye pass, no stereo world, no eye targets, no co-op target,
// no warm-up wanted; a headset frame handed over is not shown anywhere.
#include "pc_port/present/hooks/vr_render.h"

bool bw_render_eye_pass_active() { return false; }
bool bw_render_stereo_world_drawn() { return false; }
bool bw_render_stereo_program_available() { return false; }
void bw_render_eye_targets(PcVrEyeTargets* out) {
    if (out) *out = PcVrEyeTargets{};
}
void bw_render_eye_size(int32_t* width, int32_t* height) {
    if (width) *width = 1600;
    if (height) *height = 900;
}
bool bw_render_coop_target_bound() { return false; }
void bw_render_coop_unbind() {}
void bw_render_end_world_pass() {}
bool bw_render_shadow_test(int /*which*/) { return false; }
void bw_render_present(const PcVrPresentRecord* /*record*/) {}
void bw_render_profile_mark(int /*section*/) {}
bool bw_render_section_profile_on() { return false; }
void bw_render_section_frame(PcVrSectionFrame* out) { *out = PcVrSectionFrame{}; }
bool bw_render_warmup_wanted() { return false; }
void bw_render_player_shadow(PcVrPlayerShadow* out) {
    if (out) *out = PcVrPlayerShadow{};
}
float bw_render_present_value() { return 0.0f; }
void bw_render_set_restored_frame(bool /*on*/) {}
void bw_render_clear_frame_flags() {}
