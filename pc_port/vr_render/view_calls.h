// What the headset's culling and the desktop window's shoulder view ask of
// the game and of the subsystems around the renderer: whether the headset
// player is in play, co-op's second player, the running section's viewports,
// the cameras' cutscene link, the active captain and the map. One table, so
// that tests script a frame and the game program installs its own answers
// (view_game_calls.cpp) without the renderer's other users linking the game.
// Main thread only.
#pragma once

#include <cstdint>

class Camera;
class Viewport;

struct VrViewCalls {
    // The headset player is in play (a play mode with VR active).
    bool (*inPlay)();
    // A second player plays on the monitor in co-op.
    bool (*coopTwoPlayers)();
    // The running section's viewports: how many, each by index (null when
    // absent), and whether one is drawn (switched on and at least 1 x 1).
    int32_t (*viewportCount)();
    Viewport* (*viewport)(int32_t index);
    bool (*viewportVisible)(const Viewport* viewport);
    // Recomputes a viewport's screen bounds from its rectangle and screen
    // transform (and its camera's aspect).
    void (*updateViewportBounds)(Viewport* viewport);
    // The camera follows a cutscene camera object that is driving it.
    bool (*cutsceneDrives)(Camera* camera);
    // The captain under the player's control: feet and facing (radians);
    // false when there is none.
    bool (*activeCaptain)(float feet[3], float* facing);
    // The map's ground height below a point (not always finite) and the first
    // hit of a segment with the map; false when there is no map or no hit.
    float (*groundHeight)(float x, float y, float z);
    bool (*segmentHit)(const float from[3], const float to[3], float hit[3]);
    // The game's current fog range; false when there is no fog manager.
    bool (*fogRange)(float* start, float* end);
    // The render mode's frame size the stretched viewport covers.
    void (*frameSize)(float* width, float* height);
};

// The table in use; never null, its entries never null.
const VrViewCalls& bw_render_view_calls();
// Puts a table's entries in; entries left null keep what the table holds, so
// that several installers (the game's calls, the VR controls') add up. Null
// restores the defaults.
void bw_render_set_view_calls(const VrViewCalls* table);
// The least the culling and the shoulder view need until the game answers: in
// play while a VR back end runs in a play mode (2 or 4), no co-op player, no
// viewports, no cutscene link, no captain, no map, a 640 x 480 frame.
VrViewCalls bw_render_default_view_calls();
