// The treasure zoom's phases on the headset's HUD canvas: its solid surfaces
// hide what lies behind them (the world switches keep the state).
#include "Game/hooks/vr_render.h"
#include "pc_port/vr_render/world_switches.h"

void bw_hud_treasure_solid(int phase) { bw_render_treasure_solid(phase); }
