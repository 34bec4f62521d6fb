// The sample disc's pause pages: the localised screen archives of the
// surface and cave pause pages, the two-player pause window, the items page
// and the controls page, each with its layout (the page's plate in a colour
// of its own, its rows, windows, slots, figures and marks), the arrows'
// layout, the animated texts' screen and opening, the page's loops and the
// digits.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace smenu_layout {
inline constexpr float kPlateX = 80.0f;
inline constexpr float kPlateY = 60.0f;
inline constexpr float kPlateWidth = 480.0f;
inline constexpr float kPlateHeight = 320.0f;
inline constexpr sample_colours::Rgb kPauseColour = {150, 60, 40};
inline constexpr sample_colours::Rgb kCavePauseColour = {40, 120, 70};
inline constexpr sample_colours::Rgb kVsPauseColour = {110, 40, 140};
inline constexpr sample_colours::Rgb kItemColour = {40, 70, 150};
inline constexpr sample_colours::Rgb kControllerColour = {90, 90, 90};
} // namespace smenu_layout

std::vector<uint8_t> smenu_pause_rarc();
std::vector<uint8_t> smenu_pause_doukutu_rarc();
std::vector<uint8_t> smenu_pause_vs_rarc();
std::vector<uint8_t> smenu_item_rarc();
std::vector<uint8_t> smenu_controller_rarc();
std::vector<SampleDiscFile> sample_smenu_files();

} // namespace zbtest
