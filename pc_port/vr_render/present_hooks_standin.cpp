// What the presentation asks of the VR renderer that the player's shadow map
// answers, until it exists: no shadow. The co-op monitor target is
// coop_target.cpp's.
#include "pc_port/present/hooks/vr_render.h"

void bw_render_player_shadow(PcVrPlayerShadow* out) {
    if (out) *out = PcVrPlayerShadow{};
}
