// The desktop mirror while the headset renders. Nothing renders for a headset
// yet; should the VR path run, the mirror swaps every frame unpaced.
#include "pc_port/host/hooks/vr_render.h"

bool bw_render_mirror_swap_due() { return true; }
void bw_render_mirror_after_swap(double) {}
