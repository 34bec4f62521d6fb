// The sample disc's Derede kinds of their own: the KumaDerede walking a
// loop of three waypoints of the course's route with two KumaKoderedes
// keeping beside it, the FireDerede burning beside them, the Hana hidden in
// the ground beyond, and the LeafDerede's files. Each is a box of its own
// colour (unlit) with the joints its code asks for, on the looping motions
// of the Derede families. They stand far behind the Onions and the first
// area's walks, by the ground's far edge (z 355 to 390 on the course, in
// the view of the captain's start camera, which looks along +z), and they
// see little (kSight), so that no squad of the scripted runs meets them.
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
// FireDerede and the Hana.
std::vector<GeneratorRecord> sample_route_derede_generators();

// The KumaDerede's loop, numbered from `first` on, for the course's route.
std::vector<RouteRecord> route_derede_loop(int first);

namespace sample_colours {
inline constexpr Rgb kKumaDerede = {140, 70, 20};
inline constexpr Rgb kKumaKoderede = {230, 180, 120};
inline constexpr Rgb kFireDerede = {255, 90, 0};
inline constexpr Rgb kHana = {240, 60, 200};
inline constexpr Rgb kLeafDerede = {8, 100, 24};
} // namespace sample_colours

namespace sample_route_deredes {
inline constexpr float kLoop[3][2] = {{-140, 365}, {-220, 375}, {-180, 390}};
// The KumaDerede stands off its loop and walks slowly (kKumaPace a second):
// within a run it never reaches a waypoint, whose choice would draw on the
// random numbers the other creatures' runs depend on.
inline constexpr float kKumaAt[2] = {-120, 330};
inline constexpr float kKumaPace = 1.0f;
inline constexpr float kFollowersAt[2][2] = {{-100, 320}, {-140, 320}};
inline constexpr float kFireAt[2] = {-280, 375};
inline constexpr float kHanaAt[2] = {-50, 385};
inline constexpr float kSight = 40.0f;
} // namespace sample_route_deredes

} // namespace zbtest
