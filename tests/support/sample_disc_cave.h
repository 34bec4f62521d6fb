// The sample disc's cave: the story's first area holds one cave, "t_01",
// of two floors, each generated from the same few map units. Every unit is a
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

#include "tests/support/sample_disc.h"

namespace zbtest {

// The cave's definition (named "sprouting_grotto.txt" by the course list's
// cave row of the first area's course), unit list, units, lights and
// backdrop, its camera parameters, the enemies' and the pellets' (empty)
// archives, and the folders of the hole and the geyser between floors, by
// path below the disc root.
std::vector<SampleDiscFile> sample_cave_files();

namespace sample_colours {
inline constexpr Rgb kCaveRoom = {40, 160, 150};
inline constexpr Rgb kCaveCorridor = {120, 170, 255};
inline constexpr Rgb kCaveCap = {170, 50, 40};
inline constexpr Rgb kCaveBackdrop = {40, 44, 60};
inline constexpr Rgb kCaveRadarWhite = {255, 255, 255};
inline constexpr Rgb kCaveHole = {250, 235, 140}; // the way down, seen from above
inline constexpr Rgb kCavePod = {210, 120, 230};
inline constexpr Rgb kCaveGeyser = {90, 230, 120}; // the way out, seen from above
} // namespace sample_colours

} // namespace zbtest
