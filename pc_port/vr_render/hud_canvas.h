// The HUD canvas with its message panel and the fades, drawn into the bound
// eye framebuffer by the eye pass (and again into the steady copy).
#pragma once

struct PresentRequest;
struct HudPlacement;

void bw_render_draw_hud_canvas(int eye, const PresentRequest& request, const HudPlacement& hud);
