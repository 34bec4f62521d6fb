// What the creatures ask of the VR renderer (pc_port/vr_render), which
// defines it: the pop-in log of their level-of-detail decisions.
#pragma once

namespace Sys {
struct Sphere;
} // namespace Sys

// True while the pop-in log is on.
bool bw_render_popin_log_enabled();
// One creature's decision: its name, the sphere it was judged by and whether
// no viewport sees it.
void bw_render_log_popin(const char* name, const Sys::Sphere& sphere, bool culled);
