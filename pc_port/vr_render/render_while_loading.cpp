// Frames submitted to the headset while the main thread is inside a long disc
// load. The disc layer calls this first in every open and read.
//
// It has work only once the headset present has run, and only on the thread
// that ran it. No headset present exists yet, so there is nothing to do.
#include "pc_port/bramlow_stubs/hooks/vr_render.h"

void bw_render_frame_while_loading() {}
