// What the host asks of the VR renderer (pc_port/vr_render): the pacing of the
// desktop mirror's swaps.
#pragma once

bool bw_render_mirror_swap_due();
void bw_render_mirror_after_swap(double swap_ms);
