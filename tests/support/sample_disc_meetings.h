// A wild Zibbet meeting laid over a run's own installation: a few wild
// yellow Zibbet on the first area, ahead of the captain's start where his
// whistle reaches, and the yellow meeting's cutscene listed (without a
// script: it starts, ends, and play goes on). With the yellow Onion not
// booted yet, whistling them is the colour's first meeting, which plays
// that cutscene. The shared disc holds neither: wild Zibbet born on the
// course would join every test boot's whistled squad.
#pragma once

#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace sample_meetings {
inline constexpr int kYellowColour = 2;
inline constexpr int kWildYellows = 3;
inline constexpr float kWildYellowsAt[2] = {-20, 40};
inline constexpr const char* kYellowMeeting = "g1F_meet_yellowzibbet";
} // namespace sample_meetings

// The first course's generators and route with the wild yellows, and the
// disc's movie list with the yellow meeting.
std::vector<SampleDiscFile> sample_wild_yellows_meeting();

} // namespace zbtest
