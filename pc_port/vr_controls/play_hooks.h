// The questions the game, the system frame timing and the other VR parts
// ask the hand play beside those of the hooks headers this module provides:
// where play stands, where a hand or the head is in the game world, how far
// the captain may walk, where a spray's smoke goes, whether to rumble. They
// read what the play frame left this frame and change nothing in the game.
// Main thread only.
#pragma once

#include <cstdint>

#include "Game/hooks/vr_controls.h"
#include "pc_port/vr/pcvr.h"

bool bw_play_is_playing();
int32_t bw_play_active_captain();
bool bw_play_in_cave();
float bw_play_day_time();
float bw_play_headset_hz();
bool bw_play_plain_play();
int bw_play_game_throwing_hand();
float bw_play_limit_walk_speed(float speed, float distance, float factor);
bool bw_play_skip_update(double period);
void bw_play_cutscene_fade(int flag);
void bw_play_head_camera();
void bw_play_rumble(bool silent, float strength);
bool bw_play_place_spray_smoke(float position[3], const float direction[3]);
int32_t bw_play_colour_mark(int hand, uint32_t* rgba);
bool bw_play_spray_state(int32_t counts[2]);
bool bw_play_use_spray(int kind);
bool bw_play_hands_taken();
bool bw_play_wheel_open_one_handed();
bool bw_play_hand_closed_for_glove(const pcvr::HandState* hand);
void bw_play_adjust_glove_pose(int hand, pcvr::Mat34& pose);
// The frame number the colour mark was last asked in (the hand overlays read it).
uint64_t bw_play_colour_mark_frame();
// The hooks' own values back to their start (tests only).
void bw_play_hooks_reset_for_tests();
