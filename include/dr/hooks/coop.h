// What the HUD screens of this module ask of the co-op unit (pc_port/coop):
// in the headset's co-op split the unit draws a captain's gauge and counter
// pair itself (pass 0 the first captain's, 1 the second's) and answers true;
// false leaves the pair to the HUD's own split drawing.
#pragma once

class Graphics;
class Q2DGrafContext;
namespace Z2DScreen {
class Mgr_tuning;
}

bool bw_coop_draw_split_counters(int pass, Z2DScreen::Mgr_tuning* left, Z2DScreen::Mgr_tuning* right, Graphics& gfx,
                                 Q2DGrafContext& context);
// The two-player HUDs' panels (and a third screen or none): true when the
// unit drew the two halves itself, and the HUD draws nothing else.
bool bw_coop_draw_split_hud(Z2DScreen::Mgr_tuning* first, Z2DScreen::Mgr_tuning* second, Z2DScreen::Mgr_tuning* third,
                            Graphics* gfx);
