// The co-op frame, once a VR frame: its clock, the scripted player 2's step
// (in co-op play as the last frame's record says), then the session's step.
#include <SDL.h>

#include "pc_port/coop/coop_script.h"
#include "pc_port/coop/coop_session.h"
#include "pc_port/coop/net/net_game.h"
#include "pc_port/vr/hooks/coop.h"
#include "pc_port/vr/pcvr.h"

namespace {

// The VR frame's time while VR runs, else the program's.
double coopClock() { return bw_vr_active() ? bw_vr_frame()->time : double(SDL_GetTicks()) / 1000.0; }

} // namespace

void bw_coop_frame() {
    const double clock = coopClock();
    bw_coop_script_frame(bw_coop_session_coop_play(), clock);
    bw_coop_update(clock);
}
void bw_coop_net_frame() { bw_coop_net_game_frame(); }
float bw_coop_net_friend_distance() {
    const CoopNetLink& link = bw_coop_net_game_link();
    return link.view.drawn ? bw_coop_net_friend_metres(link) : -1.0f;
}
