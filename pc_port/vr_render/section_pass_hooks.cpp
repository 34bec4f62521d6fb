// The section draw passes' calls into the headset's world pass: each is the
// renderer's own service under the name the game asks it by.
#include "Game/hooks/vr_render.h"
#include "hooks/vr.h"
#include "pc_port/present/post.h"
#include "pc_port/vr_render/stream_window.h"
#include "pc_port/vr_render/world_hooks.h"
#include "pc_port/vr_render/world_switches.h"

void bw_render_section_shading(bool on) { bw_render_set_vr_shading(on); }

void bw_render_section_sky() { bw_render_draw_sky(); }

void bw_render_section_mark(int mark) { bw_render_profile_mark(mark); }

int bw_render_section_viewport_stage(int viewport, int stage) {
    return bw_render_stream_viewport_hook(viewport, stage);
}

// The section's split layout is a two-way one: its split is called to give
// a borrowed viewport back.
void bw_render_section_monitor_view(const void* section, Splitter* splitter, float share, int viewportMode,
                                    int freeViewport) {
    StreamSection s;
    s.owner = section;
    s.splitter = splitter;
    s.share = share;
    s.viewportMode = viewportMode;
    s.firstPlayerViewport = freeViewport;
    bw_render_stream_monitor_view(&s);
}

void bw_render_section_focus(float distance) { pc_gx_set_dof_focus(distance); }

void bw_render_section_post() {
    if (bw_vr_active() || pc_gx_post_ran()) return;
    pc_gx_post_scene_end();
}

// The viewports' post draws stay inside the world pass (above); once the
// whole 3D frame is drawn the pass ends, before the section's 2D asks the
// renderer anything (a name screen's black is taken only after it).
void bw_render_section_3d_done() {
    if (pc_gx_post_ran()) return;
    pc_gx_post_scene_end();
}
