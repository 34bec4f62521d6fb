// The quit path's goodbye to the friend link's friend.
#include "pc_port/bramlow_stubs/hooks/coop.h"
#include "pc_port/coop/net/net_game.h"

void bw_coop_net_leave() { bw_coop_net_game_leave(); }
