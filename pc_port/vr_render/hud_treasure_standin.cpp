// What the treasure zoom asks of the headset's HUD canvas until the canvas
// keeps surfaces solid: the phases change nothing, so the zoom's buffers
// are drawn as every other 2D pass is.
#include "Game/hooks/vr_render.h"

void bw_hud_treasure_solid(int) {}
