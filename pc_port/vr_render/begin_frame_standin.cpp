// The VR renderer's begin-frame step has no flags to clear yet.
#include "pc_port/vr/hooks/vr_render.h"

void bw_render_begin_frame() {}
