// The headset's view of play: the world mapping at the captain's size, the
// head camera the play camera takes, the player's room steps, turning and
// stick walking, teleport and peek, and the fades of a head inside the
// ground, a wall or an enemy. Every call answers "not handled" (false, -1 or
// nothing) while no VR back end runs. Main thread only.
#pragma once

#include <cstdint>

// ---- world scale (play_view.cpp)
float bw_view_eye_units();
bool bw_view_true_eye();
float bw_view_units_per_metre();
float bw_view_walk_factor();
int bw_view_captain_model();
void bw_view_check_captain_model();

// ---- captain queries (play_view.cpp)
bool bw_view_captain_facing(float* angle);
int bw_view_captain_state(int* id);
bool bw_view_ground_heights(float x, float z, float* low, float* high);

// ---- play camera, room and anchoring (play_view.cpp)
bool bw_view_play_camera(float x, float y, float z, float view[3][4], float* fovy, float* aspect, float* nearZ);
void bw_view_eye_fov(float* fovy, float* aspect);
uint64_t bw_view_last_head_frame();
int bw_view_room_step(float dt, float* vx, float* vz);
// The listener at the head, level, written over the camera's own position
// and matrix; false (nothing written) when the camera keeps its own.
bool bw_view_listener_at_head(float position[3], float matrix[3][4]);
void bw_view_turn(float angle);
int bw_view_reset();
void bw_view_request_recenter();
float bw_view_match_height();

// ---- turning, stick walking, Instant Stop (turn_walk.cpp)
void bw_view_update();
bool bw_view_walk_input(float* x, float* y, float* speed);
// The view's movement state: the stick walks the captain (or a teleport's
// shift carries him) in this frame.
bool bw_view_moving();
bool bw_view_instant_stop_applies();
// How far the player has turned (radians, either way) since the start.
float bw_view_turned_angle();
bool bw_view_instant_stop_step(const void* captain, float v[3], const float p[3], const float m[3], const float n[3],
                               float fall, float stepTime);

// ---- teleport and peek (teleport_peek.cpp)
int32_t bw_view_frame_mode(int32_t mode);
bool bw_view_peek_active();
bool bw_view_peek_up();
void bw_view_end_peek(const char* reason);
void bw_view_scale_shading(float distances[3], float pair[2]);
float bw_view_game_camera_height();
float bw_view_room_above(float h);
bool bw_view_can_teleport();
void bw_view_knock_back(float speed);

// ---- head against walls, bodies and the ground (head_fades.cpp)
float bw_view_wall_ray(float x, float y, float z, float reach);
float bw_view_enemy_at_head(float x, float y, float z, int* type);
bool bw_view_face_wall_test(float distance);

// One part of a collision tree as the body check reads it: a sphere, or with
// a child of kind 1 or 2 a capsule to that child.
struct ViewBodyPart {
    float centre[3];
    float radius;
    int kind;
    const ViewBodyPart* child;
    const ViewBodyPart* next;
};
float bw_view_body_depth(const ViewBodyPart* first, float x, float y, float z, int budget);

// Every unit's state back to its start (tests only).
void bw_view_reset_for_tests();
