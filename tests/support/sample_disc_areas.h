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

// The course list's records of the third and fourth areas (their folders,
// no day-range files, their two caves each, no counter limit).
inline constexpr std::string_view kLaterAreasCourseList =
    "name third folder user/Tervane/map/third yovan_folder user/Yovan/third end\n"
    "0 0 2 y_01 0 weavers_keep.txt y_02 0 gorgers_larder.txt 0 # day-range files, caves, counter limit\n"
    "name fourth folder user/Tervane/map/fourth yovan_folder user/Yovan/fourth end\n"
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

// Both areas' map archives, generators and lights, and their caves'
// definitions, by path below the disc root.
std::vector<SampleDiscFile> sample_later_area_files();

} // namespace zbtest
