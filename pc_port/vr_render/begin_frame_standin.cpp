// The VR renderer's begin-frame step finds nothing left to do: the present
// keeps the cinema screen's placement until a world frame or a forgetting
// drops it, and the mirror pacing sets the window's swap interval each frame.
#include "pc_port/vr/hooks/vr_render.h"

void bw_render_begin_frame() {}
