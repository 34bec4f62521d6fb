// What the 3D library's packets and billboards ask of the VR renderer
// (pc_port/vr_render), which defines these.
#pragma once

class Q3DModel;

// True while the game's world is drawn for the headset.
bool bw_render_in_world_pass();
// True on the B frames of the A/B performance comparison.
bool bw_render_perf_b_frame();
// True when `model` is this frame's player captain model.
bool bw_render_is_player_model(const Q3DModel* model);
// Prepares drawing the model's hidden packets into the player's shadow map;
// true when the caller is to draw them now. The end call closes it.
bool bw_render_begin_player_shadow(const Q3DModel* model);
void bw_render_end_player_shadow();
// True when the model is an Onion light column registered within two frames.
bool bw_render_is_column_model(const Q3DModel* model);
// Switches the translator's light-column fade.
void bw_render_set_column_fade(bool on);
