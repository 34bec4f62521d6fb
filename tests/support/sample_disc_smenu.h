// The sample disc's pause pages: the localised screen archives of the
// surface and cave pause pages, the two-player pause window, the world map's
// two windows, the items page
// the controls page and the map page with the areas' map pictures, each with its layout (the page's plate in a colour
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
inline constexpr sample_colours::Rgb kMapPageColour = {60, 60, 110};
// The map pictures of every area, in one flat colour.
inline constexpr sample_colours::Rgb kMapColour = {40, 200, 90};
inline constexpr float kMapPictureSize = 256.0f;
// The first captain's marker on the map, the one icon template with a
// picture of its own.
inline constexpr sample_colours::Rgb kCaptainMarkerColour = {250, 220, 20};
inline constexpr float kMapWindowX = 120.0f;
inline constexpr float kMapWindowY = 100.0f;
inline constexpr float kMapWindowWidth = 300.0f;
inline constexpr float kMapWindowHeight = 240.0f;
// Right of the map window, left of the marks: the page's mark and the console stick's
// picture, one colour, one size.
inline constexpr sample_colours::Rgb kMapButtonColour = {230, 40, 200};
inline constexpr float kMapButtonsY = 160.0f;
inline constexpr float kMapButtonSide = 36.0f;
inline constexpr float kMapMarkX = 428.0f;
inline constexpr float kMapStickX = 474.0f;
} // namespace smenu_layout

std::vector<uint8_t> smenu_pause_rarc();
std::vector<uint8_t> smenu_pause_doukutu_rarc();
std::vector<uint8_t> smenu_pause_vs_rarc();
// The layout "info_window.blo" of the yes/no windows (the two-player pause
// window, the world map's windows, the selects' quit question).
std::vector<uint8_t> info_window_layout();
// The archive of a window on "info_window.blo": the two-player pause window's
// and the world map's two windows'.
std::vector<uint8_t> smenu_info_window_rarc(const char* name);
std::vector<uint8_t> smenu_item_rarc();
std::vector<uint8_t> smenu_controller_rarc();
std::vector<uint8_t> smenu_map_rarc();
// The map picture archive of an area ("tutorial", "forest", "yakushima",
// "last") with its map in the flat map colour.
std::vector<uint8_t> smenu_map_image_rarc(const char* area);
std::vector<SampleDiscFile> sample_smenu_files();

} // namespace zbtest
