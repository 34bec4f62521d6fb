// What the presentation asks of the VR renderer that the co-op monitor
// target, the player's shadow map and the stereo programs' warm-up answer,
// until they exist: no co-op target, no shadow, no warm-up wanted.
#include "pc_port/present/hooks/vr_render.h"

bool bw_render_coop_target_bound() { return false; }
void bw_render_coop_unbind() {}
bool bw_render_warmup_wanted() { return false; }
void bw_render_player_shadow(PcVrPlayerShadow* out) {
    if (out) *out = PcVrPlayerShadow{};
}
