// The eye pass's later layers that the renderer draws itself: the player's
// shadow over the world, the controller models, the glove colour marks, the
// watch face, the marks, the helmet visor and the HUD canvas (also into the
// steady copy). The others go to their own subsystems (neighbours.h).
#pragma once

struct PresentRequest;
struct HudPlacement;

// Draws the layer and answers true when it is one of the renderer's own.
bool bw_render_draw_own_layer(int layer, int eye, bool worldView, const float viewProjection[16],
                              const PresentRequest& request, const HudPlacement& hud);
