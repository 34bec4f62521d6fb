// The captains' icon replacement as the selects' tests see it: the screens
// handed over, in order (the replacement itself is tested with the game
// core's units).
#pragma once

#include <vector>

class Q2DPane;

namespace zbtest::fake::halvick {
std::vector<const Q2DPane*>& iconScreens();
} // namespace zbtest::fake::halvick
