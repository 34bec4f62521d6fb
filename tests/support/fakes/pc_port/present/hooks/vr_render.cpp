/*
 * Plays the VR renderer for the presentation code: queries answer from one shared state object,
 * and commands leave counts, marks or copied records in it for the test to inspect. Unbinding the
 * co-op target also changes the state that later queries read.
 */
#include "tests/support/fakes/pc_port/present/hooks/vr_render.h"

#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::present {
namespace {
VrRender g_vr;
const ResetRegistration g_reset([] { g_vr = VrRender{}; });
} // namespace
VrRender& vr_render() { return g_vr; }
} // namespace zbtest::fake::present

using zbtest::fake::present::vr_render;

bool bw_render_world_pass_this_frame() { return vr_render().stereo_world_drawn; }
bool bw_render_stereo_program_available() { return vr_render().stereo_program_available; }
void bw_render_eye_targets(PcVrEyeTargets* out) {
    if (out) *out = vr_render().eyes;
}
void bw_render_eye_size(int32_t* width, int32_t* height) {
    if (width) *width = vr_render().eye_w;
    if (height) *height = vr_render().eye_h;
}
// The sizes are filled in either way; the result is true only when they differ from 1600 by 900,
// so the defaults answer false and 1280 by 900 answers true.
bool bw_render_flat_target_size(int32_t* width, int32_t* height) {
    if (width) *width = vr_render().flat_w;
    if (height) *height = vr_render().flat_h;
    return vr_render().flat_w != 1600 || vr_render().flat_h != 900;
}
bool bw_render_coop_target_bound() { return vr_render().coop_target_bound; }
void bw_render_coop_unbind() {
    ++vr_render().coop_unbinds;
    vr_render().coop_target_bound = false;
}
void bw_render_coop_unbind_at_frame_end() {
    ++vr_render().coop_frame_end_checks;
    // Every check is counted, but an unbind only when a target is bound: two calls in a row on a
    // bound target give two checks and one unbind.
    if (vr_render().coop_target_bound) bw_render_coop_unbind();
}
void bw_render_end_world_pass() { ++vr_render().world_pass_ends; }
bool bw_render_shadow_test(int which) {
    // The bounds keep the shift valid for an int mask. With mask 8, switch 3 is on, as 8 >> 3 & 1
    // is 1, and switch 2 is off.
    return vr_render().shadow_test || (which >= 0 && which < 31 && (vr_render().shadow_test_mask >> which & 1));
}
void bw_render_present(const PresentRequest* record) {
    // Copied before the callback runs, so on_present already finds this record last in the list.
    vr_render().records.push_back(*record);
    if (vr_render().on_present) vr_render().on_present();
}
void bw_render_profile_mark(int section) { vr_render().profile_marks.push_back(section); }
bool bw_render_section_profile_on() { return vr_render().section_profile_on; }
void bw_render_section_frame(PcVrSectionFrame* out) { *out = vr_render().section_frame; }
bool bw_render_warmup_wanted() { return vr_render().warmup_wanted; }
void bw_render_player_shadow(PcVrPlayerShadow* out) {
    if (out) *out = vr_render().shadow;
}
float bw_render_present_value() { return vr_render().present_value; }
void bw_render_set_restored_frame(bool on) { vr_render().restored_frame = on; }
void bw_render_clear_frame_flags() { ++vr_render().frame_flag_clears; }
