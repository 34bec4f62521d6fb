// Stand-in for the elevated-Steam search, which comes later: no elevated
// Steam is ever found.
#include "pc_port/vr/pcvr.h"

unsigned long bw_vr_elevated_steam_pid() { return 0; }
