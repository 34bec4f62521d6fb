// The sample disc's cave questions: the localised screen archive
// "new_screen/eng/res_ana_demo.szs" with the three windows' layouts (the
// entry question with its window's plate, cave name, icons and two
// choices; the leave and go-deeper questions with and without a warning),
// the animated texts' screen and opening, the entry window's loops, its
// plate's picture and the digits.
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
// The entry window's plate: a picture of its own colour under the window's
// texts, so that a screenshot finds the question at its place.
inline constexpr float kWindowWidth = 440.0f;
inline constexpr float kWindowHeight = 200.0f;
inline constexpr sample_colours::Rgb kWindowColour = {30, 110, 150};
// The final question's plate, under the window's panes.
inline constexpr sample_colours::Rgb kFinalWindowColour = {60, 30, 120};
} // namespace ana_demo_layout

// The animated text's screen (its joint and two text layers) and its
// opening, which every screen with animated texts carries.
std::vector<uint8_t> anim_text_layout();
std::vector<uint8_t> anim_text_opening();

std::vector<uint8_t> ana_demo_rarc();
// "res_final_message.szs": the final question's window.
std::vector<uint8_t> final_message_rarc();
std::vector<SampleDiscFile> sample_ana_demo_files();

} // namespace zbtest
