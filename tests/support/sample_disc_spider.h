// The sample disc's spider, Miulin and decorative plants:
//  - on the cave's first floor a spider waits hidden in its nest at a
//    room's hard spot (which the cave keeps 300 from the start and 200 from
//    the hole); its territory and sight reach the squad where it lands,
//    which makes it surface, turn to them and lunge (its "first attack"
//    line);
//  - its nest, the house model "JigumoHouse/model.szs" with the collision
//    every nest shares ("JigumoHouse/enemyColl.txt"; the pellet thieves'
//    nests use it too);
//  - on the first area, in the corner behind the start and away from every
//    run's walk, three plants of three kinds, the marguerite hiding
//    butterflies (of the three kinds only the
//    marguerite and the dandelion bring the butterflies' manager to the
//    area: a hiding clover would release none);
//  - on the second area a Miulin at home with its five butterflies: above
//    ground the butterflies' pool holds ten, and on the first area a
//    Miulin's would leave the marguerite too few, while their flight draws
//    on the game's one random sequence every frame and would move that
//    area's other runs.
// Flat colours each; every body a box with the joints its species asks for.
#pragma once

#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

// Their models and motions, by path below the disc root.
std::vector<SampleDiscFile> sample_spider_files();

// Their folders of the enemies' parameter archive.
void add_spider_parameter_folders(RarcWriter::Dir& root);

// The first area's generators of the plants.
std::vector<GeneratorRecord> sample_spider_generators();

// The second area's generator of the Miulin.
GeneratorRecord sample_second_area_miulin_generator();

namespace sample_colours {
inline constexpr Rgb kJigumo = {100, 0, 60};
inline constexpr Rgb kJigumoHouse = {60, 30, 0};
inline constexpr Rgb kMiulin = {150, 80, 255};
inline constexpr Rgb kTanpopo = {255, 250, 60};
inline constexpr Rgb kClover = {0, 255, 0};
inline constexpr Rgb kMargaret = {255, 180, 255};
} // namespace sample_colours

namespace sample_spider {
// The cave rooms' hard spot (x, z in the room), where the spider lives,
// and how far it sees and reaches from there.
inline constexpr float kSpiderSpot[2] = {-90.0f, -30.0f};
inline constexpr float kSpiderReach = 600.0f;
// The first area's plants, in its far corner behind the start (x, z).
inline constexpr float kPlantsAt[3][2] = {{290.0f, -300.0f}, {300.0f, -345.0f}, {350.0f, -290.0f}};
// The marguerite (the third plant) hides butterflies.
inline constexpr int kHidingPlant = 2;
// The Miulin's home on the second area (x, z): beyond the Onions to the
// side, farther from the start than the swarm.
inline constexpr float kMiulinAt[2] = {330.0f, 330.0f};
} // namespace sample_spider

} // namespace zbtest
