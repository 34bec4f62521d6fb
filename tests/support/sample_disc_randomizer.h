// The sample disc's randomizer catalog: the four story areas' courses with
// their "initgen.txt" (the treasure entries the slot catalog counts) and the
// fourteen caves' definitions with their floors' treasure items. No scripted
// run plays them: the first area's runs play the "sample" course, whose
// generators no area of the randomizer names, so nothing it places changes.
#pragma once

#include <string>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

// The stage list's records of the four areas (no caves, no day-range files),
// to follow the disc's own courses.
std::string sample_randomizer_course_records();
inline constexpr int kSampleRandomizerCourses = 4;

// The four areas' "initgen.txt" and the fourteen cave definitions.
std::vector<SampleDiscFile> sample_randomizer_files();

// The explorer items' names in the order of their list (the catalog's
// codes 0x400 on count from it), for the pellet list's "item_config.txt".
std::vector<std::string> sample_explorer_item_names();

} // namespace zbtest
