// What the presentation asks of the VR renderer that the co-op monitor
// target and the player's shadow map answer, until they exist: no co-op
// target, no shadow.
#include "pc_port/present/hooks/vr_render.h"

bool bw_render_coop_target_bound() { return false; }
void bw_render_coop_unbind() {}
void bw_render_player_shadow(PcVrPlayerShadow* out) {
    if (out) *out = PcVrPlayerShadow{};
}
