// What the presentation asks of the world pass at the port's frame end.
#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/vr_render/multiview.h"
#include "pc_port/vr_render/world_pass.h"
#include "pc_port/vr_render/world_switches.h"

bool bw_render_stereo_program_available() { return bw_render_multiview_ready(); }

// Spare frames build the listed stereo programs only where they can exist.
bool bw_render_warmup_wanted() { return bw_render_multiview_ready(); }

// The near distance the frame record carries: the stored pass's near plane.
float bw_render_present_value() { return bw_render_stored_world_pass().nearPlane; }

void bw_render_clear_frame_flags() {
    bw_render_note_stereo_frame(bw_render_world_pass_this_frame());
    bw_render_world_pass_frame_end();
    bw_render_switches_frame_end();
}
