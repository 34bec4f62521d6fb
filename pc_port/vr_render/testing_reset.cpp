/*
 * Puts the VR renderer's modules back to their starting state between tests by calling their own
 * reset functions one after another from a single place. It keeps no state of its own; what it
 * clears lives behind the functions it calls. The order matters at both ends: the driver timing is
 * undone first, the eye targets are deleted while the GL table can still be called, and the table
 * itself is forgotten last.
 */
#include "pc_port/vr_render/captures.h"
#include "pc_port/vr_render/coop_target.h"
#include "pc_port/vr_render/driver_time.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/glove_draw.h"
#include "pc_port/vr_render/glove_model.h"
#include "pc_port/vr_render/glove_pose.h"
#include "pc_port/vr_render/hud_placement.h"
#include "pc_port/vr_render/marks.h"
#include "pc_port/vr_render/overlays.h"
#include "pc_port/vr_render/own_shadow.h"
#include "pc_port/vr_render/player_shadow_map.h"
#include "pc_port/vr_render/eye_targets.h"
#include "pc_port/vr_render/mirror_pacing.h"
#include "pc_port/vr_render/multiview.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/particle_lerp.h"
#include "pc_port/vr_render/popin.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/sky.h"
#include "pc_port/vr_render/stream_view.h"
#include "pc_port/vr_render/stream_window.h"
#include "pc_port/vr_render/view_calls.h"
#include "pc_port/vr_render/visor.h"
#include "pc_port/vr_render/frame_raster.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/vr_present.h"
#include "pc_port/vr_render/vr_render_testing.h"
#include "pc_port/vr_render/world_hooks.h"
#include "pc_port/vr_render/world_pass.h"
#include "pc_port/vr_render/world_switches.h"

// A module that gains state outliving a test needs its reset called here, ahead of the GL table's,
// or one test's leftovers reach the next.
void bw_render_reset_for_tests() {
    // The tables get their own functions back before anything forgets them.
    bw_render_driver_time_reset_for_tests();
    // Both slots are null until the table is resolved, and a test's lookup may refuse them, so the
    // deletion runs only when both can be called.
    if (bw_render_gl().glDeleteFramebuffers && bw_render_gl().glDeleteTextures) bw_render_delete_eye_targets();
    bw_render_programs_reset_for_tests();
    bw_render_present_reset_for_tests();
    bw_render_pacing_reset_for_tests();
    bw_render_captures_reset_for_tests();
    bw_render_frame_raster_reset_for_tests();
    bw_render_set_neighbours(nullptr);
    bw_render_trace_eye_passes(false);
    bw_render_clear_frame_lists();
    // The accessor returns a reference, so this overwrites the stored view in place with a default
    // one.
    bw_render_steady_view() = SteadyView{};
    bw_render_world_pass_reset_for_tests();
    bw_render_multiview_reset_for_tests();
    bw_render_world_hooks_reset_for_tests();
    bw_render_switches_reset_for_tests();
    bw_render_sky_reset_for_tests();
    bw_render_particle_lerp_reset_for_tests();
    bw_render_coop_reset_for_tests();
    bw_render_popin_reset_for_tests();
    bw_render_stream_view_reset_for_tests();
    bw_render_stream_window_reset_for_tests();
    // Null brings back the whole default table, whereas a table with null entries would leave a
    // test's functions in place.
    bw_render_set_view_calls(nullptr);
    bw_render_overlays_reset_for_tests();
    bw_render_visor_reset_for_tests();
    bw_render_hud_placement_reset_for_tests();
    bw_render_marks_reset_for_tests();
    bw_render_set_eye_neighbours(nullptr);
    bw_render_glove_draw_reset_for_tests();
    bw_play_glove_model_reset_for_tests();
    bw_play_set_glove_calls(nullptr);
    bw_render_own_shadow_reset_for_tests();
    bw_render_player_shadow_map_reset_for_tests();
    // This empties the slots that the eye target deletion above calls, so it has to stay behind
    // it.
    bw_render_gl_reset_for_tests();
}
