// What the pause menu's map page asks of the play it shows (answered by
// src/plugProjectBrasselU, which sees the radar, the captains, their play
// cameras and the cave generator): the radar's points, the captains its
// markers follow, the view of the displayed captain's camera, the zoom axis
// of the acting player, and the cave floor's radar map.
#pragma once

#include <cstdint>

class QUTTexture;

// One active radar point: its type, its object's place on the ground plane
// (x, z) and its value (a cave's identifier for the cave kinds).
struct DrRadarPoint {
    std::int32_t type = 0;
    float x = 0.0f;
    float z = 0.0f;
    std::int32_t value = 0;
};
using DrRadarVisit = bool (*)(const DrRadarPoint& point, void* user);

// Visits the active radar points in list order until `visit` answers false;
// with `testPoints` the radar first adds its fixed test points. False
// without a radar.
bool dr_radar_walk(bool testPoints, DrRadarVisit visit, void* user);

// A living captain of the index (0 the first, 1 the second): his position
// and facing (radians).
struct DrCaptainPose {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float facing = 0.0f;
};
bool dr_captain_pose(int index, DrCaptainPose* out);
// The index of the captain the view follows; -1 without one.
int dr_display_captain();
// The viewing direction (x, z) of the displayed captain's play camera;
// false without one.
bool dr_display_camera_view(float* x, float* z);
// The zoom axis of the host's input for the acting player when two
// captains play, else for player 0.
float dr_map_zoom_axis();

// The cave floor's radar map, redrawn first when `refresh` is set; null
// without a cave generator.
QUTTexture* dr_cave_radar_map(bool refresh);
// The radar position (u, v) of the world point (x, z).
void dr_cave_radar_position(float x, float z, float* u, float* v);
