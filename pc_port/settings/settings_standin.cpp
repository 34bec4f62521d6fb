// The least of the settings store, the command-line tools and the F1 menu
// that the host needs until they are built: the defaults stand, no tool mode
// claims the command line, the menu never opens its panel and the overlays
// draw nothing.
#include "pc_port/host/hooks/settings.h"

namespace {
bool g_f1_open_request = false;
float g_gyro_bias[3] = {0.0f, 0.0f, 0.0f};
} // namespace

void settings_init() {}
int settings_run_tool(int, char**) { return -1; }

void f1menu_request_open() { g_f1_open_request = true; }
bool f1menu_poll_keyboard() {
    g_f1_open_request = false; // no menu to open yet
    return false;
}

void glass_flush() {}
void overlay_set_view_size() {}
void overlay_idle_counter_frame() {}
void overlay_crash_copy_frame() {}
void overlay_notice_frame() {}
void overlay_new_game_frame() {}
void overlay_controllers_frame() {}
void overlay_captains_frame() {}
void overlay_speedrun_settings_frame() {}
void overlay_expedition_lost_frame() {}
void f1menu_frame() {}
void overlay_achievement_frame() {}
void overlay_captain_icons_frame() {}
void overlay_seed_text_input(const char*) {}

// The first-person option is off by default, so nothing toggles.
void settings_toggle_first_person(int) {}
bool settings_first_person_active(int) { return false; }
bool settings_first_person_active_p1() { return false; }
bool settings_get_freeCamera() { return false; }
float settings_factor_freeCamPadPct() { return 1.0f; }
bool settings_get_gyroEnabled() { return false; }
float settings_get_gyroSensitivity() { return 1.0f; }
int settings_get_gyroInvert() { return 0; }
void settings_get_gyroBias(float bias[3]) {
    for (int i = 0; i < 3; ++i) bias[i] = g_gyro_bias[i];
}
void settings_set_gyroBias(const float bias[3]) {
    for (int i = 0; i < 3; ++i) g_gyro_bias[i] = bias[i];
}
