// The sample disc's third and fourth areas: each a course of its own look
// (the first course's flat square in a ground and a backdrop colour no other
// area shows), the three Onions and the ship where the first course has them,
// a sun light of its own, and two caves of two floors each, built from the
// first cave's units. With them the course list names all four areas the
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

// The course list's records of the third and fourth areas (their folders
// and routes, no day-range files, their two caves each, no counter limit).
inline constexpr std::string_view kLaterAreasCourseList =
    "name third folder user/Tervane/map/third yovan_folder user/Yovan/third route route.txt end\n"
    "0 0 2 y_01 0 weavers_keep.txt y_02 0 gorgers_larder.txt 0 # day-range files, caves, counter limit\n"
    "name fourth folder user/Tervane/map/fourth yovan_folder user/Yovan/fourth route route.txt end\n"
    "0 0 2 l_01 0 turmoil_grotto.txt l_02 0 champions_pit.txt 0 # day-range files, caves, counter limit\n";

// The caves' ids and definitions, by area (2 the third, 3 the fourth).
struct LaterAreaCave {
    int area;
    const char* id;
    const char* definition;
};
inline constexpr LaterAreaCave kLaterAreaCaves[] = {
    {2, "y_01", "weavers_keep.txt"},
    {2, "y_02", "gorgers_larder.txt"},
    {3, "l_01", "turmoil_grotto.txt"},
    {3, "l_02", "champions_pit.txt"},
};
inline constexpr int kLaterAreaCaveFloors = 2;

// Both areas' map archives, generators, routes and lights, their caves'
// definitions, and the second area's route, by path below the disc root.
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

// The road to the third area over a run's installation: the pellet list
// with the explorer items (the globes at their indexes, the items before
// them in the treasures' look), and the second area's first-day file, which
// lays the second globe there. (On the shared disc the globe would lie in
// every run of the second area, and the items fill the treasure book.)
std::vector<SampleDiscFile> sample_globe_road_files();

// The story's road from the first area to the third over a run's
// installation: the same pellet list, the first area's first-day file,
// which lays the first globe there, and the second area's file of the next
// day, which lays the second globe there (a test boot's clock counts its
// first day as the game's day 1, so the next day reads the file of day 2).
// (The disc's own
// day files place nothing: a test boot is a first visit of its day, and
// anything laid there would change every test boot.)
std::vector<SampleDiscFile> sample_story_road_files();

} // namespace zbtest
