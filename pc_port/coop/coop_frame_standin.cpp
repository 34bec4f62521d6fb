// No second player on the monitor runs per VR frame yet; the friend link
// does.
#include "pc_port/coop/net/net_game.h"
#include "pc_port/vr/hooks/coop.h"

void bw_coop_frame() {}
void bw_coop_net_frame() { bw_coop_net_game_frame(); }
float bw_coop_net_friend_distance() {
    const CoopNetLink& link = bw_coop_net_game_link();
    return link.view.drawn ? bw_coop_net_friend_metres(link) : -1.0f;
}
