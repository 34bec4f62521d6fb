// Fake of pc_port/bramlow_stubs/hooks/vr_render.h: no headset to feed.
#include "pc_port/bramlow_stubs/hooks/vr_render.h"

void bw_render_frame_while_loading() {}
