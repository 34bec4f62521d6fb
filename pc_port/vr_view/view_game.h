// What the VR view asks of the game and of its VR neighbours: the active
// captain, the map and platforms, the enemies, the play cameras, the
// tabletop and nap views, the hands and the menus. One table so each
// question has one home; the stand-ins answer "no game" until the game
// program installs its answers (game_calls.cpp), and tests install their
// own. Main thread only.
#pragma once

#include <cstdint>

#include "pc_port/vr/vr_vec3.h"
#include "pc_port/vr_view/view.h"

struct ViewCaptain {
    float position[3]; // his feet
    float facing;      // radians: he faces along (sin, 0, cos)
    int state;         // state id, -1 none
    int voice;         // the sound layer's voice type, -1 unknown
    bool second;       // the second captain
    bool onGround;
};

// One enemy as the body check reads it.
struct ViewEnemy {
    int type;
    float position[3];
    bool alive;
    bool noDraw;
    const void* tree; // null: no collision tree
    float (*depth)(const void* tree, float x, float y, float z, int budget);
};

struct ViewGame {
    bool (*running)();
    bool (*captain)(ViewCaptain* out);
    // Lowest and highest ground height under (x, z) between the two heights;
    // false without a map or without ground there.
    bool (*groundRange)(float x, float z, float top, float bottom, float* low, float* high);
    // Segment tests: the hit points (at most max) of a segment against the
    // map and against the platforms.
    int (*mapSegment)(const float from[3], const float to[3], float hits[][3], int max);
    int (*platformSegment)(const float from[3], const float to[3], float hits[][3], int max);
    // The map's nearest hit of the segment: its height and its normal's y.
    bool (*mapFloor)(const float from[3], const float to[3], float* y, float* normalY);
    // The map's height at (x, z); false without ground.
    bool (*mapHeight)(float x, float z, float* y);
    // The section's enemies (null, 0 without a general enemy manager).
    int (*enemies)(const ViewEnemy** list);
    // The play camera's height over its target; false without one.
    bool (*cameraHeight)(float* height);
    // Copies the listener into a player camera (0, 1); false when none.
    bool (*copyListener)(int camera, const float position[3], const float matrix[3][4], float* oldPosition);
    void (*knockBack)(float vx, float vz);
    bool (*placeCaptain)(const float position[3], float facing);
    void (*addLine)(pcvr::Vec3 from, pcvr::Vec3 to, uint32_t colour, float width);
    // Neighbouring views: the tabletop takes the camera first, then the nap
    // view (1 taken, 2 just ended).
    bool (*tabletopCamera)(float x, float y, float z, float view[3][4], float* fovy, float* aspect, float* nearZ);
    bool (*tabletopOn)();
    void (*tableRecenter)();
    int (*napView)(float view[3][4], float* fovy, float* aspect, float* nearZ);
    float (*napBlink)();
    float (*napScale)();
    // Hands and menus.
    bool (*inputCaptured)(); // a port menu holds the input
    bool (*settingsOpen)();  // the F1 menu or the glove fit
    bool (*handsTaken)();    // the colour wheel or the tabletop
    bool (*wheelOpenOneHanded)();
    // The headset page's answers: Hide HUD (the tabletop's laser hides too),
    // an information card shown (it owns the A / X button) and a card taking
    // a hand's trigger.
    bool (*hideHud)();
    bool (*cardShowing)();
    bool (*cardUsesHand)(int hand);
};

// A table's entry replaced only by a given one: every table of the view
// keeps its stand-ins where the installer gave nothing.
template <typename F>
void bw_view_keep_entry(F& slot, F given) {
    if (given) slot = given;
}

// The table in use; entries never null.
const ViewGame& bw_view_game();
// Replaces the table; null entries keep the stand-ins; null restores them all.
void bw_view_set_game(const ViewGame* table);
