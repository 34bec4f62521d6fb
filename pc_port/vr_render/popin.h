// Culling for a free head. The game culls against the frustum of a camera
// made for a television picture; a player turning the head in the headset
// sees past its edges, so objects at the border would vanish and pop in. The
// scene camera's planes are rebuilt widened by a margin that grows with the
// speed of head turning (and at the sides while snap turning), with the apex
// pulled back behind the eye and a bounded far distance; in immersive
// cutscenes they come from the two eyes, and a cut opens every plane for a
// tick. The hole log counts what was still culled in view of an eye. Game
// thread only.
#pragma once

#include <cstdint>

#include "pc_port/vr/vr_vec3.h"

class Camera;

namespace pcvr {
struct FrameState;
}

// Camera hooks (the camera's plane update, the section's view hook).
void bw_render_popin_cull(Camera* camera);
void bw_render_popin_camera(Camera* camera);
// The camera of the one visible viewport the headset player sees (any index
// while no viewport is the player's by the shoulder view); none when zero or
// several qualify.
Camera* bw_render_scene_camera();
// Updates the head-turn tracker once per VR frame.
const pcvr::FrameState& bw_render_head_turn_speed();
// The current and the held peak speed, degrees per second.
float bw_render_head_speed_now();
float bw_render_head_speed_peak();

// Degrees: the play margin, the cutscene margin and the snap-turn side margin.
float bw_render_popin_margin();
float bw_render_popin_margin_wide();
float bw_render_popin_side_margin();
// Game units: the far plane cameras are raised to and the culling limit.
float bw_render_popin_far();
float bw_render_popin_cull_far();
// A camera's culling distance: its fixed far distance when fixed, else the
// smaller of the culling limit and its far distance.
float bw_render_popin_camera_cull_distance(const Camera* camera);
bool bw_render_popin_enabled();
// Cutscene cuts seen in the run.
uint32_t bw_render_popin_cuts();

// The head in the world: position, right, up and forward axes, and the half
// angles covering both eyes (radians); false while it cannot be trusted.
bool bw_render_head_view_frame(pcvr::Vec3* position, pcvr::Vec3* right, pcvr::Vec3* up, pcvr::Vec3* forward,
                               float* halfH, float* halfV);
// Writes planes 0-5 (left, right, lower, upper edge, far, near) round the apex
// `position - pullBack * forward`, opening every further plane.
void bw_render_set_cull_planes(Camera* camera, pcvr::Vec3 position, pcvr::Vec3 right, pcvr::Vec3 up, pcvr::Vec3 forward,
                               float halfH, float halfV, float marginDeg, float sideDeg, float pullBack);
// Every plane of the camera opened: nothing is behind it.
void bw_render_open_cull_planes(Camera* camera);

// The hole log (BRIMWATER_LOG_POPIN).
bool bw_render_popin_log_on();
void bw_render_popin_note_object(const char* name, float x, float y, float z, float radius, bool visible);
// 1 in view of an eye, 0 in neither, -1 cannot be tested; outputs optional.
int bw_render_sphere_in_eyes(float x, float y, float z, float radius, float* metres, float* along, float* angleDeg);
void bw_render_popin_tally(float cullDistance);

// The log's window and run counters, for tests.
struct PopinLogCounts {
    int32_t views = 0, viewsWithHoles = 0;
    long tested = 0, culled = 0, leftOut = 0, near = 0, beyond = 0;
    int32_t holeLines = 0;
    size_t kept = 0;
};
PopinLogCounts bw_render_popin_log_counts();

// Trackers, switches' A/B state and the log back to their start; tests only.
void bw_render_popin_reset_for_tests();
void bw_render_popin_cull_reset_for_tests();
