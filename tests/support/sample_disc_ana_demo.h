// The sample disc's cave questions: the localised screen archive
// "new_screen/eng/res_ana_demo.szs" with the three windows' layouts (the
// entry question with its cave name, icons and two choices; the leave and
// go-deeper questions with and without a warning), the animated texts'
// screen and opening, the entry window's loops and the digits.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace ana_demo_layout {
inline constexpr float kWindowX = 100.0f;
inline constexpr float kWindowY = 140.0f;
inline constexpr float kYesY = 240.0f;
inline constexpr float kNoY = 280.0f;
} // namespace ana_demo_layout

std::vector<uint8_t> ana_demo_rarc();
std::vector<SampleDiscFile> sample_ana_demo_files();

} // namespace zbtest
