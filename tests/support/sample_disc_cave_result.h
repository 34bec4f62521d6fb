// The sample disc's cave result archive ("result_doukutu.szs"): the list
// layout with its backdrop, the six-row list window, the two row templates
// (each a coloured bar with its icon, name and value digits), the totals'
// digit rows, the money footers of both kinds, the arrows and the badges;
// the falling pictures' layout and the cave-complete layout, each with its
// animations; and the day-end title page's archive. Every plate is a flat
// colour of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace cave_result_layout {
// The list window (six rows of kRowPitch) and the totals' band below it.
inline constexpr float kWindowX = 40.0f, kWindowY = 80.0f, kWindowWidth = 560.0f, kRowPitch = 40.0f;
inline constexpr float kWindowHeight = 6.0f * kRowPitch;
inline constexpr float kTotalsY = 340.0f, kTotalsHeight = 100.0f;
// The frames of the list's and the complete show's animations.
inline constexpr int kListFrames = 40;
inline constexpr int kCompleteFrames = 20;
} // namespace cave_result_layout

// The day-end title's plate, and the frames of its transform animation.
namespace day_end_title_layout {
inline constexpr float kTitleX = 120.0f, kTitleY = 180.0f, kTitleWidth = 400.0f, kTitleHeight = 80.0f;
inline constexpr int kTitleFrames = 30;
} // namespace day_end_title_layout

namespace sample_colours {
inline constexpr Rgb kCaveResultBackdrop = {30, 50, 110};
inline constexpr Rgb kCaveResultRowEven = {190, 150, 60};
inline constexpr Rgb kCaveResultRowOdd = {150, 190, 60};
inline constexpr Rgb kCaveResultTotals = {110, 30, 90};
inline constexpr Rgb kCaveResultComplete = {240, 240, 200};
inline constexpr Rgb kDayEndTitle = {200, 90, 40};
inline constexpr Rgb kDayEndTitleGlow = {60, 200, 220};
// The value digit d.
inline constexpr Rgb caveResultDigit(int d) { return {uint8_t(240), uint8_t(30 + 20 * d), uint8_t(200 - 15 * d)}; }
} // namespace sample_colours

std::vector<uint8_t> result_cave_rarc();
// The day-end title page "result_title_new.szs".
std::vector<uint8_t> result_title_rarc();
// A transform animation of the frames that moves nothing, and a colour
// animation of the frames that names no material.
std::vector<uint8_t> still_transform_anm(int frames);
std::vector<uint8_t> still_colours_anm(int frames);
// "user/Yovan/item/fountainParms.txt": geysers of no life, open at once.
std::string sample_fountain_parms();

} // namespace zbtest
