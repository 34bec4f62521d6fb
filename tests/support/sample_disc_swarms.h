// The sample disc's butterflies, egg and egg insects. The butterflies'
// files: small boxes whose one material, the wings' "mat_shijimi_hane_v",
// shows its TEV colour register 0, which each butterfly paints in its
// colour (the normal ones' pale yellow); a swarm hovers on the second area
// (sample_disc_swarms.cpp says why not on the first). The egg and the insects lie at
// the far end of the captain's walk to the right (sample_families), away
// from the other runs' walks: the egg a box of its own colour on the
// ground, the insects' generator insect hidden at its point until the
// captain or a Zibbi comes within its appear range, when a group of ten
// surfaces round it, each after a wait of its own. The honey drop a broken
// egg or a struck butterfly leaves is a small box its material paints.
#pragma once

#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

// The three species' models and motions and the honey drop's files, by
// path below the disc root.
std::vector<SampleDiscFile> sample_swarm_files();

// Their folders of the enemies' parameter archive.
void add_swarm_parameter_folders(RarcWriter::Dir& root);

// The course generators' entries of the egg and the insects.
std::vector<GeneratorRecord> sample_swarm_generators();

// The second area's generator of the swarm.
GeneratorRecord sample_second_area_swarm_generator();

namespace sample_colours {
// A normal butterfly's wings as it paints them (TEV colour 0).
inline constexpr Rgb kShijimiWing = {255, 255, 175};
inline constexpr Rgb kEgg = {240, 240, 220};
inline constexpr Rgb kTamagoMushi = {170, 60, 20};
// A honey drop (kind 0) as it paints itself.
inline constexpr Rgb kHoney = {182, 121, 0};
} // namespace sample_colours

namespace sample_swarms {
inline constexpr float kEggAt[2] = {-370, 150};
inline constexpr float kInsectsAt[2] = {-350, 30};
// The insects surface when one is this near (their appear range, fp02).
inline constexpr float kAppearRange = 80.0f;
// The swarm's point on the second area (x, z): behind the captain's start,
// clear of the Onions and the ship, and nearer the start than the Miulin
// and its own butterflies.
inline constexpr float kSwarmAt[2] = {60.0f, -340.0f};
} // namespace sample_swarms

} // namespace zbtest
