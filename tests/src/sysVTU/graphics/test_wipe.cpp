#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "FrameLoopServices.h"
#include "tests/src/sysVTU/graphics/graphics_test.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"
#include "tests/support/fakes/include/hooks/vr_view.h"

namespace {

using gxrec::Fn;
using zbtest::fake::sysVTU::vrView;

class Wipes : public gfxtest::Fixture {
protected:
    void SetUp() override {
        gfxtest::Fixture::SetUp();
        sys->currentGraphics = &graphics;
    }
    // The alpha of the box this frame drew, or none.
    std::optional<int> frame(WipeBase& w, bool withUpdate = true) {
        gxrec::clear();
        if (withUpdate)
            w.update();
        else
            w.draw();
        const gxrec::Call* colour = gxrec::last(Fn::GXColor4u8);
        if (!gxrec::find(Fn::GXBegin) || !colour) return std::nullopt;
        return int(colour->i[3]);
    }
    Graphics graphics;
};

TEST_F(Wipes, FaderAlphaByProgress) {
    struct Case {
        const char* kind;
        float t;
        int alpha;
    };
    for (const Case& c :
         {Case{"in", 0.0f, 255}, Case{"in", 0.2f, 255}, Case{"in", 0.6f, 128}, Case{"in", 1.0f, 0},
          Case{"out", 0.0f, 0}, Case{"out", 0.4f, 127}, Case{"out", 0.8f, 255}, Case{"out", 1.0f, 255}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.t);
        WipeInFader in;
        WipeOutFader out;
        WipeBase& w = std::string(c.kind) == "in" ? static_cast<WipeBase&>(in) : out;
        w.active = 1;
        w.progress = c.t;
        EXPECT_EQ(frame(w, false), c.alpha);
        // The box covers the render mode's screen in the fader's colour.
        const gxrec::Call* colour = gxrec::last(Fn::GXColor4u8);
        EXPECT_EQ(colour->i[0], 0);
        float maxX = 0.0f, maxY = 0.0f;
        for (const gxrec::Call& p : gfxtest::callsOf(Fn::GXPosition3f)) {
            maxX = std::max(maxX, p.f[0]);
            maxY = std::max(maxY, p.f[1]);
        }
        EXPECT_FLOAT_EQ(maxX, gfxtest::kW);
        EXPECT_FLOAT_EQ(maxY, gfxtest::kH);
    }
}

TEST_F(Wipes, BlackFaderIsSolidOrClearWhateverTheProgress) {
    BlackFader black;
    black.start(1.0f);
    EXPECT_EQ(frame(black), 255);
    EXPECT_TRUE(black.isWipeOut());
    black.black = 0;
    EXPECT_EQ(frame(black), 0);
    EXPECT_TRUE(black.isWipeIn());
}

TEST_F(Wipes, ZeroDurationEndsOnTheFirstUpdateAndDrawsOnceMore) {
    for (float dt : {1.0f / 60.0f, 0.0f}) {
        sys->deltaTime = dt;
        WipeOutFader w;
        w.start(0.0f);
        EXPECT_EQ(frame(w), 0);
        EXPECT_EQ(w.progress, 1.0f);
        EXPECT_TRUE(w.isActive());
        EXPECT_EQ(frame(w), 255);
        EXPECT_FALSE(w.isActive());
        EXPECT_EQ(frame(w), std::nullopt);
    }
}

TEST_F(Wipes, RestartingARunningWipeStartsFromZero) {
    WipeInFader w;
    w.start(1.0f);
    for (int k = 0; k < 30; ++k) w.update();
    w.start(2.0f);
    EXPECT_EQ(w.progress, 0.0f);
    EXPECT_EQ(w.duration, 2.0f);
}

TEST_F(Wipes, OutInFaderFadesOutBrieflyShowsOneUndrawnFrameThenFadesIn) {
    WipeOutInFader w;
    w.start(1.0f);
    std::vector<std::optional<int>> alphas;
    while (w.isActive() && alphas.size() < 200) alphas.push_back(frame(w));
    // The out phase: 0.1 s at 60 frames a second, drawn until it drew 255.
    std::size_t k = 0;
    int previous = -1;
    while (k < alphas.size() && alphas[k]) {
        EXPECT_GE(*alphas[k], previous);
        previous = *alphas[k];
        ++k;
    }
    EXPECT_EQ(previous, 255);
    EXPECT_NEAR(double(k), 7.0, 1.0);
    ASSERT_LT(k, alphas.size());
    EXPECT_EQ(alphas[k], std::nullopt); // the one frame between the phases
    ++k;
    // The in phase over the remaining 0.9 s, from covered to clear.
    const std::size_t inStart = k;
    ASSERT_TRUE(alphas[k]);
    EXPECT_EQ(*alphas[k], 255);
    previous = 256;
    while (k < alphas.size() && alphas[k]) {
        EXPECT_LE(*alphas[k], previous);
        previous = *alphas[k];
        ++k;
    }
    EXPECT_NEAR(double(k - inStart), 0.9 * 60.0, 2.0);
    EXPECT_FLOAT_EQ(w.in.duration, 0.9f);
    // Ended as a wipe-in: no black hold follows it.
    EXPECT_FALSE(w.isActive());
    EXPECT_TRUE(w.isWipeIn());
}

// A whole duration under the out phase's: the fade-in gets no time and ends
// on its first frames instead of running backwards for ever.
TEST_F(Wipes, OutInFaderUnderATenthOfASecondStillEndsItsFadeIn) {
    WipeOutInFader w;
    w.start(0.05f);
    int frames = 0;
    while (w.outPhase == 1 && frames < 100) {
        frame(w, false);
        ++frames;
    }
    ASSERT_EQ(w.outPhase, 0);
    EXPECT_EQ(w.in.duration, 0.0f);
    EXPECT_EQ(frame(w, false), 255);
    EXPECT_EQ(frame(w, false), 0);
    EXPECT_FALSE(w.in.isActive());
    EXPECT_EQ(frame(w, false), std::nullopt);
}

TEST_F(Wipes, HeadsetTakesTheStrongestFadeOfTheFrameInsteadOfABox) {
    vrView().headsetFades = true;
    wipe_raise_vr_fade(0.3f);
    wipe_raise_vr_fade(0.7f);
    WipeOutFader w;
    w.active = 1;
    w.progress = 0.4f; // alpha 127: weaker than 0.7
    EXPECT_EQ(frame(w, false), std::nullopt);
    EXPECT_FLOAT_EQ(wipe_take_vr_fade(), 0.7f);
    EXPECT_EQ(wipe_take_vr_fade(), 0.0f);
    w.progress = 0.4f;
    w.active = 1;
    frame(w, false);
    EXPECT_FLOAT_EQ(wipe_take_vr_fade(), 127.0f / 255.0f);
}

// Where no section installs its own, the frame loop asks the VR view whether
// the headset is off and whether a cutscene plays round the player, and its
// black hold goes to this headset fade.
TEST_F(Wipes, TheFrameLoopsOwnAnswersComeFromTheVrView) {
    const FrameLoopServices& s = sectionFrameLoopStandIns();
    EXPECT_FALSE(s.headsetOffHold());
    EXPECT_FALSE(s.immersiveCutscene());
    vrView().headsetOffHold = true;
    zbtest::fake::sysshape::vr().immersive_cutscene = true;
    EXPECT_TRUE(s.headsetOffHold());
    EXPECT_TRUE(s.immersiveCutscene());
    s.raiseVrFade(0.4f);
    s.raiseVrFade(0.2f);
    EXPECT_FLOAT_EQ(wipe_take_vr_fade(), 0.4f);
}

TEST_F(Wipes, SquaredSwitchBendsTheHeadsetFade) {
    vrView().headsetFades = true;
    setenv("BRIMWATER_TEST_SQUARED_WIPE", "1", 1);
    EXPECT_TRUE(wipe_vr_fade_hook(128));
    unsetenv("BRIMWATER_TEST_SQUARED_WIPE");
    EXPECT_NEAR(wipe_take_vr_fade(), 0.751957f, 1e-6f);
    // Read once: the switch stays on for the run.
    EXPECT_TRUE(wipe_vr_fade_hook(128));
    EXPECT_NEAR(wipe_take_vr_fade(), 0.751957f, 1e-6f);
}

TEST_F(Wipes, LogSwitchPrintsEveryAlpha) {
    setenv("BRIMWATER_WIPE_LOG", "", 1);
    gameFrameCounter = 12;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(wipe_vr_fade_hook(200));
    const std::string out = testing::internal::GetCapturedStdout();
    unsetenv("BRIMWATER_WIPE_LOG");
    gameFrameCounter = 0;
    EXPECT_EQ(out, "[wipe] frame 12 alpha 200\n");
}

} // namespace
