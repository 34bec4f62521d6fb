// The first course's barrel, plain down floor, weed patch and bug swarm:
// their folders' files, written from their formats, and their generator
// entries. They lie behind the captain's start, towards the camera and to
// its left (+x, -z), off the other runs' walks and out of their view: a
// captain walking down and left from the start crosses the down floor,
// stops between the weeds and the barrel, and finds the swarm further on.
// Flat colours each:
//  - the barrel: a dark brown box;
//  - the down floor: an olive box of the paper bag's size (the down
//    floors' folder gives the other kinds the bag's look,
//    sample_disc_day_one.cpp);
//  - a weed: a small dark green box (the pebbles beside it grey);
//  - a bug: a small violet box, drawn at the swarm's display scale.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/route_file_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

namespace sample_colours {
inline constexpr Rgb kBarrel = {90, 40, 0};
inline constexpr Rgb kPlainDownFloor = {170, 170, 60};
inline constexpr Rgb kWeed = {20, 100, 0};
inline constexpr Rgb kPebble = {110, 110, 130};
inline constexpr Rgb kBug = {60, 0, 100};
} // namespace sample_colours

namespace sample_work_items_b {
// Where each stands (x, z; on the ground).
inline constexpr float kDownFloorAt[2] = {0, -40};
inline constexpr float kBarrelAt[2] = {130, -95};
inline constexpr float kWeedAt[2] = {80, -250};
inline constexpr float kBugAt[2] = {200, -190};
// The barrel's life (its parameter file's "ライフ"), below the built-in 100
// so that a handful of blows bursts it and the run shows the file was read.
inline constexpr float kBarrelLife = 30.0f;
// The weight that takes the down floor down: the captain alone.
inline constexpr int kDownFloorWeight = 1;
// The down floor's own waypoint, after the course's route: a plain down
// floor takes the waypoint nearest it and moves it onto itself, which
// would have bent every carry past the Onions to it. Linked to none.
inline constexpr int kDownFloorWayPoint = 3;
inline constexpr int kWeeds = 6;
inline constexpr int kBugs = 12;
} // namespace sample_work_items_b

// The barrel's, the weeds' and the swarm's folders, by path below the disc
// root, and the barrel's parameter file.
std::vector<SampleDiscFile> sample_work_items_b_files();

// Their generator entries on the first course, the down floor's among them.
std::vector<GeneratorRecord> sample_work_items_b_generators();
// The first course with them, laid over a run's own installation (see
// sample_first_course_with in sample_disc_work_items.h).
std::vector<SampleDiscFile> sample_work_items_b_course();

// The plain down floor's model (the down floors' folder's first kind).
std::vector<uint8_t> sample_plain_down_floor_model();

// The down floor's waypoint in the course's route.
RouteRecord sample_down_floor_way_point();

} // namespace zbtest
