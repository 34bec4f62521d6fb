// The sample disc's world map archive ("worldmap.szs"): the map layout with
// a sea plate and one land plate of its own colour per area, each area's
// landing and hover marks; the icon layout with the rocket (a plate of its
// own colour) and the three onions; the information window's layout with
// its panes. The animations move nothing, so the panes stay where the
// layouts put them and a screenshot finds the rocket above its area.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace world_map_layout {
// Area i's landing mark (the centre the rocket lands on); its hover mark
// stands kHoverRise above it.
inline constexpr float kLandingX[4] = {200.0f, 440.0f, 200.0f, 440.0f};
inline constexpr float kLandingY[4] = {360.0f, 360.0f, 160.0f, 160.0f};
inline constexpr float kHoverRise = 40.0f;
inline constexpr float kLandSize = 160.0f;
// The rocket plate, centred on the rocket group's origin.
inline constexpr float kRocketWidth = 24.0f, kRocketHeight = 40.0f;
// The zoom animation's frames (the last reveal ends at 900).
inline constexpr int kZoomFrames = 901;
// The information window at the bottom right: the name and the day, the
// money, then the surface row and the four cave rows, each with its count's
// digits, a slash, the total's digits (ones right of tens) and its mark.
inline constexpr float kInfoX = 420.0f;
inline constexpr float kInfoSurfaceY = 408.0f;
inline constexpr float kInfoCaveY = 422.0f;
inline constexpr float kInfoRowWidth = 200.0f, kInfoRowHeight = 12.0f;
inline constexpr float kInfoDigitStep = 10.0f, kInfoDigitWidth = 8.0f;
// Within a row: the count's ones, the total's ones, the mark.
inline constexpr float kInfoCountX = 130.0f, kInfoTotalX = 160.0f, kInfoMarkX = 180.0f;
} // namespace world_map_layout

namespace sample_colours {
inline constexpr Rgb kWorldMapSea = {20, 60, 140};
inline constexpr Rgb worldMapLand(int area) {
    return {uint8_t(60 + 40 * area), uint8_t(170 - 20 * area), uint8_t(40 + 10 * area)};
}
inline constexpr Rgb kWorldMapRocket = {250, 250, 250};
inline constexpr Rgb kWorldMapInfo = {230, 200, 60};
inline constexpr Rgb kWorldMapInfoRow = {40, 110, 90};
inline constexpr Rgb kWorldMapInfoSlash = {200, 200, 200};
inline constexpr Rgb kWorldMapInfoMark = {255, 60, 200};
// The window's digit d (10 the blank).
inline constexpr Rgb worldMapDigit(int d) { return {uint8_t(20 + 20 * d), uint8_t(40), uint8_t(240 - 20 * d)}; }
} // namespace sample_colours

std::vector<uint8_t> world_map_rarc();
std::vector<SampleDiscFile> sample_world_map_files();

} // namespace zbtest
