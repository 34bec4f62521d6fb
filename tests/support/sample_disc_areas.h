// The sample disc's third and fourth areas: each a course of its own look
// (the first course's flat square in a ground and a backdrop colour no other
// area shows), the three Onions and the ship where the first course has them,
// a sun light of its own, and the course list's rows of their first two
// caves each (the randomizer catalog's, whose floors are built from the
// first cave's units). With them the course list names all four areas the
// world map and the story know.
#pragma once

#include <string_view>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace sample_colours {
inline constexpr Rgb kThirdGround = {70, 130, 170};
inline constexpr Rgb kThirdBackdrop = {200, 170, 60};
inline constexpr Rgb kFourthGround = {170, 110, 60};
inline constexpr Rgb kFourthBackdrop = {60, 90, 50};
} // namespace sample_colours

// The four areas' folders, the maps' and the courses' data, each by its
// area's own name: the randomizer's catalog finds an area's course by its
// map folder, and its world builder tells a generator file's area by the
// name after "/map/" in the file's path.
inline constexpr const char* kAreaMapFolders[4] = {"user/Tervane/map/tutorial", "user/Tervane/map/forest",
                                                   "user/Tervane/map/yakushima", "user/Tervane/map/last"};
inline constexpr const char* kAreaDataFolders[4] = {"user/Yovan/map/tutorial", "user/Yovan/map/forest",
                                                    "user/Yovan/map/yakushima", "user/Yovan/map/last"};

// The course list's records of the third and fourth areas (their folders
// and routes, no day-range files, their first two caves each, no counter
// limit).
inline constexpr std::string_view kLaterAreasCourseList =
    "name third folder user/Tervane/map/yakushima yovan_folder user/Yovan/map/yakushima route route.txt end\n"
    "0 0 2 y_01 0 yakushima_1.txt y_02 0 yakushima_2.txt 0 # day-range files, caves, counter limit\n"
    "name fourth folder user/Tervane/map/last yovan_folder user/Yovan/map/last route route.txt end\n"
    "0 0 2 l_01 0 last_1.txt l_02 0 last_2.txt 0 # day-range files, caves, counter limit\n";

// Both areas' map archives, generators, routes and lights, and the second
// area's route, by path below the disc root (the caves' definitions are the
// randomizer's catalog's, sample_disc_randomizer.h).
// Each route is the first course's, from the ship past the Onions, which
// stand in the same places: a carry needs a route to go home by.
std::vector<SampleDiscFile> sample_later_area_files();

// The story's globes: the explorer items at these config indexes open the
// second and the third area as they come aboard.
inline constexpr int kFirstGlobeItem = 10, kSecondGlobeItem = 11;
inline constexpr const char* kFirstGlobe = "map01";
inline constexpr const char* kSecondGlobe = "map02";
// Where a globe lies on its area's course (x, z): before the ship, nearer
// its beam than anything else a squad could carry.
inline constexpr float kSecondGlobeAt[2] = {60.0f, -60.0f};
inline constexpr const float (&kFirstGlobeAt)[2] = kSecondGlobeAt;

// The road to the third area over a run's installation: the second area's
// first-day file, which lays the second globe before the ship (the disc's
// pellet list holds the explorer items, the globes among them; on the
// shared disc a globe there would lie in every run of the second area).
std::vector<SampleDiscFile> sample_globe_road_files();

// The story's road from the first area to the third over a run's
// installation: the first area's first-day file, which lays the first globe
// there, and the second area's file of the next day, which lays the second
// globe there (a test boot's clock counts its first day as the game's day 1,
// so the next day reads the file of day 2). (The disc's own day files place
// nothing: a test boot is a first visit of its day, and anything laid there
// would change every test boot.)
std::vector<SampleDiscFile> sample_story_road_files();

} // namespace zbtest
