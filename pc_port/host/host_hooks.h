// Calls the host makes upwards, into the subsystems above it. The host only
// declares them; each is defined by the module named in its group (its
// stand-in until that module is built), and tests of the host define their
// own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc_port/host/pc_pad.h"

// ---- settings and the F1 menu (pc_port/settings) ----
void settings_init();                         // reads and applies the settings file
int settings_run_tool(int argc, char** argv); // >= 0: a tool mode ran with that status
void f1menu_request_open();
bool f1menu_poll_keyboard(); // the menu's input step; true while an overlay holds the keyboard
void glass_flush();
void overlay_set_view_size();
void overlay_idle_counter_frame();
void overlay_crash_copy_frame();
void overlay_notice_frame();
void overlay_new_game_frame();
void overlay_controllers_frame();
void overlay_captains_frame();
void overlay_speedrun_settings_frame();
void overlay_expedition_lost_frame();
void f1menu_frame();
void overlay_achievement_frame();
void overlay_captain_icons_frame();
void overlay_seed_text_input(const char* utf8_text);
void settings_toggle_first_person(int player);
bool settings_first_person_active(int player);
bool settings_first_person_active_p1();
bool settings_get_freeCamera();
float settings_factor_freeCamPadPct();
bool settings_get_gyroEnabled();
float settings_get_gyroSensitivity();
int settings_get_gyroInvert(); // bit 0 yaw, bit 1 pitch
void settings_get_gyroBias(float bias[3]);
void settings_set_gyroBias(const float bias[3]);

// ---- game modes (pc_port/modes) ----
bool speedrun_active();
void speedrun_hotkeys_frame();
void speedrun_timer_frame();

// ---- VR runtime (pc_port/vr) ----
void bw_vr_start();
void bw_vr_present_handoff();
bool bw_vr_quit_requested();
double bw_vr_now_ms();

// ---- VR renderer (pc_port/vr_render) ----
bool bw_render_mirror_swap_due();
void bw_render_mirror_after_swap(double swap_ms);

// ---- VR controls (pc_port/vr_controls) ----
bool bw_play_vr_on();
void bw_play_fill_pad(pc_pad_status status[PC_PAD_CHANNELS]);
bool bw_play_glyph_text(char glyph, char* buffer, size_t size);

// ---- developer automation (pc_port/automation) ----
void story_autopilot_fill_pad(pc_pad_status status[PC_PAD_CHANNELS]);

// ---- presentation (pc_port/present) ----
void pc_gx_present();
void pc_gx_set_logical_size(int width, int height);

// ---- crash report and game log (pc_port/crash) ----
// The unhandled-fault filter; it may read pc_entry_launcher_path() and
// pc_entry_crash_log_path().
void crash_filter(int signal_number);
void crashlog_start(const char* version, const char* build_id);

// ---- system layer (src/sysVTU) ----
// The display rate in Hz that frame timing uses.
int pc_video_refresh_rate();
// The system's section frame counter and its per-frame game time in seconds;
// false while there is no system object.
bool pc_vi_system_clock(uint32_t* section_ticks, float* frame_time);
// Heap figures of the retrace heap log; false while there is no system heap.
struct pc_vi_heap_figures {
    int32_t system_total_free;
    int32_t system_free;
    const void* current_heap;
    int32_t current_total_free; // -1 without a current heap
};
bool pc_vi_system_heap_figures(pc_vi_heap_figures* out);
