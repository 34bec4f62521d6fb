// Neither the wrist watch nor the radar has a frame of its own yet.
#include "pc_port/vr/hooks/watch.h"

void bw_watch_frame() {}
void bw_watch_radar_frame() {}
