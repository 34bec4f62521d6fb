// What the VR tick asks of co-op (pc_port/coop): the second player's frame on
// the monitor, and the friend link's frame after the radar.
#pragma once

void bw_coop_frame();
void bw_coop_net_frame();
