// What the captains ask of the VR controls (pc_port/vr_controls).
#pragma once

// The head's horizontal heading as a unit vector (x, z): false outside VR
// play, or while the head looks nearly straight up or down.
bool bw_play_head_facing(float* x, float* z);

// A channel's rumble strength of this frame, for both hands of the headset's
// controllers (channel 0, the headset player's, while VR runs).
void bw_play_rumble_both_hands(int channel, float strength);
// The tracked hand's world position and yaw (hand 0 left, 1 right), the
// captain's move of this frame given as the ground offset: false outside VR
// play or while the hand is not tracked.
bool bw_play_hand_world_position(int hand, float groundX, float groundZ, float* position, float* yaw);
// The hand the VR settings throw with (0 or 1).
int bw_play_throwing_hand();
// Game units per real metre of the VR view; callers take 12.44 when it is
// not above 1.
float bw_play_units_per_metre();
// The world point just ahead of the throwing hand's grip, 6 units below the
// palm: false when VR is off or that hand is not tracked.
bool bw_play_grab_hand_point(float* x, float* y, float* z);

// The scale of the captain's cursor models while the headset plays him: 1
// outside its play or on the tabletop, 0.4 in it, 0.001 while it hides the
// cursor.
float bw_play_cursor_scale();
// The ground point the headset's aim gives for a captain standing at
// (x, y, z): false when it gives none (then the pad steers the cursor).
bool bw_play_whistle_point(float x, float y, float z, float* outX, float* outZ);
// The colour chosen on the headset's colour wheel, -1 when none.
int bw_play_wheel_colour();
// The headset asks the squad to swarm (its swarm mode or the tabletop's).
bool bw_play_swarm_active();
// Puts the spray smoke at `position` a metre ahead of the player's head
// along `direction` while the headset plays: false (the position left as
// it was) outside its play or while the head is not tracked.
bool bw_play_place_spray_smoke(float position[3], const float direction[3]);

// The head camera's step, asked by the section once for each view before
// that view is drawn: only in VR play it opens the world pass from the head
// (and its photo and hand-overlay steps).
void bw_play_head_camera();
// The particles' near fade around a viewport's particle draw: on (1) in VR
// play and in an immersive cutscene, off (0).
void bw_play_cutscene_fade(int flag);
