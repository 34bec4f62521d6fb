// The wrist radar: a heading-up map of what lies round the controlled captain,
// on the walking hand's wrist opposite the watch. Three stages, all on the
// main thread: the read copies the game's objects into the mark list once a
// VR tick; the build (first eye of a VR frame) fades, places and projects the
// marks into a list of quads; the draw uploads that list once a frame and
// draws it with one call for each eye. Sizes on the face are room metres.
#pragma once

#include <cstdint>
#include <vector>

#include "pc_port/vr/pcvr.h"

enum RadarKind : uint8_t {
    kRadarSquad = 0,
    kRadarOtherZibbi,
    kRadarEnemy,
    kRadarPellet,
    kRadarTreasure,
    kRadarOnion,
    kRadarShip,
    kRadarHole,
    kRadarGeyser,
    kRadarCaptain,
    kRadarKindCount
};

// Flags of a mark.
inline constexpr uint8_t kRadarFlagBoss = 1;
inline constexpr uint8_t kRadarFlagCave = 2;
inline constexpr uint8_t kRadarFlagCaveEntered = 4;

struct RadarMark {
    float x = 0, z = 0; // world units
    float angle = 0;    // a captain's facing (radians), else 0
    uint8_t kind = 0;
    uint8_t sub = 0;
    uint8_t flags = 0;
};

inline constexpr int kRadarMaxMarks = 1400;

struct RadarMarks {
    uint8_t valid = 0;
    int64_t frame = -1;
    double time = 0;
    float you[2] = {0, 0};
    int32_t count = 0;
    int32_t dropped = 0;
    RadarMark marks[kRadarMaxMarks];
};

// The read's answers.
enum class RadarRead : int { skipped = -1, nothing = 0, filled = 1 };

// Starting a read: the list emptied round the controlled captain.
void bw_watch_radar_marks_begin(RadarMarks& list, float youX, float youZ);
// Appends a mark; past the 1400th it is counted as dropped.
void bw_watch_radar_marks_add(RadarMarks& list, const RadarMark& mark);
// An enemy type (index of the enemy info table) that the radar leaves out.
bool bw_watch_radar_enemy_left_out(int typeId);
bool bw_watch_radar_enemy_is_boss(int typeId);
// A Zibbi colour kind as a mark's sub (above 6: 0).
uint8_t bw_watch_radar_colour_sub(int colourKind);

// The treasure rule: with the Detector setting, treasures only while the
// first captain has the Treasure Sounder and, in a cave, story flag 54 is
// set. Each change of the answer is logged once.
struct RadarTreasureInputs {
    bool needsDetector = false;
    bool hasSounder = false;
    bool inCave = false;
    bool caveFlag = false;
};
bool bw_watch_radar_treasures_shown(const RadarTreasureInputs& in);

// What the radar asks of its neighbours. The game program puts in the game's
// read and the settings; tests script them.
struct RadarNeighbours {
    // Fills the list from the game (runs on the game's heaps).
    RadarRead (*readMarks)(RadarMarks& list);
    // The steadiness of a look at the radar: true once the radar may show.
    bool (*wristLook)(int hand, bool looking);
    // The glove (palm) frame of a hand in its controller's space.
    void (*gloveFrame)(int hand, pcvr::Mat34* out);
    // Settings: the HUD kept off the wrist, the watch on the inside.
    bool (*hideHud)();
    bool (*watchInside)();
};
const RadarNeighbours& bw_watch_radar_neighbours();
// Replaces the table (null entries keep their defaults); null restores them.
void bw_watch_radar_set_neighbours(const RadarNeighbours* table);

// The VR tick's step (pc_port/vr/hooks/watch.h): reads the marks while the
// radar may show, else hides it.
void bw_watch_radar_frame();
// The eye pass's step: builds on the first call of a VR frame, then draws
// with the eye's view-projection (world, row by row).
void bw_watch_radar_draw(const float viewProjection[16]);

// The build alone, as the first eye's call of a new VR frame runs it (the
// benchmarks time it).
void bw_watch_radar_build_frame();

// Where a mark lands on the face (metres, ahead up); false when not drawn.
struct RadarFacePoint {
    float x = 0, y = 0;
    bool rim = false;
};
struct RadarHeading {
    float youX = 0, youZ = 0;
    float aheadX = 0, aheadZ = -1; // room floor direction of the head
    float yaw = 0;                 // the world mapping's
    float range = 0;               // world units
};
bool bw_watch_radar_project(const RadarHeading& h, const RadarMark& mark, RadarFacePoint& out);
// The range in metres from the test switch's value (null or empty: 10).
float bw_watch_radar_range_metres(const char* value);
// The opacity one build on: target 1 or 0, time constants 0.08 s up, 0.18 s down.
float bw_watch_radar_fade(float alpha, float target, float dt);

// What a build leaves, for the log and for tests.
struct RadarView {
    bool shown = false;
    bool drawn = false;
    float alpha = 0;
    int32_t vertices = 0;
    int32_t perKind[kRadarKindCount] = {};
    int32_t total = 0;
    int32_t rim = 0;
    pcvr::Vec3 centre, right, up, normal, anchor;
};
RadarView bw_watch_radar_view();
// The quads of the last build: 12 floats a vertex (position 3, colour 4,
// local 2, shape 3).
const std::vector<float>& bw_watch_radar_vertices();
RadarMarks& bw_watch_radar_marks();

// GL entry points are looked up through this (default: SDL's); tests inject
// their own before the first draw.
using RadarGlLookup = void* (*)(const char* name);
void bw_watch_radar_set_gl_lookup(RadarGlLookup lookup);
// The radar's state and program as at the start (tests).
void bw_watch_radar_forget_for_tests();
// The treasure rule's log as undecided again (tests).
void bw_watch_radar_forget_treasure_log();
