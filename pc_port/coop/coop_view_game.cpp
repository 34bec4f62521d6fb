// The HUD's second pass into player 2's view, drawn by the game's own
// objects: the section's 2D screens, the appraisal layer and the fade; and
// the shoulder view told when a second player plays.
#include "Game/Sections/BaseGameSection.h"
#include "Game/hooks/coop.h"
#include "Graphics.h"
#include "Screen/Game2DMgr.h"
#include "System.h"
#include "pc_port/coop/coop_view.h"
#include "pc_port/vr_render/view_calls.h"

namespace {

// The shoulder view keeps off the section's second viewport while player 2
// plays in it.
const bool g_viewCallsInstalled = [] {
    VrViewCalls c{};
    c.coopTwoPlayers = bw_coop_two_players;
    bw_render_set_view_calls(&c);
    return true;
}();

} // namespace

void bw_coop_draw_view_hud(Game::BaseGameSection* section, Graphics* graphics) {
    if (!section || !graphics || !bw_coop_view_hud_begin()) return;
    section->draw2DScreens(*graphics);
    if (Screen::game2DMgr) Screen::game2DMgr->drawKantei(*graphics);
    bw_coop_fade_view(graphics->orthoGraph, System::getFadeLevel());
    bw_coop_view_hud_end();
}
