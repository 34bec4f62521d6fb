// Until the translator can fit a screen into a sub-rectangle of the view the
// HUD draws both captains' pairs itself.
#include "dr/hooks/coop.h"

bool bw_coop_draw_split_counters(int, Z2DScreen::Mgr_tuning*, Z2DScreen::Mgr_tuning*, Graphics&, Q2DGrafContext&) {
    return false;
}

bool bw_coop_draw_split_hud(Z2DScreen::Mgr_tuning*, Z2DScreen::Mgr_tuning*, Z2DScreen::Mgr_tuning*, Graphics*) {
    return false;
}
