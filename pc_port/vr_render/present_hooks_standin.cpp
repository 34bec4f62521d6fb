// What the presentation asks of the VR renderer beyond the headset frame's
// end and its eye targets, until the world pass draws for a headset: no eye
// pass, no stereo world, no co-op target, no warm-up wanted.
#include "pc_port/present/hooks/vr_render.h"

bool bw_render_eye_pass_active() { return false; }
bool bw_render_stereo_world_drawn() { return false; }
bool bw_render_stereo_program_available() { return false; }
bool bw_render_coop_target_bound() { return false; }
void bw_render_coop_unbind() {}
void bw_render_end_world_pass() {}
bool bw_render_shadow_test(int /*which*/) { return false; }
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
