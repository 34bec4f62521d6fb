// The window shows every frame whole: there is no interlaced output to switch
// from, so no progressive mode is offered.
#include "pc_port/bramlow_stubs/pc_video_modes.h"

int pc_vi_has_progressive_output() { return 0; }
