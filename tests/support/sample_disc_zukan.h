// The sample disc's encyclopedia archives ("res_itemZukan.szs",
// "res_enemyZukan.szs"): each book's background, list (its rows of three
// cells, each a frame plate and an icon plate, the list clip and the
// cursor frame with its corners), main screen (name, hints, the model's
// backdrop and the model frame the viewer's texture goes to), effect screen
// (the cover over the model and the zoom backdrop), numbers, arrows, the
// new mark and the description window. Every plate is a flat colour of its
// own.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/sample_disc.h"

namespace zbtest {

namespace zukan_layout {
// The list: rows of kRowPitch from kListY, cells of kCellPitch from kListX.
inline constexpr float kListX = 40.0f, kListY = 40.0f, kCellPitch = 62.0f, kCellWidth = 56.0f;
inline constexpr float kItemRowPitch = 40.0f, kEnemyRowPitch = 28.0f;
inline constexpr int kItemRows = 10, kItemCursorRow = 4;
inline constexpr int kEnemyRows = 14, kEnemyCursorRow = 6;
// The cursor frame's corners, 2 units out from its cell's corners.
inline constexpr float kCorner = 16.0f;
// The model frame and the window's box. The layout puts the model's
// backdrop 10 units round the frame (the screens take it to the frame's
// rectangle) and the cover kCoverMargin inside it, so the backdrop shows in
// that margin until the model does.
inline constexpr float kModelX = 330.0f, kModelY = 80.0f, kModelWidth = 260.0f, kModelHeight = 200.0f;
inline constexpr float kBackdropOut = 10.0f, kCoverMargin = 12.0f;
inline constexpr float kWindowX = 60.0f, kWindowY = 120.0f, kWindowWidth = 520.0f, kWindowHeight = 240.0f;
// A cell's number: its ones digit's place in the cell (the tens right of
// it).
inline constexpr float kCellDigitX = 12.0f, kCellDigitY = 4.0f, kCellDigitWidth = 8.0f, kCellDigitHeight = 10.0f;
// The new mark.
inline constexpr float kNewMarkWidth = 20.0f, kNewMarkHeight = 10.0f;
// The counters' digits under the model frame: the ones place of the value
// (the first count a row below it), of the second count and of the entry
// number; each place kDigitPitch left of the one before.
inline constexpr float kDigitWidth = 12.0f, kDigitHeight = 16.0f, kDigitPitch = 14.0f;
inline constexpr float kCountersY = 336.0f, kCounterRowPitch = 22.0f;
inline constexpr float kValueX = 372.0f, kSecondCountX = 472.0f, kNumberX = 572.0f;
} // namespace zukan_layout

namespace sample_colours {
inline constexpr Rgb kZukanBackdrop = {40, 30, 70};
inline constexpr Rgb kZukanCellFrame = {90, 160, 200};
inline constexpr Rgb kZukanCursor = {250, 240, 60};
inline constexpr Rgb kZukanModelBack = {30, 90, 40};
inline constexpr Rgb kZukanCover = {200, 90, 30};
// A found entry's picture when the viewer has no icon for it.
inline constexpr Rgb kZukanIcon = {120, 220, 120};
inline constexpr Rgb kZukanWindow = {230, 210, 170};
inline constexpr Rgb kZukanNewMark = {240, 40, 140};
inline constexpr Rgb kZukanArrow = {250, 250, 250};
// The quit question's window plate.
inline constexpr Rgb kZukanQuitWindow = {150, 60, 190};
// The counters' digits 0 to 9, and 10 for a blank place.
inline constexpr Rgb zukanDigit(int d) { return {uint8_t(30 + 22 * d), uint8_t(230 - 18 * d), uint8_t(60)}; }
} // namespace sample_colours

// The treasure book's archive (with the overlay's X and Y buttons) and the
// creature book's.
std::vector<uint8_t> item_zukan_rarc();
std::vector<uint8_t> enemy_zukan_rarc();
std::vector<SampleDiscFile> sample_zukan_files();

// Laid over one run's installation (on the shared disc every story run
// would count three treasures more): the pellet list with three treasures
// of the sample's look after the disc's five, so that the treasure book's
// first category (its first seven places) is whole once a test boot's hoard
// (every treasure but the last) is collected, and the eighth, left out,
// stands alone in the second.
inline constexpr int kZukanWholeCategoryTreasures = 8;
std::vector<SampleDiscFile> sample_zukan_whole_category_layout();

} // namespace zbtest
