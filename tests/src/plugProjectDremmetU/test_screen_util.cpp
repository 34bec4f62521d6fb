// The screens' tag arithmetic, archive paths and animators.
#include <cmath>
#include <cstring>
#include <utility>

#include <gtest/gtest.h>

#include "FrameTiming.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "Screen/DispMember.h"
#include "dr/ScreenUtil.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

using Screen::tag;

// The number replaces the last two characters, with a leading zero below 10. A single digit above
// 9 becomes a capital letter, so 11 is written as B, and position 8 answers tag 0 instead of
// stopping. 100 needs a third digit and stops the program.
TEST(ScreenUtil, TwoDigitTagsAndTheirOverflow) {
    EXPECT_EQ(dr::Screen::makeTag2Digit(tag("num_00"), 7), tag("num_07"));
    EXPECT_EQ(dr::Screen::makeTag2Digit(tag("num_00"), 42), tag("num_42"));
    EXPECT_EQ(dr::Screen::setTagDigit(tag("a0"), 1, 11), tag("aB"));
    EXPECT_EQ(dr::Screen::setTagDigit(tag("a0"), 8, 1), 0u);
    EXPECT_TRUE(panicsWith([] { dr::Screen::makeTag2Digit(tag("num_00"), 100); }, "num is overflow!\n"));
}

// Zero still takes one digit to show, and the largest 32-bit number takes ten.
TEST(ScreenUtil, DigitCounts) {
    const std::pair<std::uint32_t, int> cases[] = {{0, 1}, {9, 1}, {10, 2}, {99999, 5}, {4294967295u, 10}};
    for (auto [number, digits] : cases) EXPECT_EQ(dr::Screen::getDigitCount(number), digits) << number;
}

// The count says how many characters at the end of the tag to read. Two of them give 12, three
// would take in the letter s, and nine is more than the eight characters a 64-bit tag can hold;
// the last two cases stop with different messages.
TEST(ScreenUtil, NumbersReadFromTags) {
    EXPECT_EQ(dr::Screen::tagToNumber(tag("pos12"), 2), 12);
    EXPECT_TRUE(panicsWith([] { dr::Screen::tagToNumber(tag("pos12"), 3); }, "MojiToNum ERR! ["));
    EXPECT_TRUE(panicsWith([] { dr::Screen::tagToNumber(tag("pos12"), 9); }, "MojiToNum ERR!(keta) ["));
    // Eight characters and the terminator; unused leading bytes of the tag come out as question
    // marks.
    char text[9];
    dr::Screen::tagToText(tag("ab"), text);
    EXPECT_STREQ(text, "??????ab");
    EXPECT_EQ(dr::Screen::makeHexTag(0x1f, 0xa0), tag("x1fa0"));
}

// Languages 5 and 0 have a folder of their own here, while 3 and 9 fall back to the common one. A
// name that already starts with a slash is kept whole, whatever the language.
TEST(ScreenUtil, LanguagePaths) {
    struct Case {
        const char* name;
        int language;
        const char* path;
    };
    const Case cases[] = {
        {"res_ground.szs", 3, "/new_screen/res_ground.szs"},
        {"res_ground.szs", 5, "/new_screen/jpn/res_ground.szs"},
        {"res_ground.szs", 0, "/new_screen/eng/res_ground.szs"},
        {"res_ground.szs", 9, "/new_screen/res_ground.szs"},
        {"/x", 5, "/x"},
    };
    for (const Case& c : cases) {
        char out[64];
        dr::Screen::makeLanguageResName(out, sizeof out, c.name, c.language);
        EXPECT_STREQ(out, c.path) << c.name << " " << c.language;
    }
}

// Each call moves the fade by its step over its duration, 0.25 / 1.0, and cuts the result to a
// whole alpha: 63.75 gives 63. The fourth call reaches the end and answers -1 in place of 255, so
// a caller must not use that answer as an alpha. A fade in of no time skips the -1, and the fade
// out ends on a plain 0.
TEST(ScreenUtil, AFadeInOfNoTimeIsFullAtOnceAndACompletedOneAnswersMinusOneOnce) {
    dr::Screen::AlphaMgr alpha;
    alpha.fadeIn(0.0f, 0.5f);
    EXPECT_EQ(alpha.state, dr::Screen::AlphaMgr::kStill);
    EXPECT_EQ(alpha.calc(), 255);
    dr::Screen::AlphaMgr fade;
    fade.fadeIn(1.0f, 0.25f);
    EXPECT_EQ(fade.calc(), 63);
    EXPECT_EQ(fade.calc(), 127);
    EXPECT_EQ(fade.calc(), 191);
    EXPECT_EQ(fade.calc(), -1);
    EXPECT_EQ(fade.calc(), 255);
    fade.fadeOut(0.5f, 0.25f);
    EXPECT_EQ(fade.calc(), 127);
    EXPECT_EQ(fade.calc(), 0);
    EXPECT_EQ(fade.state, dr::Screen::AlphaMgr::kStill);
}

// The value goes from 0.5 to 0.75, which is the upper bound, so the speed turns to -0.25 within
// that same call. Two more calls bring it down to 0.25, alpha 63, where it turns again. The speed
// of 1 set beforehand does not survive the blink.
TEST(ScreenUtil, ABlinkTurnsAtItsBounds) {
    dr::Screen::AlphaMgr alpha;
    alpha.setBlinkArea(0.25f, 0.75f);
    alpha.value = 0.5f;
    alpha.speed = 1.0f;
    alpha.blink(1.0f, 0.25f);
    EXPECT_EQ(alpha.calc(), 191);
    EXPECT_EQ(alpha.speed, -0.25f);
    alpha.calc();
    EXPECT_EQ(alpha.calc(), 63);
    EXPECT_EQ(alpha.speed, 0.25f);
}

// At 30 frames a second a pop of 0.8 s is over once 0.8 s of frames have
// passed; a delay under a hundredth of a second pops at once.
TEST(ScreenUtil, APopReturnsToRestAfterItsDuration) {
    dr::Screen::ScaleMgr pop;
    pop.up();
    int frames = 0;
    bool grew = false;
    // The limit of 100 frames ends the loop if the pop never comes to rest; the duration check
    // below then fails instead of the test hanging.
    while (pop.state != dr::Screen::ScaleMgr::kRest && frames < 100) {
        if (pop.calc(1.0f / 30.0f) > 1.0f) grew = true;
        ++frames;
    }
    EXPECT_TRUE(grew);
    // 0.8 s is 24 frames of 1/30 s, and one frame either way is allowed for rounding in the summed
    // time.
    EXPECT_NEAR(frames / 30.0, 0.8, 1.0 / 30.0);
    EXPECT_EQ(pop.scale, 1.0f);
    pop.upDelayed(0.005f);
    EXPECT_EQ(pop.state, dr::Screen::ScaleMgr::kUp);
    pop.upDelayed(0.05f);
    EXPECT_EQ(pop.state, dr::Screen::ScaleMgr::kWaiting);
    // 0.04 s of the 0.05 s delay has passed, so the scale is still at rest; the next 0.04 s runs
    // past the delay and starts the pop.
    EXPECT_EQ(pop.calc(0.04f), 1.0f);
    pop.calc(0.04f);
    EXPECT_EQ(pop.state, dr::Screen::ScaleMgr::kUp);
    pop.down();
    EXPECT_LT(pop.calc(0.1f), 1.0f);
}

TEST(ScreenUtil, TheSmoothCurve) {
    EXPECT_EQ(dr::Screen::calcSmooth0to1(-1.0f, 2.0f), 0.0f);
    EXPECT_FLOAT_EQ(dr::Screen::calcSmooth0to1(1.0f, 2.0f), 0.5f);
    // 1.9 of 2.0 is 0.95, which is 0.15 into the last fifth of the curve. That fifth eases out
    // along a quarter sine: 0.8 + 0.2 * sin(0.75 * 90 degrees) is about 0.985. Times outside the
    // duration are held to 0 and 1.
    EXPECT_NEAR(dr::Screen::calcSmooth0to1(1.9f, 2.0f), 0.8f + 0.2f * std::sin(0.15f * 5.0f * 1.5707964f), 0.01f);
    EXPECT_EQ(dr::Screen::calcSmooth0to1(3.0f, 2.0f), 1.0f);
}

} // namespace

namespace {

TEST(ScreenUtil, TheFrameClockReadsTimeTickAndFactorTogether) {
    frame_timing::setForTest(1.0f, false);
    const dr::Screen::FrameClock idle = dr::Screen::frameClock();
    EXPECT_FLOAT_EQ(idle.frameTime, 1.0f / 30.0f); // before the system exists
    EXPECT_FALSE(idle.tick);
    EXPECT_FLOAT_EQ(idle.factor, 1.0f);
    frame_timing::setForTest(1.0f, true);
    EXPECT_TRUE(dr::Screen::frameClock().tick);
    // The timing set above is shared state and would otherwise carry over into later tests.
    frame_timing::resetForTest();
}

} // namespace

namespace {

// A pane of a second screen, placed under parents that shift, scale and
// turn it (and under a screen drawn at an offset), lands on the target
// after the next draw; under a flattened parent it keeps its own matrix.
TEST(ScreenUtil, APanePlacedForDrawLandsOnItsTargetAfterTheDraw) {
    const struct {
        const char* name;
        float rootX, rootY;
        float shiftX, shiftY, scale, turn;
        bool placed;
    } rows[] = {
        {"plain parent", 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, true},
        {"shifted parent", 0.0f, 0.0f, 40.0f, -25.0f, 1.0f, 0.0f, true},
        {"scaled and turned parent", 0.0f, 0.0f, 10.0f, 5.0f, 0.7f, 30.0f, true},
        {"screen drawn at an offset", -15.2f, -15.2f, 12.0f, 7.0f, 1.4f, 0.0f, true},
        {"flattened parent", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false},
    };
    // The target is half size at (300, 200), unlike what any of the rows would give the pane by
    // itself.
    pc_mtx34 target;
    pc_mtx_identity(target);
    target[0][0] = target[1][1] = 0.5f;
    target[0][3] = 300.0f;
    target[1][3] = 200.0f;
    for (const auto& row : rows) {
        Q2DPane root(Screen::tag("ROOT"), Q2DBox{0.0f, 0.0f, 640.0f, 480.0f});
        auto* parent = new Q2DPane(&root, true, Screen::tag("parent"), Q2DBox{0.0f, 0.0f, 100.0f, 100.0f});
        auto* pane = new Q2DPane(parent, true, Screen::tag("pane"), Q2DBox{0.0f, 0.0f, 20.0f, 20.0f});
        parent->move(row.shiftX, row.shiftY);
        parent->setScale(row.scale, row.scale);
        if (row.turn != 0.0f) parent->rotate(row.turn);
        parent->calcMtx();
        // This draw brings the global matrices up to date, with the root's offset in them, before
        // the pane is placed against them. The draw after the placement uses the same offset,
        // since another one would shift the pane off the target.
        root.draw(row.rootX, row.rootY, nullptr, false, true);
        pc_mtx34 before;
        pc_mtx_copy(pane->getMtx(), before);
        dr::Screen::placeForDraw(pane, target);
        root.draw(row.rootX, row.rootY, nullptr, false, true);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) {
                // A parent scaled to 0 has no inverse, so no matrix of the pane could reach the
                // target. That row therefore compares the pane's own matrix with its copy from
                // before, while the others compare the global matrix with the target.
                const float wanted = row.placed ? target[r][c] : before[r][c];
                const float got = row.placed ? pane->getGlobalMtx()[r][c] : pane->getMtx()[r][c];
                EXPECT_NEAR(got, wanted, 1e-3f) << row.name << " [" << r << "][" << c << "]";
            }
        }
    }
}

} // namespace
