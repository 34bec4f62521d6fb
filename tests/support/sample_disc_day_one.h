// What the first day on the sample disc's first area places beyond the
// course's own generators: a group of wild red Zibbet near the red Onion and
// the red Onion asleep, in the course's first day file. They are born only while the red Onion sleeps
// and the reds are not met: on a new story file, never in the test boots,
// whose presets have the Onions booted. With them the movie list gains the
// first day's story cutscenes and the in-and-out scenes a loaded next day
// opens with, each without a script: listed, a cutscene starts and ends,
// and the game goes on from its end as after the scene.
// The course's ground reaches as far as the place where the second captain
// stands once the opening scene is over. The first day's paper bag (the
// down floors' folder and a bag needing 15 Zibbet) stands in the empty
// corner on a waypoint of its own; day 1's own treasure, "denchi_1_red", joins the pellet list after
// the disc's treasures and lies, placed on the first landing, between the
// bag and the ship.
#pragma once

#include <vector>

#include "tests/support/route_file_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

namespace sample_day_one {
// The wild reds stand between the captain's start and the red Onion.
inline constexpr float kWildRedsAt[2] = {40, 90};
// The course's sprouts lie, on the first day, between the ship and the
// paper bag, away from the course's creatures: where the course has its
// second and third, behind the start among the enemies, the fire tank
// finds the first captain's squad waiting there after its plucks, and its
// fire could take every Zibbi a new file has; the day would then end in its
// extinction scene before the bag or the treasure.
inline constexpr float kSproutsAt[3][2] = {{200, 230}, {215, 250}, {185, 250}};
inline constexpr int kWildReds = 5;
// The ground's half side: the second captain stands at x -1260, z 4350.
inline constexpr float kGroundHalf = 4500.0f;
// The first day's story cutscenes, in the order the day meets them (the
// first treasure's, at its end, ends the day); the course's sprouts are
// blue and white, so their first plucks meet those colours.
inline constexpr const char* kCutscenes[] = {
    "x02_watch_red_zibbet", "x04_exp_y",           "x05_wemmetstart",      "x03_find_red_onyon", "g01_pick_me",
    "g03_meet_redzibbet",   "g21_meet_bluezibbet", "g27_meet_whitezibbet", "x06_join",           "x07_first_recovery"};
// The scenes a file saved at that day's end may open its next day with once
// loaded: with no supply due, the in-and-out of the first colour the Onions
// hold that has not had its own follows the course-in, and the day's music
// (and with it the surface play) starts at its end.
inline constexpr const char* kNextDayCutscenes[] = {"g26_inout_black", "g29_inout_white", "g2C_inout_red"};
// The paper bag: where it stands (x, z), the weight it needs, its
// platform's side (narrower than the 45 units the captain keeps from its
// middle, so that he never weighs on it) and height, and its paper's colour.
inline constexpr float kBagAt[2] = {280, 300};
inline constexpr int kBagWeight = 15;
inline constexpr float kBagSide = 60.0f;
inline constexpr float kBagHeight = 6.0f;
inline constexpr sample_colours::Rgb kBagColour = {230, 200, 140};
// The bag's own waypoint, after the course's route: a plain down floor takes
// the waypoint nearest it, whatever it is, and moves it onto itself; on the
// course's route alone that is waypoint 0, the ship's own, and every carry
// to the ship would then end at the bag. Linked to none, no route leads
// through it and no carry starts at it.
inline constexpr int kBagWayPoint = 3;
// Day 1's own treasure and where it lies (x, z).
inline constexpr const char* kOwnTreasure = "denchi_1_red";
inline constexpr float kOwnTreasureAt[2] = {240, 160};
} // namespace sample_day_one

// The course's route with the bag's own waypoint.
std::vector<RouteRecord> sample_day_one_route();

std::vector<SampleDiscFile> sample_day_one_files();

} // namespace zbtest
