// The on-screen timer and the input display over a recording of the
// overlay renderer's calls, with the real run state and settings store.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "Game/hooks/modes.h"
#include "hooks/modes.h"
#include "pc_port/host/hooks/modes.h"
#include "pc_port/modes/speedrun.h"
#include "pc_port/modes/speedrun_livesplit.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/settings/overlays/speedrun_overlay.h"
#include "tests/support/temp_dir.h"

namespace {

using zbtest::TempDir;

// Draws the speedrun overlay into lists instead of onto a screen and checks the positions, colours
// and texts that come out. The fixture installs recording draw functions, a clock moved by hand
// and an input source, which share the one Recording that rec() returns. A test prepares settings
// and run state, moves time with advance(), calls draw() and looks up the result with text() or
// box(). The default canvas of 480 gives scale 1, so outside the 1080 test the expected numbers
// are plain layout units.
struct Fill {
    int32_t x0, y0, x1, y1;
    uint32_t colour;
};
struct Text {
    int32_t x, y;
    std::string text;
    uint32_t colour;
    int32_t size, line;
    bool shadowed;
};
struct Recording {
    std::vector<Fill> fills;
    std::vector<Text> texts;
    int32_t canvas = 480;
    uint64_t counter = 0;
    uint32_t ticks = 1000;
    bool resetHeld = false;
    SpeedrunInputView input;
    uint8_t keys[kInputKeys] = {};
};
Recording& rec() {
    static Recording r;
    return r;
}

// Text width is faked as half the glyph size for each byte: five letters at size 10 measure 25,
// and a two-byte character counts double.
const SpeedrunDraw kRecorder = {
    [](int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t c) {
        rec().fills.push_back({x0, y0, x1, y1, c});
    },
    [](const char* t, int32_t size) { return int32_t(std::char_traits<char>::length(t)) * size / 2; },
    [](int32_t x, int32_t y, const char* t, uint32_t c, int32_t size, int32_t line) {
        rec().texts.push_back({x, y, t, c, size, line, false});
    },
    [](int32_t x, int32_t y, const char* t, uint32_t top, uint32_t, int32_t size, int32_t line) {
        rec().texts.push_back({x, y, t, top, size, line, true});
    },
    [] { return rec().canvas; },
};

class SpeedrunOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        rec() = Recording{};
        // This comes after the Recording is replaced, which would clear these fields. The pointer
        // leads to the static Recording's own array, so a test presses a key by writing to
        // rec().keys.
        rec().input.keys = rec().keys;
        rec().input.keyCount = kInputKeys;
        rec().input.keyName = [](int) -> const char* { return "K"; };
        // A frequency of 1000 makes one count a millisecond, the same unit as the ticks. The table
        // is static so that its address stays valid after SetUp returns.
        static const SpeedrunPlatform platform = {[] { return rec().counter; }, [] { return uint64_t(1000); },
                                                  [] { return rec().ticks; }, [] { return rec().resetHeld; },
                                                  [](int) { return false; }};
        speedrun_set_platform(&platform);
        speedrun_overlay_set_draw(&kRecorder);
        speedrun_overlay_set_input([](SpeedrunInputView* out) {
            *out = rec().input;
            return true;
        });
        settings_store = SettingsRecord{};
        speedrun_set_folder(dir.path().string().c_str());
        speedrun_forget_everything();
        speedrun_reset_state(true);
    }
    // This runs before dir is destroyed, so the overlay and the run state let go of the folder and
    // the fake tables first.
    void TearDown() override {
        speedrun_reset_state(false);
        speedrun_overlay_set_draw(nullptr);
        speedrun_overlay_set_input(nullptr);
        speedrun_set_platform(nullptr);
        speedrun_set_folder(nullptr);
    }
    static void advance(uint64_t ms) {
        rec().counter += ms;
        rec().ticks += uint32_t(ms);
    }
    static void draw() {
        // Just one frame is kept, so a Text pointer found after one draw() must not be used after
        // the next.
        rec().fills.clear();
        rec().texts.clear();
        speedrun_draw_overlay();
    }
    static const Text* text(const std::string& s) {
        for (const Text& t : rec().texts)
            if (t.text == s) return &t;
        return nullptr;
    }
    // A splits row's text (plain; the clock's is shadowed).
    static const Text* rowText(const std::string& s) {
        // The clock and a split row can show the same text, as with 0:03.500 after a finish; the
        // shadow tells them apart.
        for (const Text& t : rec().texts)
            if (t.text == s && !t.shadowed) return &t;
        return nullptr;
    }
    static std::vector<const Text*> textsStarting(const std::string& prefix) {
        std::vector<const Text*> out;
        for (const Text& t : rec().texts)
            if (t.text.rfind(prefix, 0) == 0) out.push_back(&t);
        return out;
    }
    // The bounding box of the fill rows of one colour that start in rows
    // fromY..toY-1 and at columns fromX..toX-1.
    static Fill box(uint32_t colour, int32_t fromY = 0, int32_t toY = INT_MAX, int32_t fromX = INT_MIN,
                    int32_t toX = INT_MAX) {
        // The box starts inside out so that the first match sets its four edges. With no match x0
        // and y0 stay INT_MAX, which the tests read as nothing drawn.
        Fill b{INT_MAX, INT_MAX, INT_MIN, INT_MIN, colour};
        for (const Fill& f : rec().fills) {
            if (f.colour != colour || f.y0 < fromY || f.y0 >= toY || f.x0 < fromX || f.x0 >= toX) continue;
            b.x0 = std::min(b.x0, f.x0);
            b.y0 = std::min(b.y0, f.y0);
            b.x1 = std::max(b.x1, f.x1);
            b.y1 = std::max(b.y1, f.y1);
        }
        return b;
    }
    static void splits(int n) {
        for (int i = 0; i < n; ++i) {
            // Time moves before each split, so after n splits a new run stands at n seconds.
            advance(1000);
            speedrun_split_day_end(0);
        }
    }
    TempDir dir;
};

TEST_F(SpeedrunOverlay, NothingIsDrawnWithoutARun) {
    draw();
    EXPECT_TRUE(rec().fills.empty());
    speedrun_begin_run();
    rec().canvas = 0; // no window canvas yet
    draw();
    EXPECT_TRUE(rec().fills.empty());
}

TEST_F(SpeedrunOverlay, OnA1080PixelCanvasTheClockPanelStartsAt18And18WithGlyph32) {
    rec().canvas = 1080;
    speedrun_begin_run();
    advance(83'004);
    draw();
    EXPECT_FLOAT_EQ(speedrun_overlay_scale(), 2.25f);
    // The scale is 1080 / 480 = 2.25: 8 units give 18, and the bottom at 41 units gives 92.25,
    // which comes out as 92. The search stops at row 100 because the keyboard's panel starts at 48
    // * 2.25 = 108.
    const Fill panel = box(kSrPanel, 0, 100);
    EXPECT_EQ(panel.x0, 18);
    EXPECT_EQ(panel.y0, 18);
    EXPECT_EQ(panel.y1, 92); // 8 + 33 units
    const Text* clock = text("1:23.004");
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->size, 32);
    EXPECT_EQ(clock->x, 41);
    EXPECT_TRUE(clock->shadowed);
    EXPECT_EQ(clock->colour, 0xffffffe1u);
}

TEST_F(SpeedrunOverlay, TwelveSplitsWithFiveShownListEightToTwelve) {
    settings_store.speedrunSplitsShown = 5;
    speedrun_begin_run();
    splits(12);
    draw();
    const auto rows = textsStarting("Hollow of Quiet ");
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.front()->text, "Hollow of Quiet 8");
    EXPECT_EQ(rows.back()->text, "Hollow of Quiet 12");
    EXPECT_EQ(rows[1]->y - rows[0]->y, 15);
    // Five rows of 15 plus 8 make 83. The keyboard's panel starts at 46 + 83 + 6 + 6 - 4 = 137,
    // outside this search.
    const Fill list = box(kSrPanel, 46, 46 + 83);
    EXPECT_EQ(list.y1 - list.y0, 5 * 15 + 8);
}

TEST_F(SpeedrunOverlay, SplitsShownZeroDrawsAnEmptyPanelAndMinusOneNone) {
    speedrun_begin_run();
    splits(3);
    settings_store.speedrunSplitsShown = 0;
    draw();
    const Fill empty = box(kSrPanel, 46, 54);
    EXPECT_EQ(empty.y1 - empty.y0, 8);
    // The keyboard's panel below it: t = 46 + (8 + 6) + 6, the panel at t - 4.
    EXPECT_EQ(box(kSrPanel, 55).y0, 46 + 8 + 6 + 6 - 4);
    settings_store.speedrunSplitsShown = -1;
    draw();
    // Rows 46 and 47 lie between the clock's panel, which ends at 41, and the keyboard's at 48, so
    // even an empty list panel would show here.
    EXPECT_EQ(box(kSrPanel, 46, 48).x0, INT_MAX);
    EXPECT_EQ(box(kSrPanel, 42).y0, 46 + 6 - 4); // no list: the keyboard right below the clock
}

TEST_F(SpeedrunOverlay, TheLinkUpWithTheClockHiddenMovesEverythingUp) {
    // These functions do nothing, so the test sets connected itself. The table is static because
    // TearDown does not take it out again.
    static const LsClock noThread = {[] { return int64_t(0); },
                                     [](std::condition_variable&, std::unique_lock<std::mutex>&, int) {},
                                     [](LsClient*) {}};
    speedrun_ls_set_clock(&noThread);
    speedrun_ls_frame(true, false, 0);
    speedrun_ls_client()->connected.store(true); // the link's thread holds a connection
    settings_store.speedrunLiveSplit = 1;
    settings_store.speedrunLsHideClock = 1;
    speedrun_set_practice_day(2);
    speedrun_begin_run();
    splits(2);
    draw();
    EXPECT_EQ(text("0:02.000"), nullptr);
    EXPECT_TRUE(textsStarting("Hollow").empty());
    const Text* practice = text("Practice - Day 2");
    ASSERT_NE(practice, nullptr);
    EXPECT_EQ(practice->y, 8);
    const Fill keyboard = box(kSrPanel);
    // Right below the practice line and its comparison (the day ended at the
    // first split): the keyboard's panel at t - 4.
    EXPECT_EQ(keyboard.y0, 8 + 20 + 20 + 6 - 4);
    settings_store.speedrunLsHideClock = 0;
    draw();
    EXPECT_EQ(box(kSrAhead, 15, 30).x0 > 0, true); // the link's dot, up
    // TearDown does not touch the link, so it is taken down here for the tests that follow.
    speedrun_ls_client()->connected.store(false);
    speedrun_ls_frame(false, false, 0);
}

TEST_F(SpeedrunOverlay, APracticeDayComparesWithThatDayOfThePersonalBest) {
    // Day 2 ended at 0:50:00, day 3 (after a cave, which does not count) at 1:10:00.
    dir.write("records-pay-off-debt",
              "pb=5000000|4|d\nsplit=1800000|Hollow of Quiet 1\nsplit=3000000|Morning Thicket 1\n"
              "split=3600000|Pit of Fangs 1\nsplit=4200000|Hollow of Quiet 2\n"
              "split=5000000|Debt Paid\n");
    speedrun_forget_records();
    speedrun_set_practice_day(3);
    speedrun_begin_run();
    advance(19 * 60'000);
    speedrun_split_day_end(1);
    draw();
    EXPECT_NE(text("19:00.000  PB -1:00.0"), nullptr); // day 3: 1:10:00 - 0:50:00 = 20 minutes
    EXPECT_EQ(text("19:00.000  PB -1:00.0")->colour, kSrAhead);
    // The record has no day 9, so there is nothing to subtract from and the line says so.
    speedrun_set_practice_day(9);
    speedrun_begin_run();
    speedrun_split_day_end(1);
    draw();
    EXPECT_NE(text("0:00.000  (no PB for this day)"), nullptr);
}

TEST_F(SpeedrunOverlay, ANewPersonalBestComparesItsSplitsWithThemselves) {
    speedrun_begin_run();
    splits(3);
    advance(500);
    speedrun_finish(0, 3);
    draw();
    EXPECT_EQ(text("New Personal Best!")->colour, kSrGold);
    // Three splits and the finish give four rows. Each is compared with the record just set, and a
    // difference of exactly zero takes the behind colour.
    const auto zeros = textsStarting("+0.0");
    EXPECT_EQ(zeros.size(), 4u);
    for (const Text* t : zeros) EXPECT_EQ(t->colour, kSrBehind);
    ASSERT_NE(rowText("0:03.500"), nullptr);
    EXPECT_EQ(rowText("0:03.500")->colour, kSrText);
}

TEST_F(SpeedrunOverlay, TheResetBarFillsOverASecond) {
    speedrun_begin_run();
    rec().resetHeld = true;
    // A tick has to see the button held before time moves, since the hold counts from there; 500
    // ms later the bar is 60 wide.
    speedrun_frame_tick();
    advance(500);
    draw();
    const Fill bar = box(kSrActive, 0, 200);
    EXPECT_EQ(bar.x1 - bar.x0, 60);
    EXPECT_NE(text("Reset"), nullptr);
    advance(500);
    speedrun_frame_tick(); // requested: the bar goes
    draw();
    EXPECT_EQ(text("Reset"), nullptr);
}

TEST_F(SpeedrunOverlay, TriggersSticksAndTheVelmoraFaceLabels) {
    speedrun_begin_run();
    rec().input.controller = true;
    rec().input.controllerType = SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO;
    // The two cases lie on either side of the points where the display lights up: between 0.01 and
    // 0.5 for a trigger, between 0.2 and 0.3 for the stick.
    struct Case {
        float trigger, stick;
        bool barLit, dotLit;
    } cases[] = {{0.01f, 0.2f, false, false}, {0.5f, 0.3f, true, true}};
    for (const Case& c : cases) {
        rec().input.axes[4] = c.trigger;
        rec().input.axes[5] = c.trigger;
        rec().input.axes[0] = c.stick;
        draw();
        // The display starts 4 units below the clock's lines: t = 50.
        // The bars' middle row (t + 4), past their rounded corners; the left
        // bar fills from its left edge, the right one from its right.
        const Fill left = box(kSrActive, 54, 55, 0, 100), right = box(kSrActive, 54, 55, 100);
        if (c.barLit) {
            EXPECT_EQ(left.x0, 26);
            EXPECT_EQ(left.x1, 49);
            EXPECT_EQ(right.x0, 175);
            EXPECT_EQ(right.x1, 198);
        } else {
            EXPECT_EQ(left.x0, INT_MAX);
            EXPECT_EQ(right.x0, INT_MAX);
        }
        // The left stick's dot (centred at 56 + 8 x, t + 52), resting or lit.
        const Fill rest = box(0xa0faebe1u, 96, 108, 0, 100), lit = box(kSrActive, 96, 108, 40, 70);
        EXPECT_EQ(rest.x0 == INT_MAX, c.dotLit);
        EXPECT_EQ(lit.x0 != INT_MAX, c.dotLit);
    }
    const auto b = text("B");
    ASSERT_NE(b, nullptr);
    // This controller type has B as its lower face button: centre row 50 + 52, 13 down to the
    // button, 4 up for the text, so 111.
    EXPECT_EQ(b->y, 50 + 52 + 13 - 4);
    EXPECT_NE(text("ZL"), nullptr);
}

TEST_F(SpeedrunOverlay, KeyLabelsAreCutOnACharacterBoundary) {
    // A label holds at most 7 bytes. After abcdef the two-byte character would be cut in half at
    // 7, so it is dropped whole and 6 bytes remain; of four such characters three are kept.
    struct Case {
        const char* name;
        const char* label;
    } cases[] = {{"Return", "Return"},
                 {"Backspace", "Backspa"},
                 {"abcdef\xc3\xa9", "abcdef"},
                 {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9\xc3\xa9"},
                 {"", ""}};
    for (const Case& c : cases) {
        char out[16];
        speedrun_key_label(c.name, out, sizeof out);
        EXPECT_STREQ(out, c.label);
    }
    speedrun_begin_run();
    rec().keys[SDL_SCANCODE_W] = 1;
    draw();
    int lit = 0;
    // Each fill of the cap is one row, so the count is the height of what is lit, and a second lit
    // key would raise it.
    for (const Fill& f : rec().fills) lit += f.colour == kSrActive;
    EXPECT_EQ(lit, 9); // one key cap, nine rows high
    EXPECT_NE(text("Esc"), nullptr);
}

} // namespace
