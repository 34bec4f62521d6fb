/*
 * Records what the game asks of the VR renderer and answers its few questions from state a test
 * sets. The section's draw passes share one ordered list of strings, so their order relative to
 * each other can be checked; focus distances, monitor views and pop-in cameras go to lists of
 * their own. Sky, shading and capture requests outside the section go to the shared call log
 * instead.
 */
#include "tests/support/fakes/include/Game/hooks/vr_render.h"

#include "Game/hooks/vr_render.h"

#include <string>
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
PopIn g_popIn;
GameVr g_gameVr;
std::vector<std::string> g_captures;
const ResetRegistration g_reset([] {
    g_popIn = PopIn{};
    g_gameVr = GameVr{};
    g_captures.clear();
});
} // namespace
PopIn& popIn() { return g_popIn; }
GameVr& gameVr() { return g_gameVr; }
std::vector<std::string>& captures() { return g_captures; }
} // namespace zbtest::fake::game

bool bw_render_popin_log_enabled() { return zbtest::fake::game::popIn().enabled; }

void bw_render_log_popin(const char* name, const Sys::Sphere&, bool culled) {
    // The name is copied into a std::string, so the report does not depend on the caller's buffer;
    // the name must not be null.
    zbtest::fake::game::popIn().reports.push_back({name, culled});
}

bool bw_render_is_player_captain(const Game::Creature* captain) {
    // Without the null check, a null captain would match the default player_captain, which is null
    // too.
    return captain && captain == zbtest::fake::game::gameVr().player_captain;
}

void bw_render_mark_player_model(const Game::Creature* captain, const Q3DModel*, float, float, float, bool hidden) {
    zbtest::fake::game::gameVr().marks.push_back({captain, hidden});
}

int bw_render_note_column_model(const Q3DModel* model) {
    auto& models = zbtest::fake::game::gameVr().animated_models;
    models.push_back(model);
    // The answer is the index of the entry just added: 0 for the first model, 1 for the second. A
    // model noted twice gets two entries and two indices.
    return int(models.size()) - 1;
}

// Counted; the gauge stays where the enemy put it.
void bw_render_place_enemy_gauge(Game::Creature*, float, bool, float*, float*) {
    zbtest::fake::game::gameVr().gauges_placed++;
}

// `bw_render_profile_mark`, declared for the translator's frame end too, has
// its one fake in tests/support/fakes/pc_port/present/hooks/vr_render.cpp.
void bw_render_draw_sky() { zbtest::fake::note_call("bw_render_draw_sky"); }
// The state is part of the logged name, so switching on and switching off are told apart in the
// call log.
void bw_render_set_vr_shading(bool on) {
    zbtest::fake::note_call(on ? "bw_render_set_vr_shading 1" : "bw_render_set_vr_shading 0");
}

// Kept in order, and noted in the call log as the VR script's tests read it.
void bw_render_request_capture(const char* name) {
    zbtest::fake::game::captures().push_back(name);
    zbtest::fake::note_call((std::string("bw_render_request_capture ") + name).c_str());
}

void bw_render_section_shading(bool on) {
    zbtest::fake::game::gameVr().passCalls.push_back(on ? "shading 1" : "shading 0");
}
void bw_render_section_sky() { zbtest::fake::game::gameVr().passCalls.push_back("sky"); }
void bw_render_section_mark(int mark) {
    zbtest::fake::game::gameVr().passCalls.push_back("mark " + std::to_string(mark));
}
void bw_render_section_focus(float distance) { zbtest::fake::game::gameVr().focus.push_back(distance); }
void bw_render_section_monitor_view(const void* section, Splitter* splitter, float share, int viewportMode,
                                    int freeViewport) {
    zbtest::fake::game::gameVr().monitorViews.push_back({section, splitter, share, viewportMode, freeViewport});
}
void bw_render_section_post() { zbtest::fake::game::gameVr().passCalls.push_back("post"); }
void bw_render_section_3d_done() { zbtest::fake::game::gameVr().passCalls.push_back("3d done"); }
int bw_render_section_viewport_stage(int viewport, int stage) {
    auto& vr = zbtest::fake::game::gameVr();
    // Logged before the claim is decided, so stages that are not claimed appear in the list too.
    vr.passCalls.push_back("stage " + std::to_string(viewport) + " " + std::to_string(stage));
    // Both numbers must match: with a claim of viewport 0 and stage 1, the call (0, 1) returns 1
    // and (0, 0) returns 0.
    return viewport == vr.claimViewport && stage == vr.claimStage;
}

void bw_hud_treasure_solid(int phase) {
    auto& fake = zbtest::fake::game::gameVr();
    // The array holds eight phases. A ninth is dropped and the count stays at 8, so a count of 8
    // can mean eight or more calls.
    if (fake.treasureSolidCount < 8) fake.treasureSolid[fake.treasureSolidCount++] = phase;
}
void bw_render_popin_camera(Camera* camera) { zbtest::fake::game::gameVr().popinCameras.push_back(camera); }
