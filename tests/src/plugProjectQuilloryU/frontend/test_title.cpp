// The title's rules that need no layout or model: the backdrop's fade, the
// scene's timers, its clear colour and field of view, and the logo
// coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "FrameTiming.h"
#include "Stream.h"
#include "Z2DScreen/Z2DScreen.h"
#include "qil/ScreenBase.h"
#include "qil/ScreenTitle.h"
#include "qil/Z2Title.h"
#include "tests/src/sysCommonU/panic_expect.h"

namespace {

class Title : public ::testing::Test {
protected:
    // These tests run in the test process itself, so the forced timing has to be undone after each
    // one.
    void SetUp() override { frame_timing::setForTest(1.0f, true); }
    void TearDown() override { frame_timing::resetForTest(); }
};

// A bounded text stream over `text`.
struct TextStream {
    explicit TextStream(const std::string& text_) : text(text_), stream(text.data(), int(text.size())) {
        stream.mode = STREAM_MODE_TEXT;
        stream.tabDepth = 0;
    }
    // Must stay declared before the stream, which is built from this copy's characters. The copy
    // is also needed because a caller may pass a literal, whose temporary string is gone after the
    // declaration.
    std::string text;
    RamStream stream;
};

} // namespace

TEST_F(Title, ABackdropOpenedAtOnceReachesHalfAlphaOnItsFirstUpdateAndNeverMore) {
    qil::Screen::TTMBack back;
    back.screen = new Z2DScreen::Mgr_tuning();
    qil::Screen::ArgOpenTMBack now(0.0f);
    ASSERT_TRUE(back.open(&now));
    back.update();
    EXPECT_EQ(back.screen->getAlpha(), 128);
    EXPECT_TRUE(back.isWaiting());

    qil::Screen::TTMBack slow;
    slow.screen = new Z2DScreen::Mgr_tuning();
    qil::Screen::ArgOpenTMBack seconds(1.0f);
    slow.open(&seconds);
    int maxAlpha = 0;
    // A hundred updates run far past the one-second fade, and taking the maximum after each would
    // catch an overshoot that later settled back.
    for (int i = 0; i < 100; ++i) {
        slow.update();
        maxAlpha = std::max<int>(maxAlpha, slow.screen->getAlpha());
    }
    EXPECT_EQ(maxAlpha, 128);
    EXPECT_TRUE(slow.isWaiting());
}

TEST_F(Title, ABackdropOpenedWithoutItsArgumentStops) {
    EXPECT_TRUE(panicsWith(
        [] {
            qil::Screen::TTMBack back;
            back.screen = new Z2DScreen::Mgr_tuning();
            // The screen is already set, so the null argument is what's left to stop the open.
            back.open(nullptr);
        },
        "Z2Assert"));
}

TEST_F(Title, PressStartMayAppearAfterTwoSecondsAndKeysCountAfterThreeAndAHalf) {
    // Without a system the frame time is 1/30 s; seconds become frames
    // truncated (two seconds are 59 frames of a 1/30 s in single precision).
    qil::title::TTitleMgr scene;
    scene.createUnits();
    scene.start();
    int frames = 0;
    // The cap ends the loop if the scene never becomes ready; the check below then fails instead
    // of hanging.
    while (!scene.isPressStartReady() && frames < 1000) {
        scene.update();
        ++frames;
    }
    EXPECT_EQ(frames, int(qil::Screen::framesOf(2.0f)));
    // The expected count above comes from framesOf itself, so this bound catches an error shared
    // by both.
    EXPECT_NEAR(frames, 60, 1);
    // The count carries on from the first loop, so both times are measured from the start of the
    // scene.
    while (!scene.isKeyAccepted() && frames < 1000) {
        scene.update();
        ++frames;
    }
    EXPECT_EQ(frames, int(qil::Screen::framesOf(3.5f)));
    EXPECT_NEAR(frames, 105, 1);
}

TEST_F(Title, WinterClearsToWhiteAndTheOtherSeasonsToBlack) {
    qil::title::TTitleMgr scene;
    for (int s = 0; s < 4; ++s) {
        scene.setSeason(s);
        EXPECT_EQ(scene.clearColour(), s == qil::title::kWinter ? 0xFFFFFFFFu : 0x000000FFu) << s;
    }
}

TEST_F(Title, AWideViewKeepsTheHorizontalViewOfFourByThree) {
    EXPECT_FLOAT_EQ(qil::title::horizontalKeepingFovy(35.0f, 4.0f / 3.0f), 35.0f);
    // Worked through: the tangent of 17.5 degrees times 4/3 is about 0.420; divided by 16/9 it
    // gives 0.236, a vertical view of about 26.6 degrees.
    const float wide = qil::title::horizontalKeepingFovy(35.0f, 16.0f / 9.0f);
    const auto halfWidth = [](float fovy, float aspect) { return std::tan(fovy * 3.14159265f / 360.0f) * aspect; };
    EXPECT_LT(wide, 35.0f);
    EXPECT_NEAR(halfWidth(wide, 16.0f / 9.0f), halfWidth(35.0f, 4.0f / 3.0f), 1e-5f);
}

TEST_F(Title, CoordinateGroupsKeepTheirFirstHundredAndReadTheNextGroupWhereItIs) {
    std::string text = "150\n";
    for (int i = 0; i < 150; ++i) text += std::to_string(i) + " " + std::to_string(-i) + "\n";
    // The counts -4, 2, 0 and 1 belong to groups 1 to 4. The fifty points beyond group 0's hundred
    // must still be read past, or the next count would be taken from a coordinate.
    text += "-4\n2\n7.5 8.5\n9 10\n0\n1\n3 4\n";
    TextStream in(text);
    qil::title::TCoordMgr coords("TCoordMgr Main");
    EXPECT_TRUE(coords.load(in.stream));
    EXPECT_EQ(coords.count(0), 100);
    EXPECT_EQ(coords.point(0, 99).x, 99.0f);
    EXPECT_EQ(coords.count(1), 0); // a negative count reads nothing
    EXPECT_EQ(coords.count(2), 2);
    EXPECT_EQ(coords.point(2, 1).y, 10.0f);
    EXPECT_EQ(coords.count(3), 0);
    EXPECT_EQ(coords.count(4), 1);

    Vector2f targets[500];
    targets[150] = {-1, -1};
    coords.copyTo(targets);
    // Each group has a hundred places in the target, so point 1 of group 2 lands at 2 * 100 + 1 =
    // 201.
    EXPECT_EQ(targets[201].x, 9.0f);
    EXPECT_EQ(targets[150].x, -1.0f); // past group 1's points: kept
}

TEST_F(Title, ACutCoordinateFileKeepsWhatItRead) {
    struct Case {
        const char* text;
        int firstCount;
    };
    // In turn: no count at all; a second point cut after its x, which isn't counted; a huge count
    // that must stop at the end of the text; and a whole first group with the next group's count
    // missing, which still makes the load fail.
    const Case cases[] = {{"", 0}, {"3\n1 2\n3", 1}, {"2147483647\n1 2\n", 1}, {"1\n1 2\n", 1}};
    for (const Case& c : cases) {
        TextStream in(c.text);
        qil::title::TCoordMgr coords("TCoordMgr Sub");
        EXPECT_FALSE(coords.load(in.stream)) << c.text;
        EXPECT_EQ(coords.count(0), c.firstCount) << c.text;
    }
}
