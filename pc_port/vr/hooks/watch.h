// What the VR tick asks of the wrist watch and radar (pc_port/watch): the
// watch's frame and the radar's frame.
#pragma once

void bw_watch_frame();
void bw_watch_radar_frame();
