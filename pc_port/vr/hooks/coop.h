// What the VR tick asks of co-op (pc_port/coop): the second player's frame on
// the monitor, and the friend link's frame after the radar; what the test
// script's waits ask of the friend link.
#pragma once

void bw_coop_frame();
void bw_coop_net_frame();
// Metres to the friend while the friend link draws the friend, else -1
// ("sync friend" waits on it).
float bw_coop_net_friend_distance();
