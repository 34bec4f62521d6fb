// What the host asks of the settings and the F1 menu (pc_port/settings): the
// settings file at start-up, the command-line tools, the menu and overlay
// frames the retrace wait runs, and the values input and gyro read.
#pragma once

#include <cstdint>

void settings_init();                         // reads and applies the settings file
int settings_cli_main(int argc, char** argv); // >= 0: the settings tool ran with that status
void f1menu_request_open();
bool f1menu_poll_keyboard(); // the menu's input step; true while an overlay holds the keyboard
// The first pad port's buttons that came from elsewhere than the keyboard and
// controllers the menu reads itself (the input script, the headset's hand
// play): the overlay screens' console pad, seen by the next input step. The
// time is the play clock's at the read (pc_port/bramlow_stubs/os/play_clock.h):
// a held direction repeats by it, so in an unpaced run a scripted hold
// repeats after the same frames however long each frame took.
void f1menu_note_console_pad(uint16_t buttons, uint32_t atMs);
void glass_flush();
void overlay_set_view_size();
void overlay_idle_counter_draw();
void overlay_share_code_draw();
void overlay_rnd_debug_draw();
void overlay_crash_copy_frame();
void overlay_notice_frame();
void overlay_newgame_draw();
void overlay_controllers_draw();
void overlay_captains_draw();
void overlay_speedrun_draw();
// The speedrun's on-screen timer and input display.
void speedrun_draw_overlay();
void overlay_expedition_lost_draw();
void f1menu_frame();
void overlay_achievement_draw();
void overlay_captains_draw_models();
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
