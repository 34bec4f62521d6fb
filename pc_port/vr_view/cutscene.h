// Cutscenes in the headset: the immersive views (the lead-in from the head,
// the scene camera around the player, the tail back at the captain's eyes),
// the questions the renderer and the game ask while a scene plays, the
// shots left out round the player, the skip rules with their story record,
// and the note panel shown when a skip is refused. Everything answers "not
// handled" while no VR back end runs. Main thread only, except the note's
// kind and deadline (exchanged atomically).
#pragma once

#include <cstdint>

// ---- mode and state queries (cutscene_view.cpp)
bool bw_view_immersive_applies();
void bw_view_close_cutscene();
bool bw_view_immersive_cutscene();
bool bw_view_in_captain_place();
// The same question under the name the captain's code asks it by.
bool bw_view_scene_camera_active();
bool bw_view_lead_in_running();
bool bw_view_keep_world_image();
// The screen's wipes fade the headset (bw_view_headset_fades, hooks/vr_view.h).

// ---- views: a 3x4 view matrix into `out`; false draws the game camera's own
bool bw_view_scene_camera_view(const float camera[3][4], float out[3][4]);
bool bw_view_lead_in_view(float out[3][4]);
bool bw_view_tail_view(float x, float y, float z, float facing, float out[3][4]);

// ---- shots left out round the player (cutscene_view.cpp): the actors ask
// bw_view_leave_out_shot and the captains bw_view_creature_left_out,
// Game/hooks/vr_view.h

// ---- skip rules and the story record (skip_rules.cpp)
bool bw_view_refuse_skip(const char* scene);
bool bw_view_skip_all_applies(const char* scene);
bool bw_view_skip_all_at_start(const char* scene, uint32_t frame);
void bw_view_log_cutscene(int kind, const char* scene, uint32_t frame);

// What the developer automation reads of the story.
struct StoryRecord {
    char scene[40];       // NUL-terminated, cut to fit; empty between scenes
    bool skipped;         // the player skipped the current scene
    double autopilotTime; // -1 at every scene start
    char history[4096];   // ended scenes, each followed by "|"
    int starts;           // scenes started in the run
    bool supplyEnded;     // "s13_zibbet_supply" has ended
    bool redOnyonEnded;   // "x03_find_red_onyon" has ended
    bool testNoteShown;
};
StoryRecord& bw_view_story();

// ---- the note panel (skip_note.cpp)
void vr_show_skip_note(int kind);
void vr_draw_skip_note(int eye);

// The note's canvas, 960 x 192 RGBA8, rows bottom first, as last painted
// for a kind (1 the day's results, 0 any other scene).
inline constexpr int kNoteWidth = 960;
inline constexpr int kNoteHeight = 192;
void bw_view_paint_note(int kind, uint8_t* rgba);
// The note's kind and deadline (VR frame time, -1 none) as last exchanged.
int bw_view_note_kind();
double bw_view_note_deadline();
// The note's panel centre and alpha as last drawn (room space).
void bw_view_note_placed(float centre[3], float* alpha);

// The 12 x 16 bitmap font the note paints with: one coverage byte a pixel,
// 192 pixels wide, ASCII 32..127 in six rows of sixteen cells. Null keeps the
// built-in one.
inline constexpr int kNoteFontBytes =
    192 * 96; // the size of the VR layer's bitmap font (pc_port/vr_cards/bitmap_font.h)
void bw_view_set_note_font(const uint8_t* atlas);

// Unit resets, for bw_view_reset_for_tests.
void bw_view_cutscene_reset();
void bw_view_skip_rules_reset();
void bw_view_skip_note_reset();
