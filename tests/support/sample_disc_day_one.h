// What the first day on the sample disc's first area places beyond the
// course's own generators: a group of wild red Zibbet near the red Onion, in
// the course's first day file. They are born only while the red Onion sleeps
// and the reds are not met: on a new story file, never in the test boots,
// whose presets have the Onions booted.
#pragma once

#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace sample_day_one {
// The wild reds stand between the captain's start and the red Onion.
inline constexpr float kWildRedsAt[2] = {40, 90};
inline constexpr int kWildReds = 5;
} // namespace sample_day_one

std::vector<SampleDiscFile> sample_day_one_files();

} // namespace zbtest
