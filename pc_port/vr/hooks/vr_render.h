// What the VR tick asks of the VR renderer (pc_port/vr_render) after a VR
// stop: release its textures and eye targets, then its begin-frame step, so
// that the next frame draws flat.
#pragma once

void bw_render_release_targets();
void bw_render_begin_frame();
