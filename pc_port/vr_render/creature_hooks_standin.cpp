// What the creatures ask of the VR renderer until the headset's pop-in log
// exists: the log stays off.
#include "Game/hooks/vr_render.h"

bool bw_render_popin_log_enabled() { return false; }

void bw_render_log_popin(const char*, const Sys::Sphere&, bool) {}
