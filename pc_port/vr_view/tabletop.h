// The tabletop: the stage as a miniature on a table in front of the headset
// player (the view, its controls, its drawing), the cave look-down of first
// person, and the nap view with the captain-switch fade. Every call answers
// "not handled" (false, 0 or nothing) while no VR back end runs. Main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_vec3.h"

struct VrWorldPass;

// ---- the game as the tabletop, the cave look and the nap view ask it
// (table_game.cpp holds the stand-ins: no game; table_game_calls.cpp the
// game's answers; tests install their own).
struct TableCaptain {
    float position[3];
    float facing;
    int state;
    int index;         // changes when the player's captain changes
    uint32_t mapLoads; // raised on every map load (and floor change)
};
struct TableGame {
    bool (*captain)(TableCaptain* out);
    // The map's floor height under a point; not finite or below -1e8 without one.
    float (*groundHeight)(float x, float y, float z);
    bool (*hasMap)();
    // Map loads so far; asked every frame, so that it sees each load.
    uint32_t (*mapLoads)();
    // Contacts of a segment with the map's move trace and the platforms.
    int (*segmentContacts)(const float from[3], const float to[3], float hits[][3], int max);
    int (*contextAction)();
    // The headset player's captain's nap: 0 none, 1 lying, 2 getting up.
    int (*napState)(float position[3]);
    bool (*hasDozebag)();
    // The cave look's target: 0 none, 2 an open hole, 3 a cave entrance; the
    // target's and the captain's positions. `valid` false without a walking
    // captain or with a cutscene running.
    int (*caveTarget)(bool* valid, float target[3], float captain[3]);
    // Marks the caves of the surface course visited (the test switch).
    void (*markCavesSeen)();
    // The player in a cave; the VR settings' run-time changes saved.
    bool (*inCave)();
    void (*saveSettings)();
};
const TableGame& bw_table_game();
// Null entries keep the stand-ins; null restores them all.
void bw_table_set_game(const TableGame* table);

// ---- the tabletop view (tabletop.cpp)
struct TableRenderRecord {
    bool valid = false;
    uint64_t frame = 0;
    pcvr::Vec3 centre;
    float radius = 0.0f;
    float top = 0.0f;
    bool tiltActive = false;
    float tilt[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    pcvr::WorldMapping mapping{};
    float view[3][4] = {};
    float caveCeiling = 0.0f; // game units, 0 none
    bool laserShown = false;
    pcvr::Vec3 laserStart;
    pcvr::Vec3 laserEnd;
    bool ringShown = false;
};

bool bw_view_tabletop_frame(int mode, bool inPlay);
bool bw_view_is_tabletop();
bool bw_view_tabletop_camera(float x, float y, float z, float view[3][4], float* fovy, float* aspect, float* nearZ);
void bw_table_recenter();
void bw_table_world_mapping(pcvr::WorldMapping* out);
void bw_table_update_tilt();
const TableRenderRecord& bw_table_render_state();
bool bw_table_captain_info(pcvr::Vec3* position, float* facing, int* state, int* index, int* signature);
float bw_table_ground_height(float x, float y, float z);
float bw_table_units_per_metre();
// The miniature's scale as shown: the Tabletop Size in force (the pinch's
// while it runs), 1 while the tabletop is off.
float bw_table_miniature_scale();
// The world pass's effect-fade distances divided by the miniature's scale
// while VR runs and that scale is above 1, so effects fade where they would
// at the captain's size.
void bw_view_shrink_fades(float* effectStart, float* effectEnd, float* wideStart, float* wideEnd);
// The tilt's matrix (identity while off) and its inverse on points.
pcvr::Vec3 bw_table_tilt_point(pcvr::Vec3 in, bool inverse);
pcvr::Vec3 bw_table_tilt_direction(pcvr::Vec3 in, bool inverse);

// ---- the tabletop's controls (tabletop_controls.cpp)
void bw_table_pinch();
void bw_table_grab();
void bw_table_controls();
void bw_table_reset_held();
void bw_table_fill_pad(uint16_t* buttons);
bool bw_table_captain_cursor(float x, float y, float z, float* outX, float* outZ);
bool bw_table_swarming();
bool bw_table_ray_hit(pcvr::Vec3 from, pcvr::Vec3 to, pcvr::Vec3* hit);
bool bw_view_take_table_card_request(bool want);
void bw_view_lift_card_over_table(float out[3], const float card[3], float halfHeight);

// ---- the tabletop's drawing (tabletop_render.cpp)
// One vertex of the plinth program: 28 bytes, the colour's four bytes as a
// little-endian word with red highest (alpha, blue, green, red in memory).
struct TableVertex {
    pcvr::Vec3 position;
    pcvr::Vec3 normal;
    uint8_t colour[4];
};
static_assert(sizeof(TableVertex) == 28 && offsetof(TableVertex, normal) == 12 && offsetof(TableVertex, colour) == 24);
void bw_table_clip_world_pass(VrWorldPass* pass);
void bw_table_draw_room_and_plinth(int eye, const float eyeMatrix[16]);
void bw_table_build_plinth(const TableRenderRecord& record, std::vector<TableVertex>& list);
// The laser's strip and the cursor's ring as the record shows them, seen
// from the eye (room metres).
void bw_table_build_overlay(const TableRenderRecord& record, pcvr::Vec3 eye, std::vector<TableVertex>& list);
void bw_table_upload_vertices(const std::vector<TableVertex>& list);
uint32_t bw_table_compile_shader(uint32_t type, const char* source, const char* name);
// Set up and ready (tests).
bool bw_table_gl_ready();

// ---- the cave look-down (cave_look.cpp)
bool bw_view_cave_look(int kind, bool handBusy);
int bw_view_cave_look_target(float record[7]);
void bw_view_cave_look_mark_seen();

// ---- the nap view and the captain-switch fade (nap_view.cpp)
int bw_view_nap_view(float view[3][4], float* fovy, float* aspect, float* nearZ);
float bw_view_nap_blink();
float bw_view_nap_scale();
bool bw_view_nap_shown();
// How far the view is raised over the lying captain (metres); 0 unless shown.
float bw_view_nap_lift();
int bw_view_nap_state(pcvr::Vec3* position);
bool bw_view_has_dozebag();
float bw_view_nap_eye_height(float unitsPerMetre, bool* held);
void bw_view_nap_mapping(const pcvr::WorldMapping& from, pcvr::Vec3 captain, float unitsPerMetre);
void bw_view_captain_switch();
float bw_view_switch_fade();
bool bw_view_head_heading(float* x, float* z);

// Every unit's state back to its start (tests only; bw_view_reset_for_tests
// runs it).
void bw_table_reset_for_tests();
