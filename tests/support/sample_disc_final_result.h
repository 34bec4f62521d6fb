// The sample disc's final result archive ("result_final.szs"): the layout
// with its backdrop, the page group holding the two panels (each a coloured
// plate with the value's and the three best values' nine digit places), the
// play time's digit pairs, the page marks, the two titles and the two page
// footers, with its still animations; and the statistics' pictures. Every plate is a flat colour of its
// own.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace final_result_layout {
inline constexpr float kPanelX = 40.0f, kPanelWidth = 560.0f, kPanelHeight = 100.0f;
inline constexpr float kPanelY[2] = {80.0f, 200.0f};
// The ones place of panel p's row r (0 the value, 1..3 the best) and the
// play time's rows (minutes' ones at kMinutesX, hours' ones at kHoursX).
inline constexpr float kOnesX = 560.0f, kRowStep = 22.0f, kDigitStep = 16.0f;
inline constexpr float kTimeY = 330.0f, kMinutesX = 560.0f, kHoursX = 500.0f;
inline constexpr int kFrames = 40;
// The window the pages slide in, from the first panel's top to below the
// play time.
inline constexpr float kWindowTop = 70.0f, kWindowBottom = 430.0f;
// Each panel's statistic picture: its place in the panel.
inline constexpr float kPictureX = 300.0f, kPictureY = 40.0f, kPictureSize = 40.0f;
// The title's blinking part "Ntitle": a plate in the title's colour, joint 0
// of the screen's transform animation, which shrinks it about its corner to
// a fifth at the blink's middle frame and back by its end.
inline constexpr float kTitleX = 40.0f, kTitleY = 20.0f, kTitleWidth = 300.0f, kTitleHeight = 40.0f;
inline constexpr float kBlinkMiddle = 20.0f, kBlinkScale = 0.2f;
} // namespace final_result_layout

namespace sample_colours {
inline constexpr Rgb kFinalResultBackdrop = {20, 60, 40};
inline constexpr Rgb kFinalResultPanel[2] = {{200, 120, 40}, {40, 120, 200}};
inline constexpr Rgb kFinalResultFooter = {220, 220, 80};
inline constexpr Rgb kFinalResultTitle = {240, 90, 170};
// Statistic k's picture.
inline constexpr Rgb finalResultImage(int k) { return {uint8_t(30 + 12 * k), uint8_t(200), uint8_t(230 - 10 * k)}; }
// The digit d.
inline constexpr Rgb finalResultDigit(int d) { return {uint8_t(250 - 12 * d), uint8_t(20 + 22 * d), uint8_t(140)}; }
} // namespace sample_colours

std::vector<uint8_t> result_final_rarc();
// The statistics' pictures "/new_screen/cmn/result_final_image.szs": sixteen
// layouts, each a place "Pimage" holding a plate of the statistic's colour.
std::vector<uint8_t> result_final_image_rarc();

} // namespace zbtest
