// The screen fader's states and alphas, frames without game advance and
// delays; the performance bars' layout and scales. Drawing is read from the
// 2D fake's boxes.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QUtility/QUTFader.h"
#include "QSystem/QUtility/QUTPerfBars.h"
#include "QSystem/QUtility/QUTVideo.h"
#include "tests/src/QSystem/QUtility/qut_test.h"
#include "tests/support/fakes/include/QSystem/QUtility/hooks/sysVTU.h"
#include "tests/support/present_2d_recorder.h"

namespace {

// Each case gets a new fader, which starts covered over a 608 x 448 frame, so a case about fading
// out first has to set it clear.
class Fader : public ::testing::Test {
protected:
    void SetUp() override {
        quttest::useFakeRetraces();
        present2drec::reset();
    }
    QUTFader fader{0, 0, 608, 448, GXColor{0, 0, 0, 0}};
};

// A refused start returns false and leaves the status alone: a covered fader cannot fade out, nor
// a clear one fade in.
TEST_F(Fader, FadesStartOnlyFromTheirStates) {
    EXPECT_FALSE(fader.startFadeOut(4)); // covered
    EXPECT_EQ(fader.getStatus(), QUTFader::kCovered);
    fader.setStatus(QUTFader::kClear);
    EXPECT_FALSE(fader.startFadeIn(4));
    EXPECT_EQ(fader.getStatus(), QUTFader::kClear);
    EXPECT_TRUE(fader.startFadeOut(4));
    EXPECT_EQ(fader.getStatus(), QUTFader::kFadingOut);
}

// Alpha is the cover's opacity, so fading in takes it down from 255 to 0.
TEST_F(Fader, FadeInOverFourFrames) {
    ASSERT_TRUE(fader.startFadeIn(4));
    std::vector<int> alphas;
    for (int i = 0; i < 4; ++i) {
        fader.control();
        alphas.push_back(fader.getAlpha());
    }
    // The values match 255 - 255 * i / 4 with the quotient cut to an integer: 255 - 63, 255 - 127,
    // 255 - 191, 255 - 255.
    EXPECT_EQ(alphas, (std::vector<int>{192, 128, 64, 0}));
    EXPECT_EQ(fader.getStatus(), QUTFader::kClear);
    // The last frame drew nothing (alpha 0); the three before did.
    ASSERT_EQ(quttest::twoD().boxes.size(), 3u);
    EXPECT_EQ(quttest::twoD().boxes[0].width, 608.0f);
    EXPECT_EQ(quttest::twoD().boxes[0].height, 448.0f);
    EXPECT_EQ(quttest::twoD().boxes[0].color.a, 192);
    // Each cover is held out of the 4:3 mapping and released again.
    EXPECT_EQ(present2drec::record().unmappedOrthoHolds, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(Fader, FadeOutRisesToCovered) {
    fader.setStatus(QUTFader::kClear);
    ASSERT_TRUE(fader.startFadeOut(2));
    fader.control();
    // Half of 255, rounded down; the second and last frame lands on exactly 255.
    EXPECT_EQ(fader.getAlpha(), 127);
    fader.control();
    EXPECT_EQ(fader.getAlpha(), 255);
    EXPECT_EQ(fader.getStatus(), QUTFader::kCovered);
}

// A start with no duration is still accepted, and the end state is reached on the next control()
// call, in both directions.
TEST_F(Fader, ZeroDurationCompletesAtOnce) {
    ASSERT_TRUE(fader.startFadeIn(0));
    fader.control();
    EXPECT_EQ(fader.getStatus(), QUTFader::kClear);
    EXPECT_EQ(fader.getAlpha(), 0);
    ASSERT_TRUE(fader.startFadeOut(0));
    fader.control();
    EXPECT_EQ(fader.getStatus(), QUTFader::kCovered);
    EXPECT_EQ(fader.getAlpha(), 255);
}

TEST_F(Fader, FrameWithoutGameAdvanceKeepsTheAlpha) {
    ASSERT_TRUE(fader.startFadeIn(4));
    fader.control();
    // A frame step of 0 stands for a frame in which the game does not advance: the fade holds at
    // 192, but the cover must still be drawn or the picture would flash through.
    zbtest::fake::QUtility::system().frame_step = 0;
    fader.control();
    fader.control();
    EXPECT_EQ(fader.getAlpha(), 192);
    EXPECT_EQ(quttest::twoD().boxes.size(), 3u); // still drawn
    fader.setStatus(QUTFader::kClear);
    fader.control();
    EXPECT_EQ(quttest::twoD().boxes.size(), 3u); // a clear fader is not
}

TEST_F(Fader, DelayAppliesOnTheThirdAdvancingFrame) {
    // Two advancing frames pass with the old status and the third applies the new one.
    fader.setDelayedStatus(2, QUTFader::kClear);
    fader.control();
    fader.control();
    EXPECT_EQ(fader.getStatus(), QUTFader::kCovered);
    // The next advancing frame is the one that applies the status, so a stalled frame counted by
    // mistake would show here.
    zbtest::fake::QUtility::system().frame_step = 0;
    fader.control(); // not counted
    EXPECT_EQ(fader.getStatus(), QUTFader::kCovered);
    zbtest::fake::QUtility::system().frame_step = 1;
    fader.control();
    EXPECT_EQ(fader.getStatus(), QUTFader::kClear);
    // -1 means no delayed status is waiting.
    EXPECT_EQ(fader.getDelay(), -1);
}

class PerfBars : public ::testing::Test {
protected:
    void SetUp() override { quttest::useFakeRetraces(); }
    // The bars and the video outlive a case unless destroyed. Left in place, create() would hand
    // the next case the same bars, laid out for the earlier frame height.
    void TearDown() override {
        QUTPerfBars::destroy();
        QUTVideo::destroy();
    }
    // The video is created from the mode before the bars, whose layout follows its height. To
    // change the height, destroy both first and call this again.
    QUTPerfBars* make(std::uint16_t efb) {
        mode.efb_height = efb;
        mode.fb_width = 608;
        QUTVideo::create(&mode);
        QUTPerfBars* bars = QUTPerfBars::create();
        bars->reset();
        return bars;
    }
    pc_render_mode mode{};
};

TEST_F(PerfBars, LayoutFollowsTheFrameHeight) {
    QUTPerfBars* bars = make(448);
    EXPECT_EQ(bars->getRowThickness(), 2);
    // The offsets from the bottom scale with the row thickness: 20 and 35 rows, so 40 and 70
    // pixels at thickness 2, 20 and 35 at thickness 1.
    EXPECT_EQ(bars->getBarTop(), 448 - 40);
    EXPECT_EQ(bars->getUserTop(), 448 - 70);
    EXPECT_EQ(bars->getLeft(), 39);
    EXPECT_EQ(bars->getWidth(), 562);
    EXPECT_EQ(QUTPerfBars::create(), bars); // once
    QUTPerfBars::destroy();
    QUTVideo::destroy();
    bars = make(240);
    EXPECT_EQ(bars->getRowThickness(), 1);
    EXPECT_EQ(bars->getBarTop(), 220);
    EXPECT_EQ(bars->getUserTop(), 205);
}

TEST_F(PerfBars, ScaleShrinksAtOnceAndGrowsBackSlowly) {
    QUTPerfBars* bars = make(448);
    bars->setHeapBarVisible(false);
    EXPECT_FLOAT_EQ(QUTPerfBars::getFrameScale(), 8.0f);
    // 3.6 frames: 8 x 20 x 3.6 = 576 px leaves less than 30 of 562 free.
    bars->getRecord(4).cost = 60000;
    bars->draw();
    const float shrunk = QUTPerfBars::getFrameScale();
    EXPECT_LT(shrunk, 8.0f);
    // These two bounds pin the scale to a 0.1 step: the bar fits in 532 pixels, and one step more
    // would not. At about 72 pixels per unit of scale, 7.3 gives 526 and 7.4 gives 533.
    EXPECT_LE(60000.0f * shrunk * 20.0f / 16666.0f, 562.0f - 30.0f);
    EXPECT_GT(60000.0f * (shrunk + 0.1f) * 20.0f / 16666.0f, 562.0f - 30.0f);

    bars->getRecord(4).cost = 1000; // plenty of room now
    // Growth waits for a run of draws with room to spare: none after 28, some by 31, so a brief
    // dip in cost does not make the scale jump about.
    for (int i = 0; i < 28; ++i) bars->draw();
    EXPECT_FLOAT_EQ(QUTPerfBars::getFrameScale(), shrunk); // still settling
    for (int i = 0; i < 3; ++i) bars->draw();
    EXPECT_GT(QUTPerfBars::getFrameScale(), shrunk);
    for (int i = 0; i < 100; ++i) bars->draw();
    EXPECT_FLOAT_EQ(QUTPerfBars::getFrameScale(), 10.0f); // capped
}

TEST_F(PerfBars, HiddenPartsDrawNothing) {
    QUTPerfBars* bars = make(448);
    bars->setFrameBarsVisible(false);
    bars->setHeapBarVisible(false);
    bars->draw();
    bars->drawHeapBar();
    EXPECT_TRUE(quttest::twoD().boxes.empty());
    // The frame bars stay hidden, so the boxes that follow come from the heap bar alone.
    bars->setHeapBarVisible(true);
    bars->drawHeapBar();
    EXPECT_FALSE(quttest::twoD().boxes.empty());
}

TEST_F(PerfBars, UserCostsAreClearedAfterDrawing) {
    QUTPerfBars* bars = make(448);
    // A reference into the bars' own record, so what draw() changes is seen through it below.
    QUTPerfBars::UserRecord& u = bars->getUserRecord(0);
    u.cost = 8000;
    u.r = 10;
    u.g = 20;
    u.b = 30;
    bars->draw();
    // The cost lasts for one draw and has to be set again for the next, while the peak keeps the
    // 8000.
    EXPECT_EQ(u.cost, 0u);
    EXPECT_EQ(u.peak, 8000u);
    bool sawUserBar = false;
    for (const auto& b : quttest::twoD().boxes)
        sawUserBar |= b.color.r == 10 && b.color.g == 20 && b.color.b == 30 && b.color.a == 255;
    EXPECT_TRUE(sawUserBar);
}

} // namespace
