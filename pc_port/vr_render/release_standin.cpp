// The VR renderer makes no textures yet, so there is nothing to release, and
// its begin-frame step has no flags to clear.
#include "pc_port/vr/hooks/vr_render.h"

void bw_render_release_targets() {}
void bw_render_begin_frame() {}
