/*
 * Stands in for the settings store, the F1 menu and the overlays, with one shared state object
 * behind the settings and menu answers. Most draw and frame hooks draw nothing and only note their
 * own name in the call log, so a test can check which ran and in what order. Input hooks keep what
 * they were given for the test to read back.
 */
#include "tests/support/fakes/pc_port/host/hooks/settings.h"

#include "pc_port/host/hooks/settings.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::host {
namespace {
Settings g_settings;
const ResetRegistration g_reset([] { g_settings = Settings{}; });
} // namespace
Settings& settings() { return g_settings; }
} // namespace zbtest::fake::host

using zbtest::fake::note_call;
using zbtest::fake::host::settings;

void settings_init() { ++settings().settings_init_calls; }
int settings_cli_main(int, char**) { return settings().tool_status; }
// Both counted and logged: the count tells how often, the log where among the other calls.
void f1menu_request_open() {
    ++settings().f1_requests;
    note_call("f1menu_request_open");
}
bool f1menu_poll_keyboard() { return settings().menu_captures; }
void f1menu_note_console_pad(uint16_t buttons, uint32_t) { settings().console_pad = buttons; }
void glass_flush() { note_call("glass_flush"); }
void overlay_set_view_size() { note_call("overlay_set_view_size"); }
void overlay_idle_counter_draw() { note_call("overlay_idle_counter_draw"); }
void overlay_share_code_draw() { note_call("overlay_share_code_draw"); }
void overlay_rnd_debug_draw() { note_call("overlay_rnd_debug_draw"); }
void overlay_crash_copy_frame() { note_call("overlay_crash_copy_frame"); }
void overlay_notice_frame() { note_call("overlay_notice_frame"); }
void overlay_newgame_draw() { note_call("overlay_newgame_draw"); }
void overlay_controllers_draw() { note_call("overlay_controllers_draw"); }
void overlay_captains_draw() { note_call("overlay_captains_draw"); }
void overlay_speedrun_draw() { note_call("overlay_speedrun_draw"); }
void speedrun_draw_overlay() { note_call("speedrun_draw_overlay"); }
void overlay_expedition_lost_draw() { note_call("overlay_expedition_lost_draw"); }
void f1menu_frame() { note_call("f1menu_frame"); }
void overlay_achievement_draw() { note_call("overlay_achievement_draw"); }
void overlay_captains_draw_models() { note_call("overlay_captains_draw_models"); }
// Text is appended, so "AB" followed by "C" leaves "ABC"; null adds nothing.
void overlay_seed_text_input(const char* text) { settings().seed_text += text ? text : ""; }
void settings_toggle_first_person(int player) {
    // Only players 0 and 1 have a counter, so other indices are dropped before the array is
    // touched.
    if (player < 0 || player > 1) return;
    ++settings().first_person_toggles[player];
}
// The range check comes first and short-circuits, so an index outside 0 to 1 answers false without
// reading the array.
bool settings_first_person_active(int player) { return player >= 0 && player <= 1 && settings().first_person[player]; }
bool settings_first_person_active_p1() { return settings().first_person[0]; }
bool settings_get_freeCamera() { return settings().free_camera; }
float settings_factor_freeCamPadPct() { return settings().free_cam_pad_factor; }
bool settings_get_gyroEnabled() { return settings().gyro_enabled; }
float settings_get_gyroSensitivity() { return settings().gyro_sensitivity; }
int settings_get_gyroInvert() { return settings().gyro_invert; }
void settings_get_gyroBias(float bias[3]) {
    for (int i = 0; i < 3; ++i) bias[i] = settings().gyro_bias[i];
}
// Overwrites the same values settings_get_gyroBias returns, so a stored bias reads back at once.
// The counter tells a store of unchanged values from no store.
void settings_set_gyroBias(const float bias[3]) {
    for (int i = 0; i < 3; ++i) settings().gyro_bias[i] = bias[i];
    ++settings().gyro_bias_stores;
}
