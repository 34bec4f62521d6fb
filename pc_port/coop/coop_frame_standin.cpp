// No second player on the monitor runs per VR frame yet; the friend link
// does.
#include "pc_port/coop/net/net_game.h"
#include "pc_port/vr/hooks/coop.h"

void bw_coop_frame() {}
void bw_coop_net_frame() { bw_coop_net_game_frame(); }
