// What the creatures ask of the VR renderer (pc_port/vr_render), which
// defines it: the pop-in log of their level-of-detail decisions, and the
// named frame captures of the headset test drivers.
#pragma once

namespace Sys {
struct Sphere;
} // namespace Sys

// True while the pop-in log is on.
bool bw_render_popin_log_enabled();
// One creature's decision: its name, the sphere it was judged by and whether
// no viewport sees it.
void bw_render_log_popin(const char* name, const Sys::Sphere& sphere, bool culled);
// Queues a frame capture that the next present writes under this name.
void bw_render_request_capture(const char* name);
