// What the cameras ask of the VR renderer until the headset passes exist: no
// headset renders, so no plane is widened.
#include "SysShape/hooks/vr_render.h"

void bw_render_popin_cull(Camera*) {}
