// The sample disc's high-score list ("res_hiscore.szs"): the main layout
// with the category's big picture, the two time groups, the six values'
// digit places and the selector's icon, the list layout's five rows (each a
// bar under its label), the main layout's still animations, the icon's
// layout and animation, the 16 category pictures and the digits. Each
// picture is a flat colour of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace hiscore_layout {
inline constexpr float kPictureX = 40.0f, kPictureY = 120.0f, kPictureWidth = 200.0f, kPictureHeight = 150.0f;
inline constexpr float kRowX = 280.0f, kRowTop = 100.0f, kRowPitch = 40.0f, kRowWidth = 120.0f, kRowHeight = 30.0f;
// The list's box round the rows (the rows are clipped to it) and its frame
// behind them.
inline constexpr float kListX = 270.0f, kListY = 90.0f, kListWidth = 150.0f, kListHeight = 240.0f;
// The row selector's corner pieces.
inline constexpr float kCornerSize = 8.0f;
// The selector's 3D icon ('ota3dl'), below the big picture.
inline constexpr float kIconX = 120.0f, kIconY = 300.0f, kIconSize = 32.0f;
// Value v's digit places: the ones at kOnesX, the others 16 apart to the
// left, the rows kValuePitch apart from kValueTop.
inline constexpr float kOnesX = 580.0f, kValueTop = 120.0f, kValuePitch = 40.0f;
} // namespace hiscore_layout

namespace sample_colours {
inline constexpr Rgb kHiScoreRow = {60, 140, 220};
inline constexpr Rgb kHiScoreFrame = {30, 40, 70};
inline constexpr Rgb kHiScoreCorner = {250, 230, 60};
inline constexpr Rgb kHiScoreIcon = {230, 90, 200};
// Category n's picture.
inline constexpr Rgb hiScoreCategory(int n) { return {uint8_t(40 + 13 * n), uint8_t(220 - 11 * n), uint8_t(90)}; }
} // namespace sample_colours

std::vector<uint8_t> hiscore_rarc();

} // namespace zbtest
