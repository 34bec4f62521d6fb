// The sample disc's Onions beyond their model: "user/Tervane/onyon/texts.szs"
// with the Onions' collision template, a body high up, three legs down to
// three feet round the Onion, a third of a turn apart. The Zibbis climb
// the legs out of and into the Onion (a leg is the tube from its part down
// to its one child, at the foot).
#pragma once

#include <string>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace sample_onion_legs {
// Where a leg leaves the body (above the Onion's base), how far out its
// foot stands on the ground, the legs' and the feet's radii.
inline constexpr float kTopHeight = 30.0f;
inline constexpr float kFootReach = 45.0f;
inline constexpr float kLegRadius = 4.0f;
inline constexpr float kFootRadius = 6.0f;
inline constexpr float kBodyRadius = 15.0f;
// Foot i (0 to 2) in the Onion's frame: x and z.
std::vector<float> foot_at(int leg);
} // namespace sample_onion_legs

// The collision template ("onyonColl.txt").
std::string onion_collision();
// "texts.szs": the template.
std::vector<uint8_t> onion_texts_archive();
std::vector<SampleDiscFile> sample_onion_files();

} // namespace zbtest
