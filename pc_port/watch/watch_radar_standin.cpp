// The wrist radar has no frame of its own yet.
#include "pc_port/vr/hooks/watch.h"

void bw_watch_radar_frame() {}
