// The VR renderer's side of the world pass: the begin hook that opens it from
// the head pose, and the small hooks through which the game's sections and
// objects ask for a decision or hand something over for this headset frame
// (lines, an enemy's gauge, the player's model, a name screen's black, the
// sky, frames during long loads). Each answers "no" or does nothing while VR
// is off. Main thread, except where a hook says otherwise.
#pragma once

#include <cstdint>

#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/vr/vr_vec3.h"

class Q3DModel;
struct VrWorldPass;

// The world mapping's game units per metre, 15.6 while the world is not mapped.
float bw_render_units_per_metre();
// Fills a record for a pass from the head as the begin hook would, without
// opening it (the photo and tabletop hook not run); false while VR is off.
bool bw_render_fill_world_pass(VrWorldPass* pass);
// Opens the world pass from the current head pose.
void bw_render_begin_world_pass();
void bw_render_end_world_pass_hook();
// The eye views the last begin recorded (offsets 28-187 of the record).
const float* bw_render_last_eye_views();

// Queues a head-facing strip from `from` to `to` (world units) for this
// headset frame; at most kVrLineLimit lines a frame.
constexpr int32_t kVrLineLimit = 16384;
void bw_render_add_line(pcvr::Vec3 from, pcvr::Vec3 to, uint32_t colour, float width);
int32_t bw_render_queued_lines();

bool bw_render_name_screen_black(float amount);
// The strongest black asked for in this headset frame (0 none).
float bw_render_name_screen_black_amount();

void bw_render_draw_sky();
bool bw_render_sky_drawn();
void bw_render_set_vr_shading(bool on);

void bw_render_mark_player_model(const void* captain, const Q3DModel* model, float x, float y, float z, bool hidden);
bool bw_render_begin_captain_shadow(const void* captain, float x, float y, float z);

// Moves and sizes an enemy's life gauge for the headset; the game's gauge is
// kept when anything it would be placed from is not a finite number.
void bw_render_place_enemy_gauge(const void* enemy, float bodyRadius, bool isEnemy, float position[3], float* scale);

// The present ran on this thread (the loading frames act only there).
void bw_render_note_present_thread();
// From the disc reads of any thread: a headset frame during a long load, only
// on the present's thread.
void bw_render_frame_while_loading();
void bw_render_after_handoff();
// Forgets the cinema screen and the HUD canvas placement.
void bw_render_reset_window_state();

// The hooks' state back to its start; tests only.
void bw_render_world_hooks_reset_for_tests();
