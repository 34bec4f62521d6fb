// The sample disc's day-end pages: "result_item.szs", "result_fuetaheta.szs"
// and "result_mail.szs", each with the title strip the pages share
// ("result_title.blo"), its page layout over a backdrop plate of the page's
// own colour, and its constellation; the mail table
// "/user/Quessel/mail_table.szs" (one mail per category 49-55, then a
// standing one of each for the later days) and the mails' icons
// "/user/Quessel/mail_icon.szs". Every plate is a flat colour of its own, so
// that a screenshot tells the pages apart.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace day_end_layout {
// Each page's backdrop plate and the list window of the item page (six rows
// of kRowPitch).
inline constexpr float kBackdropX = 40.0f, kBackdropY = 60.0f, kBackdropWidth = 560.0f, kBackdropHeight = 360.0f;
inline constexpr float kWindowX = 60.0f, kWindowY = 100.0f, kWindowWidth = 520.0f, kRowPitch = 36.0f;
// The mail's paper, which unfolds inside the page.
inline constexpr float kPaperX = 160.0f, kPaperY = 140.0f, kPaperWidth = 320.0f, kPaperHeight = 200.0f;
inline constexpr int kPageFrames = 420;
// The icons each mail of the table has.
inline constexpr int kIconsPerMail = 2;
} // namespace day_end_layout

namespace sample_colours {
inline constexpr Rgb kDayEndItemPage = {40, 110, 170};
inline constexpr Rgb kDayEndCreaturePage = {60, 150, 70};
inline constexpr Rgb kDayEndMailPage = {150, 70, 130};
inline constexpr Rgb kDayEndMailPaper = {235, 225, 190};
inline constexpr Rgb kDayEndRow = {200, 170, 60};
inline constexpr Rgb kDayEndStrip = {90, 40, 20};
inline constexpr Rgb kDayEndStar = {250, 250, 120};
inline constexpr Rgb kDayEndEnvelope = {210, 120, 60};
// The reels' digit d and the colours' panes.
inline constexpr Rgb dayEndDigit(int d) { return {uint8_t(30 + 20 * d), uint8_t(240), uint8_t(240 - 20 * d)}; }
inline constexpr Rgb dayEndMailIcon(int n) { return {uint8_t(240), uint8_t(40 + 30 * n), uint8_t(40)}; }
} // namespace sample_colours

std::vector<uint8_t> result_item_rarc();
std::vector<uint8_t> result_fuetaheta_rarc();
std::vector<uint8_t> result_mail_rarc();
std::vector<uint8_t> mail_table_rarc();
std::vector<uint8_t> mail_icon_rarc();
// The five archives at their disc paths (compressed).
std::vector<SampleDiscFile> sample_day_end_files();

} // namespace zbtest
