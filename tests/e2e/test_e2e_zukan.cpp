// The encyclopedia on the sample disc: the area-select boot after the debt
// is repaid (the books list every entry), L on the world map opens the
// creature book over the viewer's world: its cells, the cursor frame at
// its cell, the model frame and the last creature's two rows above the
// cursor row are seen by their colours; B brings the quit
// window and Yes goes back to the map, and R opens the treasure book, where every treasure is found
// after the final ending: the cells hold their pictures, the model frame the
// viewer's texture, and Y opens the description window on the first entry;
// R closes it, and the stick held down slides the list between its rows
// until it is let go; A zooms the model frame, which pops as it reaches its
// full size. And after a day's end in the first area: the map that
// follows the results opens both books, each on what the boot holds; after
// a day whose play felled the small Derede, the creature book opens on its
// entry.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/day_end_script.h"
#include "tests/e2e/e2e_run.h"
#include "tests/support/result_texture_archive.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_families.h"
#include "tests/support/sample_disc_pellets.h"
#include "tests/support/sample_disc_world_map.h"
#include "tests/support/sample_disc_zukan.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

namespace zl = zukan_layout;
namespace sc = sample_colours;

// L once the map has revealed the three areas opened since it last showed
// and the rocket has reached the last of them, B and A (Yes: the quit
// window starts on leaving and takes A a little after it has slid in) once
// the book stands, R back on the map once it has opened again and the
// rocket has looped.
constexpr int kCreatureBookAt = 1000;
constexpr int kQuitAt = 1400;
constexpr int kYesAt = 1480;
constexpr int kTreasureBookAt = 1790;
constexpr int kWindowAt = 1940;
// R closes the window again (B would reopen it on its first page); the
// stick held down slides the list on (four entries of the script, six
// frames each) and, let go, it runs on to the next row and rests there.
constexpr int kCloseWindowAt = 2050;
constexpr int kSlideAt = 2110;
constexpr int kSlideEntries = 4;
// A on the entry the list has come to, once its model shows: the model
// frame zooms to its large rectangle and pops past it as it gets there.
constexpr int kZoomAt = 2230;
constexpr int kZukanFrames = 2290;

// What the books and their model viewer ask for and the disc does not hold:
// what the first area lacks.
const std::map<std::string, std::string>& kZukanLacks = kFirstAreaLacks;

bool near_colour(const Px& c, const sc::Rgb& want) { return near(c, want, 12); }

// The share of a layout box (the tuned screens shrink their layouts a
// little, so the boxes keep a margin).
double box_share(const Picture& p, double x, double y, double w, double h, const sc::Rgb& colour) {
    return share_in_2d_box(p, x, y, x + w, y + h, [&](const Px& c) { return near_colour(c, colour); });
}

// The cursor frame's corners round the first cell of the cursor row.
double corner_share(const Picture& p, float pitch, int cursorRow) {
    const double y = zl::kListY + pitch * float(cursorRow);
    return box_share(p, zl::kListX - 8.0, y - 10.0, 22.0, pitch + 20.0, sc::kZukanCursor);
}

// A book's list: the cursor row's three cell frames.
double cursor_row_share(const Picture& p, float pitch, int cursorRow) {
    return box_share(p, zl::kListX, zl::kListY + pitch * float(cursorRow), 3.0 * zl::kCellPitch, pitch,
                     sc::kZukanCellFrame);
}

// The share of a counter's digit `d` (10: a blank place) at the place
// `place` left of the counter's ones.
double digit_share(const Picture& p, float onesX, float y, int place, int d) {
    const double x = onesX - zl::kDigitPitch * float(place);
    return box_share(p, x + 2.0, y + 2.0, zl::kDigitWidth - 4.0, zl::kDigitHeight - 4.0, sc::zukanDigit(d));
}

// Whether the treasure book's rows rest where the layout lays them: the
// lower part of the cursor row's second picture shows the picture, the
// strip round its top edge the frame as much (a row slid off its rest shows
// the frames between two rows in the first, or a picture all over the
// second).
bool rows_at_rest(const Picture& p) {
    const double x = zl::kListX + zl::kCellPitch + 14.0;
    const double y = zl::kListY + zl::kItemRowPitch * float(zl::kItemCursorRow);
    const double lower = box_share(p, x, y + 16.0, 24.0, 8.0, sc::kResultFallback);
    const double top = box_share(p, x, y + 2.0, 24.0, 8.0, sc::kResultFallback);
    return lower > 0.8 && top < 0.7;
}

// The share of the list's upper arrow in its full colour (the arrows
// pulse between 0.3 and 1 of it over the backdrop); the box lies inside
// the arrow where the tuned screen draws it, shrunk toward the middle and
// moved up and left.
double arrow_share(const Picture& p) {
    return box_share(p, zl::kListX + 78.0, zl::kListY - 18.0, 16.0, 6.0, sc::kZukanArrow);
}

// The quit window's plate in the middle of the screen.
bool quit_window(const Picture& p) { return box_share(p, 280.0, 180.0, 80.0, 80.0, sc::kZukanQuitWindow) > 0.8; }

// The treasure book's cursor row with its cells' frames (a found treasure's
// picture fills the cell inside its frame).
bool treasure_book_cells(const Picture& p) { return cursor_row_share(p, zl::kItemRowPitch, zl::kItemCursorRow) > 0.15; }

// The viewer's model texture in the model frame: its ground round the model.
double model_texture_in_frame(const Picture& p) {
    return box_share(p, zl::kModelX + 10.0, zl::kModelY + 10.0, zl::kModelWidth - 20.0, zl::kModelHeight - 20.0,
                     sc::kGround);
}

// The model's backdrop in a strip 6 wide from x, down the middle of the
// frame's height (kModelX + 3 lies between the frame's left edge and the
// cover inside it, kModelX - 8 outside the frame).
double model_backdrop_share(const Picture& p, double x) {
    return box_share(p, x, zl::kModelY + 50.0, 6.0, zl::kModelHeight - 100.0, sc::kZukanModelBack);
}

// The description window's band at the top of its box.
bool description_window_band(const Picture& p) {
    return box_share(p, zl::kWindowX + 20.0, zl::kWindowY + 20.0, zl::kWindowWidth - 40.0, 30.0, sc::kZukanWindow) >
           0.5;
}

// The zoomed model frame's left edge: the viewer's texture (its ground
// among its walls) fills a strip inside its large rectangle (which starts
// at 40), and the book's backdrop shows in a strip outside it unless the
// frame pops past the edge (on its way up the frame stays inside it).
double strip_share(const Picture& p, double x, const sc::Rgb& colour) {
    return box_share(p, x, 200.0, 8.0, 60.0, colour);
}
bool model_past_its_large_rectangle(const Picture& p) {
    return strip_share(p, 24.0, sc::kZukanBackdrop) < 0.2 && strip_share(p, 60.0, sc::kGround) > 0.5;
}
bool model_on_its_large_rectangle(const Picture& p) {
    return strip_share(p, 24.0, sc::kZukanBackdrop) > 0.8 && strip_share(p, 60.0, sc::kGround) > 0.5;
}

class SampleDiscZukan : public TempDirTest {};

} // namespace

TEST_F(SampleDiscZukan, LOnTheWorldMapOpensTheCreatureBookAndROpensTheTreasureBook) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    PlayOptions options;
    options.frames = kZukanFrames;
    options.padScript = std::to_string(kCreatureBookAt) + ":L," + std::to_string(kQuitAt) + ":B," +
                        std::to_string(kYesAt) + ":A," + std::to_string(kTreasureBookAt) + ":R," +
                        std::to_string(kWindowAt) + ":Y," + std::to_string(kCloseWindowAt) + ":R," +
                        held_key_script('D', kSlideAt, kSlideEntries) + "," + std::to_string(kZoomAt) + ":A";
    options.scene = SceneSize::Small;
    // The first two areas open (a test boot opens all four): the map's
    // reveal of the second alone is over before L.
    options.env = {{"BRIMWATER_BOOT", "4"}, {"BRIMWATER_BOOT_COURSES", "2"}, {"BRIMWATER_STORY_STATE", "postgame"}};
    const GameRun run = play(tmp, inst, "zukan", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    for (const char* archive :
         {"new_screen/eng/res_enemyZukan.szs", "new_screen/eng/res_itemZukan.szs", "user/Corvale/enemyTex/arc.szs"})
        EXPECT_NE(run.disc_log.find(archive), std::string::npos) << archive << "\n" << run.disc_log;
    EXPECT_EQ(missing_beyond(run.disc_log, kZukanLacks), std::vector<std::string>{}) << "the sample disc lacks these";

    const std::vector<Shot> shots = read_shots(run.dumps, kZukanFrames);
    const auto creatureBook = [](const Picture& p) {
        return cursor_row_share(p, zl::kEnemyRowPitch, zl::kEnemyCursorRow) > 0.3;
    };
    const auto treasureBook = treasure_book_cells;
    const Shot* book = last_shot_between(shots, kCreatureBookAt, kQuitAt, creatureBook);
    ASSERT_TRUE(book) << "no frame shows the creature book's cells";
    keep_png(*book, "zukan_creature_book");
    const Picture& p = book->picture;
    EXPECT_GT(corner_share(p, zl::kEnemyRowPitch, zl::kEnemyCursorRow), 0.15)
        << "the cursor frame's corners at the first cell";
    // No model shown: the backdrop behind the frame shows in the margin the
    // cover leaves inside it, and not outside the frame where its layout
    // put it.
    EXPECT_GT(model_backdrop_share(p, zl::kModelX + 3.0), 0.8) << "the model frame's backdrop";
    EXPECT_LT(model_backdrop_share(p, zl::kModelX - 8.0), 0.2) << "the backdrop kept its layout's place";
    EXPECT_GT(box_share(p, zl::kModelX + 10.0, zl::kModelY + 10.0, zl::kModelWidth - 20.0, zl::kModelHeight - 20.0,
                        sc::kZukanCover),
              0.8)
        << "the cover over the model frame (no creature met, no model shown)";
    // Not met: the counters blank; the first creature's number 1.
    EXPECT_GT(digit_share(p, zl::kValueX, zl::kCountersY, 0, 10), 0.8) << "the blank carcass value";
    EXPECT_GT(digit_share(p, zl::kValueX, zl::kCountersY + zl::kCounterRowPitch, 0, 10), 0.8)
        << "the blank Zibbis lost";
    EXPECT_GT(digit_share(p, zl::kSecondCountX, zl::kCountersY, 0, 10), 0.8) << "the blank defeats";
    EXPECT_GT(digit_share(p, zl::kNumberX, zl::kCountersY, 0, 1), 0.8) << "the entry number";
    // The creatures not met show their numbers in their cells: the cursor
    // row's second and third, 2 and 3.
    for (int c = 1; c <= 2; ++c) {
        const double x = zl::kListX + zl::kCellPitch * float(c) + zl::kCellDigitX;
        const double y = zl::kListY + zl::kEnemyRowPitch * float(zl::kEnemyCursorRow) + zl::kCellDigitY;
        EXPECT_GT(box_share(p, x + 1.0, y + 1.0, zl::kCellDigitWidth - 2.0, zl::kCellDigitHeight - 2.0,
                            sc::zukanDigit(c + 1)),
                  0.5)
            << "the number in cell " << c;
    }

    // Above the cursor row the list has wrapped to the last creature, a large
    // one: its picture row two rows up, its frame grown to three cells by two
    // rows across the spacer below it (the spacer's own cells are empty);
    // between it and the pair above, the picture row's top shows the
    // backdrop (a plain row would show its frames there).
    const double pictureRowY = zl::kListY + zl::kEnemyRowPitch * float(zl::kEnemyCursorRow - 2);
    const double spacerY = pictureRowY + zl::kEnemyRowPitch;
    for (const double x : {zl::kListX + 12.0, zl::kListX + 2.0 * zl::kCellPitch + 8.0})
        EXPECT_GT(box_share(p, x, spacerY + 4.0, 28.0, zl::kEnemyRowPitch - 10.0, sc::kZukanCellFrame), 0.8)
            << "the large creature's frame across the spacer's cell at " << x;
    EXPECT_LT(box_share(p, zl::kListX + 20.0, pictureRowY + 3.0, 140.0, 4.0, sc::kZukanCellFrame), 0.3)
        << "the gap above the large creature's frame";

    // B: the quit window over the book; Yes: the book fades out and the map
    // is back, drawing nothing of its own yet; R opens the treasure book.
    const Shot* quit = last_shot_between(shots, kQuitAt, kYesAt, quit_window);
    ASSERT_TRUE(quit) << "no frame after B shows the quit window";
    keep_png(*quit, "zukan_quit_window");
    EXPECT_FALSE(last_shot_between(shots, kCreatureBookAt, kQuitAt, quit_window)) << "the window waits for B";
    EXPECT_TRUE(last_shot_between(shots, kYesAt + 60, kTreasureBookAt, [&](const Picture& q) {
        return !creatureBook(q) && !treasureBook(q);
    })) << "no frame between the books shows the map";
    const Shot* treasures = last_shot_between(shots, kTreasureBookAt, kWindowAt, treasureBook);
    ASSERT_TRUE(treasures) << "no frame shows the treasure book's cells";
    keep_png(*treasures, "zukan_treasure_book");
    const Picture& t = treasures->picture;
    EXPECT_GT(corner_share(t, zl::kItemRowPitch, zl::kItemCursorRow), 0.15) << "the treasure book's cursor frame";
    EXPECT_GT(box_share(t, zl::kListX, zl::kListY + zl::kItemRowPitch * float(zl::kItemCursorRow), 3.0 * zl::kCellPitch,
                        zl::kItemRowPitch, sc::kResultFallback),
              0.15)
        << "the found treasures' pictures in their cells";
    // The cover lifted: the frame shows the viewer's texture, its ground
    // round the first treasure's model.
    EXPECT_GT(model_texture_in_frame(t), 0.8) << "the viewer's model texture in the model frame";
    // The arrows pulse while the book stands: fully shown at one shot, faint
    // at another.
    double faintest = 1.0, fullest = 0.0;
    for (const Shot& s : shots) {
        if (s.frame < kTreasureBookAt + 60 || s.frame >= kWindowAt || !treasureBook(s.picture)) continue;
        faintest = std::min(faintest, arrow_share(s.picture));
        fullest = std::max(fullest, arrow_share(s.picture));
    }
    EXPECT_GT(fullest, 0.8) << "the arrows at the top of their pulse";
    EXPECT_LT(faintest, 0.2) << "the arrows faint at its low";
    // The first treasure: number 1, its value and the carriers it needs.
    EXPECT_GT(digit_share(t, zl::kNumberX, zl::kCountersY, 0, 1), 0.8) << "the entry number";
    EXPECT_GT(digit_share(t, zl::kValueX, zl::kCountersY, 0, sample_treasure::kMoney % 10), 0.8) << "the value's ones";
    EXPECT_GT(digit_share(t, zl::kValueX, zl::kCountersY, 1, sample_treasure::kMoney / 10), 0.8) << "the value's tens";
    EXPECT_GT(digit_share(t, zl::kSecondCountX, zl::kCountersY, 0, sample_treasure::kCarriers), 0.8)
        << "the carry weight";

    // Y: the window drops over the list on the entry's second page (its
    // category is complete).
    const Shot* window = last_shot_between(shots, kWindowAt, kCloseWindowAt, description_window_band);
    ASSERT_TRUE(window) << "no frame after Y shows the description window";
    keep_png(*window, "zukan_treasure_window");

    // The list slides between its rows while the stick is held, and rests
    // on a row again once it is let go (the disc's five treasures make a
    // list of two rows that wraps round, so the rows look alike).
    EXPECT_TRUE(rows_at_rest(t)) << "the rows rest before the stick moves them";
    const Shot* sliding = last_shot_between(shots, kSlideAt, kSlideAt + 6 * kSlideEntries,
                                            [&](const Picture& q) { return treasureBook(q) && !rows_at_rest(q); });
    ASSERT_TRUE(sliding) << "no frame while the stick is held shows the rows between their rests";
    keep_png(*sliding, "zukan_treasure_sliding");
    const Shot* rested = last_shot_between(shots, kSlideAt + 60, kZoomAt, rows_at_rest);
    ASSERT_TRUE(rested) << "no frame after the stick is let go shows the rows at rest";
    keep_png(*rested, "zukan_treasure_slid");

    // A: the model frame grows over the list to its large rectangle, pops
    // past its left edge as it gets there, and rests on it once the pop has
    // run.
    const Shot* popped = last_shot_between(shots, kZoomAt, kZoomAt + 30, model_past_its_large_rectangle);
    ASSERT_TRUE(popped) << "no frame after A shows the model frame popped past its large rectangle";
    keep_png(*popped, "zukan_treasure_zoom_pop");
    const Shot* zoomed = last_shot_between(shots, kZoomAt + 30, kZukanFrames + 1, model_on_its_large_rectangle);
    ASSERT_TRUE(zoomed) << "no frame after the pop shows the model frame on its large rectangle";
    keep_png(*zoomed, "zukan_treasure_zoomed");
}

namespace {

// The first area's day ends and its pages are paged through; the world map
// opens with the rocket flying to the area the day opened. The boot holds
// the hoard but its last treasure (the debt unpaid), a catfish met and
// defeated once (a kind that does not come out at sunset, so the day ends
// as it would), and the second captain's delivery; the run's own pellet
// list has three treasures more, so that the hoard makes the first
// category whole and leaves the eighth alone in the second. L opens the
// creature book on the catfish, Y its second page, R closes it; B and Yes
// return to the map, R opens the treasure book, a compact list of the
// found treasures, and Y the first treasure's second page (its category is
// whole).
constexpr int kAfterDayBookAt = 3700;
constexpr int kAfterDayWindowAt = 3950;
constexpr int kAfterDayCloseAt = 4060;
constexpr int kAfterDayQuitAt = 4150;
constexpr int kAfterDayYesAt = 4230;
constexpr int kAfterDayOtherBookAt = 4550;
constexpr int kAfterDayOtherWindowAt = 4800;
constexpr int kAfterDayFrames = 4910;

constexpr const char* kMetCreature = "Catfish";
// The catfish's place in the creature book (its number is one more).
constexpr int kCatfishNumber = 11;

std::string after_day_presses() {
    const auto at = [](int frame, const char* key) { return "," + std::to_string(frame) + ":" + key; };
    return day_end_script::page_presses() + at(kAfterDayBookAt, "L") + at(kAfterDayWindowAt, "Y") +
           at(kAfterDayCloseAt, "R") + at(kAfterDayQuitAt, "B") + at(kAfterDayYesAt, "A") +
           at(kAfterDayOtherBookAt, "R") + at(kAfterDayOtherWindowAt, "Y");
}

// The map's sea at the left edge, away from every area's land.
bool map_beside_the_books(const Picture& p) { return box_share(p, 4.0, 200.0, 30.0, 60.0, sc::kWorldMapSea) > 0.8; }

// The creature book's first cell, where a compact list puts the one
// creature met: its frame and the creatures' stand-in picture inside.
double first_creature_cell_share(const Picture& p, const sc::Rgb& colour) {
    return box_share(p, zl::kListX, zl::kListY + zl::kEnemyRowPitch * float(zl::kEnemyCursorRow), zl::kCellWidth,
                     zl::kEnemyRowPitch, colour);
}
bool creature_book_cell(const Picture& p) {
    return first_creature_cell_share(p, sc::kZukanCellFrame) > 0.1 &&
           first_creature_cell_share(p, sc::kZukanIcon) > 0.2;
}

// A creature in the middle of the model frame, where the viewer's camera
// looks at it: a box `half` wide each way round the middle as the viewer
// frames it, lit (so a wider tolerance than the flat plates'; the ground
// round it is green).
double creature_in_frame(const Picture& p, const sc::Rgb& colour, double half) {
    constexpr int kLitTolerance = 32;
    const double x = zl::kModelX + zl::kModelWidth / 2.0, y = zl::kModelY + zl::kModelHeight / 2.0;
    return colour_share_in_2d_box(p, x - half, y - half, 2.0 * half, 2.0 * half, colour, kLitTolerance);
}
double catfish_in_frame(const Picture& p) { return creature_in_frame(p, sc::kCatfish, 20.0); }

} // namespace

TEST_F(SampleDiscZukan, AfterTheDaysEndLOnTheMapOpensTheCreatureBookAndRTheTreasureBook) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    lay_over_assets(inst, sample_zukan_whole_category_layout());
    PlayOptions options;
    options.frames = kAfterDayFrames;
    options.playFrame = kAreaPlayFrame;
    options.padScript = after_day_presses();
    options.scene = SceneSize::Small;
    options.env = day_end_script::day_end_env();
    options.env["BRIMWATER_BOOT_HOARD"] = "1";
    options.env["BRIMWATER_BOOT_MET"] = kMetCreature;
    options.env["BRIMWATER_BOOT_RESCUED"] = "1";
    const GameRun run = play(tmp, inst, "zukan_after_day", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    std::map<std::string, std::string> lacks = kFirstAreaLacks;
    for (const auto& [file, why] : kZukanLacks) lacks.emplace(file, why);
    EXPECT_EQ(missing_beyond(run.disc_log, lacks), std::vector<std::string>{}) << "the sample disc lacks these";
    EXPECT_TRUE(in_order(
        out,
        {"BRIMWATER_BOOT_HOARD", "BRIMWATER_BOOT_MET: Catfish (kind 26) met, with a defeat at least",
         "BRIMWATER_BOOT_RESCUED", "scene 20005 is current", "cutscene s02_dayend_result ends",
         "world map: the rocket waits at Nwait1", "world map: action 3 on area 1", "world map: action 4 on area 1"}))
        << out;
    EXPECT_EQ(count_of(out, "scene 10036 is current"), 1u) << out;
    EXPECT_EQ(count_of(out, "scene 10037 is current"), 1u) << out;

    const std::vector<Shot> shots = read_shots(run.dumps, kAfterDayFrames, kAfterDayBookAt - 200);
    const Shot* map = last_shot_between(shots, kAfterDayBookAt - 200, kAfterDayBookAt, map_beside_the_books);
    ASSERT_TRUE(map) << "the world map does not stand before L";

    // L: the creature book, its one cell the catfish's, the cursor frame
    // round it, the viewer's model texture in the model frame with the
    // catfish on its ground, and its counters: number 11, a carcass value
    // of 0 (the disc lists no carcass), no Zibbi lost, one defeat.
    const Shot* book = last_shot_between(shots, kAfterDayBookAt, kAfterDayWindowAt, creature_book_cell);
    ASSERT_TRUE(book) << "no frame after L shows the catfish's cell";
    keep_png(*book, "zukan_after_day_creature_book");
    const Picture& p = book->picture;
    EXPECT_GT(corner_share(p, zl::kEnemyRowPitch, zl::kEnemyCursorRow), 0.15) << "the cursor frame at its cell";
    EXPECT_GT(model_texture_in_frame(p), 0.6) << "the viewer's model texture in the model frame";
    EXPECT_GT(catfish_in_frame(p), 0.03) << "the catfish in the model frame";
    EXPECT_LT(model_backdrop_share(p, zl::kModelX - 8.0), 0.2) << "the backdrop kept its layout's place";
    EXPECT_GT(digit_share(p, zl::kNumberX, zl::kCountersY, 0, kCatfishNumber % 10), 0.8) << "the number's ones";
    EXPECT_GT(digit_share(p, zl::kNumberX, zl::kCountersY, 1, kCatfishNumber / 10), 0.8) << "the number's tens";
    EXPECT_GT(digit_share(p, zl::kValueX, zl::kCountersY, 0, 0), 0.8) << "the carcass value";
    EXPECT_GT(digit_share(p, zl::kValueX, zl::kCountersY + zl::kCounterRowPitch, 0, 0), 0.8) << "the Zibbis lost";
    EXPECT_GT(digit_share(p, zl::kSecondCountX, zl::kCountersY, 0, 1), 0.8) << "the defeats";
    EXPECT_FALSE(description_window_band(p)) << "the window waits for Y";

    // Y: the window drops over the list on the catfish's second page (the
    // second captain is back); R closes it.
    const Shot* window = last_shot_between(shots, kAfterDayWindowAt, kAfterDayCloseAt, description_window_band);
    ASSERT_TRUE(window) << "no frame after Y shows the description window";
    keep_png(*window, "zukan_after_day_creature_window");
    EXPECT_FALSE(last_shot_between(shots, kAfterDayCloseAt + 60, kAfterDayQuitAt, description_window_band))
        << "R did not close the window";

    // B and Yes: the map again.
    const Shot* quit = last_shot_between(shots, kAfterDayQuitAt, kAfterDayYesAt, quit_window);
    ASSERT_TRUE(quit) << "no frame after B shows the quit window";
    const Shot* back = last_shot_between(shots, kAfterDayYesAt + 60, kAfterDayOtherBookAt, map_beside_the_books);
    ASSERT_TRUE(back) << "Yes did not bring the map back";
    keep_png(*back, "zukan_after_day_map");
    EXPECT_FALSE(creature_book_cell(back->picture));

    // R: the treasure book, its found treasures' pictures in their cells,
    // the cursor frame and the viewer's texture round the first treasure.
    const Shot* other = last_shot_between(shots, kAfterDayOtherBookAt, kAfterDayOtherWindowAt, treasure_book_cells);
    ASSERT_TRUE(other) << "no frame after R shows the treasure book's cells";
    keep_png(*other, "zukan_after_day_treasure_book");
    const Picture& t = other->picture;
    EXPECT_FALSE(map_beside_the_books(t));
    EXPECT_GT(corner_share(t, zl::kItemRowPitch, zl::kItemCursorRow), 0.15) << "the cursor frame at its cell";
    EXPECT_GT(box_share(t, zl::kListX, zl::kListY + zl::kItemRowPitch * float(zl::kItemCursorRow), 3.0 * zl::kCellPitch,
                        zl::kItemRowPitch, sc::kResultFallback),
              0.15)
        << "the found treasures' pictures in their cells";
    EXPECT_GT(model_texture_in_frame(t), 0.8) << "the viewer's model texture in the model frame";
    EXPECT_FALSE(description_window_band(t)) << "the window waits for Y";

    // Y: the first treasure's second page, its category whole.
    const Shot* treasureWindow =
        last_shot_between(shots, kAfterDayOtherWindowAt, kAfterDayFrames + 1, description_window_band);
    ASSERT_TRUE(treasureWindow) << "no frame after Y shows the treasure's description window";
    keep_png(*treasureWindow, "zukan_after_day_treasure_window");
}

namespace {

// A day that meets a creature in play: warped beside the first area's
// small Derede, the captain throws his squad at it until it dies, which
// counts it in the play data's creature statistics; the day ends, and L on
// the map that follows opens the creature book on that one entry.
constexpr int kKoderedeType = 1;
constexpr int kFirstThrowAtKoderede = 760;
constexpr int kThrowsAtKoderede = 6;
constexpr int kKoderedeThrowEvery = 40;
constexpr int kMetBookAt = 3700;
constexpr int kMetFrames = 3950;

std::string met_day_presses() {
    std::string script = day_end_script::page_presses();
    for (int k = 0; k < kThrowsAtKoderede; ++k)
        script += throw_at_cursor_from(kFirstThrowAtKoderede + k * kKoderedeThrowEvery);
    return script + "," + std::to_string(kMetBookAt) + ":L";
}

// The small Derede in the middle of the model frame (smaller than the
// catfish, and framed a little off the middle).
double koderede_in_frame(const Picture& p) { return creature_in_frame(p, sc::kKoderede, 30.0); }

} // namespace

TEST_F(SampleDiscZukan, ACreatureFelledInADaysPlayHasItsEntryInTheCreatureBook) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = kMetFrames;
    options.padScript = met_day_presses();
    options.scene = SceneSize::Small;
    options.env = day_end_script::day_end_env();
    options.env["BRIMWATER_WARP"] = "enemy:" + std::to_string(kKoderedeType);
    // The small Derede waits where it stands as play begins.
    options.env[kCreaturesAtPlay] = "1";
    const GameRun run = play(tmp, inst, "zukan_met_in_play", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    std::map<std::string, std::string> lacks = kFirstAreaLacks;
    for (const auto& [file, why] : kZukanLacks) lacks.emplace(file, why);
    EXPECT_EQ(missing_beyond(run.disc_log, lacks), std::vector<std::string>{}) << "the sample disc lacks these";
    EXPECT_EQ(lines_with(out, "BRIMWATER_BOOT_MET"), "") << "the creature is met in play, not by the boot";
    EXPECT_TRUE(in_order(out, {"[Enemy] Koderede (1): first death\n", "cutscene s02_dayend_result ends",
                               "world map: action 3 on area "}))
        << out;

    const std::vector<Shot> shots = read_shots(run.dumps, kMetFrames, kMetBookAt - 200);
    ASSERT_TRUE(last_shot_between(shots, kMetBookAt - 200, kMetBookAt, map_beside_the_books))
        << "the world map does not stand before L";
    const Shot* book = last_shot_between(shots, kMetBookAt, kMetFrames + 1, creature_book_cell);
    ASSERT_TRUE(book) << "no frame after L shows the small Derede's cell";
    keep_png(*book, "zukan_met_in_play_creature_book");
    EXPECT_GT(corner_share(book->picture, zl::kEnemyRowPitch, zl::kEnemyCursorRow), 0.15)
        << "the cursor frame at its cell";
    EXPECT_GT(koderede_in_frame(book->picture), 0.01) << "the small Derede in the model frame";
}
