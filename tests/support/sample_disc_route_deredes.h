// The sample disc's Derede kinds of their own: the FireDerede, the Hana,
// the KumaDerede, the KumaKoderede and the LeafDerede. Each is a box of its
// own colour (unlit) with the joints its code asks for, on the looping
// motions of the Derede families, with its parameters, motion list and
// collision; the FireDerede has its flame's texture and colour animations.
// The disc holds their files; the course does not place them yet: any
// creature added to the first area shifts the outcome of its scripted runs
// (the families run's falling rock then misses the squad), so their places
// below wait for those runs to be made to stand it. Placed, the KumaDerede
// walks a loop of three waypoints of the course's route of its own, with two
// KumaKoderedes keeping beside it, the FireDerede sleeps beside them and the
// Hana lies hidden beyond, on the +x side by the ground's far edge (z 320 to
// 390), far from the Onions, the walks and the other creatures; they see
// little (kSight).
#pragma once

#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/route_file_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

// The kinds' models and motions and the FireDerede's flame animations, by
// path below the disc root.
std::vector<SampleDiscFile> sample_route_derede_files();

// Their folders of the enemies' parameter archive.
void add_route_derede_parameter_folders(RarcWriter::Dir& root);

// The course generators' entries: the KumaDerede, its two followers, the
// FireDerede and the Hana (not yet in the course's list, see above).
std::vector<GeneratorRecord> sample_route_derede_generators();

// The KumaDerede's loop, numbered from `first` on, for the course's route
// (to go with the entries above).
std::vector<RouteRecord> route_derede_loop(int first);

namespace sample_colours {
inline constexpr Rgb kKumaDerede = {0, 0, 160};
inline constexpr Rgb kKumaKoderede = {128, 255, 0};
inline constexpr Rgb kFireDerede = {255, 90, 0};
inline constexpr Rgb kHana = {240, 60, 200};
inline constexpr Rgb kLeafDerede = {8, 100, 24};
} // namespace sample_colours

namespace sample_route_deredes {
inline constexpr float kLoop[3][2] = {{130, 365}, {210, 375}, {170, 390}};
// The KumaDerede stands off its loop and walks slowly (kKumaPace a second):
// within a run it never reaches a waypoint, whose choice would draw on the
// random numbers the other creatures' runs depend on.
inline constexpr float kKumaAt[2] = {150, 330};
inline constexpr float kKumaPace = 1.0f;
inline constexpr float kFollowersAt[2][2] = {{170, 320}, {130, 320}};
inline constexpr float kFireAt[2] = {260, 370};
inline constexpr float kHanaAt[2] = {60, 385};
inline constexpr float kSight = 40.0f;
} // namespace sample_route_deredes

} // namespace zbtest
