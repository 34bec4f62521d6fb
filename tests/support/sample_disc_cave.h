// The sample disc's caves: the story's first area holds three, their floors
// generated from a few map units: "t_01" of two floors, "t_02", a trial cave
// whose floors hold species of their own, and "t_03", one boss floor. Every
// unit is a
// flat square in one unlit colour by its kind, so that a screenshot tells
// the rooms, the corridors and the dead ends apart:
//  - rooms (2 x 2 cells, a door on each edge, the start and the exit): teal;
//  - corridors (straight, corner, tee and cross, 1 x 1): light blue;
//  - caps closing a door that leads nowhere: brick red;
//  - the backdrop, a wide square below the floor: dark slate.
// Each unit's radar picture is plain white, so the floor's map shows every
// unit seen as the map page's light tint.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/cave_text_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

// The caves' definitions (named "sprouting_grotto.txt", "trial_cave.txt" and
// "boss_floor.txt" by the course list's cave rows of the first area's course), unit lists,
// units, lights and backdrop, their camera parameters, the enemies' and the
// pellets' (empty) archives, and the folders of the hole and the geyser
// between floors and of the rock over a hole of t_02, by path below the
// disc root.
std::vector<SampleDiscFile> sample_cave_files();

// The floors of a cave of `floors` floors that holds no enemies, a block a
// floor, laid out from the first cave's unit list (which sample_cave_files
// writes): the randomizer's catalog's caves, whose floors show the rooms
// and corridors and what lies there alone.
std::vector<CaveFloorRec> sample_plain_cave_floors(int floors);

namespace sample_colours {
inline constexpr Rgb kCaveRoom = {40, 160, 150};
inline constexpr Rgb kCaveCorridor = {120, 170, 255};
inline constexpr Rgb kCaveCap = {170, 50, 40};
inline constexpr Rgb kCaveBackdrop = {40, 44, 60};
inline constexpr Rgb kCaveRadarWhite = {255, 255, 255};
inline constexpr Rgb kCaveHole = {250, 235, 140}; // the way down, seen from above
inline constexpr Rgb kCavePod = {210, 120, 230};
inline constexpr Rgb kCaveGeyser = {90, 230, 120};   // the way out, seen from above
inline constexpr Rgb kCaveExitRock = {150, 105, 60}; // the rock over a hole of t_02, smaller than it
} // namespace sample_colours

// The trial cave's spots, in a room's own frame (x, z; its start at
// (-90, -90), its exit at (90, 90)). The bombs' lie near the start's
// corner, so that only the room without the start takes them.
namespace sample_trial_cave {
// The first floor: two bomb rocks 40 apart, within each other's blast, at
// one x of the room: the generator lays its z across the bomb run's view,
// so that neither stands behind the other, nor behind the captain.
inline constexpr int kBombs = 2;
inline constexpr float kBombSpots[kBombs][2] = {{-100.0f, -20.0f}, {-100.0f, -60.0f}};
// The next floors: the route Deredes at the plant spots of one room, in
// its corner away from the start and the way out.
inline constexpr int kFollowers = 2;
inline constexpr float kDeredeSpots[6][2] = {{40.0f, -60.0f},  {90.0f, -60.0f},  {140.0f, -60.0f},
                                             {40.0f, -120.0f}, {90.0f, -120.0f}, {140.0f, -120.0f}};
} // namespace sample_trial_cave

} // namespace zbtest
