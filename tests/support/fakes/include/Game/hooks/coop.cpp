/*
 * Answers the co-op hooks from three static records that a test fills in beforehand and reads
 * afterwards, and puts them back to their defaults through the shared reset.
 */
#include "tests/support/fakes/include/Game/hooks/coop.h"

#include "Game/hooks/coop.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
HeadsetCaptains g_captains;
TitleCoop g_titleCoop;
CoopView g_view;
const ResetRegistration g_reset([] {
    g_captains = HeadsetCaptains{};
    g_titleCoop = TitleCoop{};
    g_view = CoopView{};
});
} // namespace
HeadsetCaptains& headsetCaptains() { return g_captains; }
TitleCoop& titleCoop() { return g_titleCoop; }
CoopView& coopView() { return g_view; }
} // namespace zbtest::fake::game

bool bw_coop_headset_owns_captain(int index) {
    return index >= 0 && index < 2 && zbtest::fake::game::headsetCaptains().owns[index];
}

bool bw_coop_title_coop() { return zbtest::fake::game::titleCoop().handled; }
void bw_coop_on_stage_load() { zbtest::fake::note_call("bw_coop_on_stage_load"); }

// The call is logged before the match, so refused stages show up too. A claim needs both numbers
// to agree: with claimViewport 1 and claimStage 2, the call (1, 2) returns 1 and (1, 3) returns 0.
int bw_coop_viewport_hook(int viewport, int pass) {
    auto& view = zbtest::fake::game::coopView();
    view.calls.push_back("coop " + std::to_string(viewport) + " " + std::to_string(pass));
    return viewport == view.claimViewport && pass == view.claimStage;
}

void bw_coop_draw_view_hud(Game::BaseGameSection*, Graphics*) { ++zbtest::fake::game::coopView().hudDraws; }

bool bw_coop_drawing_monitor_view() { return zbtest::fake::game::coopView().drawingMonitor; }
