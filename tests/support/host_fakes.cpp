/*
 * Answers the host's outward calls from one shared record, g_fakes. A test sets fields of the
 * record beforehand and the getters hand them back, while actions bump counters, store their
 * arguments or add their name to a call log. The record lives as long as the process, so values
 * set by one test reach the next unless reset_host_fakes() runs in between. Nothing here locks it,
 * so calls from several threads need ordering by the caller.
 */
#include "tests/support/host_fakes.h"

#include "pc_port/bramlow_stubs/pc_dvd.h"

#include <cstdio>
#include <unistd.h>

namespace zbtest {
namespace {
HostFakes g_fakes;

// Logs a hook's name in call order, and only while record_hooks is set; the counters in the
// functions below run regardless.
void note(const char* name) {
    if (g_fakes.record_hooks) g_fakes.hook_calls.emplace_back(name);
}
} // namespace

HostFakes& host_fakes() { return g_fakes; }
// Assigns a fresh record over the old one: answers return to their defaults, callbacks and the log
// are emptied and recording is off. The object stays in place, so references from host_fakes()
// remain valid.
void reset_host_fakes() { g_fakes = HostFakes{}; }

} // namespace zbtest

using zbtest::host_fakes;

void settings_init() { ++host_fakes().settings_init_calls; }
int settings_run_tool(int, char**) { return host_fakes().tool_status; }
void f1menu_request_open() {
    ++host_fakes().f1_requests;
    zbtest::note("f1menu_request_open");
}
bool f1menu_poll_keyboard() { return host_fakes().menu_captures; }
void glass_flush() { zbtest::note("glass_flush"); }
void overlay_set_view_size() { zbtest::note("overlay_set_view_size"); }
void overlay_idle_counter_frame() { zbtest::note("overlay_idle_counter_frame"); }
void overlay_crash_copy_frame() { zbtest::note("overlay_crash_copy_frame"); }
void overlay_notice_frame() { zbtest::note("overlay_notice_frame"); }
void overlay_new_game_frame() { zbtest::note("overlay_new_game_frame"); }
void overlay_controllers_frame() { zbtest::note("overlay_controllers_frame"); }
void overlay_captains_frame() { zbtest::note("overlay_captains_frame"); }
void overlay_speedrun_settings_frame() { zbtest::note("overlay_speedrun_settings_frame"); }
void overlay_expedition_lost_frame() { zbtest::note("overlay_expedition_lost_frame"); }
void f1menu_frame() { zbtest::note("f1menu_frame"); }
void overlay_achievement_frame() { zbtest::note("overlay_achievement_frame"); }
void overlay_captain_icons_frame() { zbtest::note("overlay_captain_icons_frame"); }
// Text piles up over calls; null adds nothing.
void overlay_seed_text_input(const char* text) { host_fakes().seed_text += text ? text : ""; }
void settings_toggle_first_person(int player) {
    // Players other than 0 and 1 are ignored, as the arrays hold two entries. Only the toggle
    // count changes, not the answer of settings_first_person_active.
    if (player < 0 || player > 1) return;
    ++host_fakes().first_person_toggles[player];
}
bool settings_first_person_active(int player) {
    // The range tests come first so that a bad index never reaches the array.
    return player >= 0 && player <= 1 && host_fakes().first_person[player];
}
bool settings_first_person_active_p1() { return host_fakes().first_person[0]; }
bool settings_get_freeCamera() { return host_fakes().free_camera; }
float settings_factor_freeCamPadPct() { return host_fakes().free_cam_pad_factor; }
bool settings_get_gyroEnabled() { return host_fakes().gyro_enabled; }
float settings_get_gyroSensitivity() { return host_fakes().gyro_sensitivity; }
int settings_get_gyroInvert() { return host_fakes().gyro_invert; }
void settings_get_gyroBias(float bias[3]) {
    for (int i = 0; i < 3; ++i) bias[i] = host_fakes().gyro_bias[i];
}
void settings_set_gyroBias(const float bias[3]) {
    for (int i = 0; i < 3; ++i) host_fakes().gyro_bias[i] = bias[i];
    ++host_fakes().gyro_bias_stores;
}

bool speedrun_active() { return host_fakes().speedrun; }
void speedrun_hotkeys_frame() { zbtest::note("speedrun_hotkeys_frame"); }
void speedrun_timer_frame() { zbtest::note("speedrun_timer_frame"); }

void bw_vr_start() { ++host_fakes().vr_starts; }
void bw_vr_present_handoff() {
    ++host_fakes().vr_handoffs;
    zbtest::note("bw_vr_present_handoff");
}
bool bw_vr_quit_requested() { return host_fakes().vr_quit; }
double bw_vr_now_ms() { return host_fakes().vr_now_ms; }
void bw_render_frame_while_loading() {}
bool bw_render_mirror_swap_due() { return host_fakes().mirror_swap_due; }
void bw_render_mirror_after_swap(double ms) { host_fakes().mirror_swap_ms.push_back(ms); }
bool bw_play_vr_on() { return host_fakes().vr_on; }
void bw_play_fill_pad(pc_pad_status* status) {
    // Calling an empty std::function throws, so without a callback the pad is left as it was.
    if (host_fakes().vr_fill_pad) host_fakes().vr_fill_pad(status);
}
bool bw_play_glyph_text(char, char* buffer, size_t size) {
    // On false the buffer is untouched. Otherwise snprintf cuts the text to fit and ends it:
    // "ABCDE" with size 4 gives "ABC".
    if (!host_fakes().vr_glyph || !buffer || size == 0) return false;
    std::snprintf(buffer, size, "%s", host_fakes().vr_glyph_text.c_str());
    return true;
}
void story_autopilot_fill_pad(pc_pad_status* status) {
    if (host_fakes().autopilot_fill_pad) host_fakes().autopilot_fill_pad(status);
}

void pc_gx_present() {
    ++host_fakes().presents;
    zbtest::note("pc_gx_present");
}
void pc_gx_set_logical_size(int width, int height) {
    host_fakes().logical_width = width;
    host_fakes().logical_height = height;
}

void crash_filter(int) {
    ++host_fakes().crash_filter_calls;
    static const char line[] = "[fake] crash filter\n";
    // Writes straight to standard error, past stdio's buffers, so the line is out even if the
    // process ends abruptly. The size leaves off the terminating zero.
    ssize_t ignored = write(2, line, sizeof line - 1);
    (void)ignored;
}
void crashlog_start(const char* version, const char* build) {
    // Null is stored as empty text, since a std::string must not be assigned a null pointer.
    host_fakes().crashlog_version = version ? version : "";
    host_fakes().crashlog_build = build ? build : "";
}

int pc_video_refresh_rate() { return host_fakes().refresh_rate; }
bool pc_vi_system_clock(uint32_t* ticks, float* frame_time) {
    // Without a system the outputs keep their old values; with one, either pointer may be null and
    // is then skipped.
    if (!host_fakes().system_exists) return false;
    if (ticks) *ticks = host_fakes().section_ticks;
    if (frame_time) *frame_time = host_fakes().frame_time;
    return true;
}
bool pc_vi_system_heap_figures(pc_vi_heap_figures* out) {
    if (!host_fakes().heap_exists) return false;
    if (out) *out = host_fakes().heap;
    return true;
}
