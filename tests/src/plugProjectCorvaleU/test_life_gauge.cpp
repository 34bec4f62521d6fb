// The life gauges: how many segments a ratio shows, its colour, the pace of
// the run-down, when a gauge is shown, and that nothing draws in a cutscene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "FrameTiming.h"
#include "Game/Movie/MoviePlayer.h"
#include "Graphics.h"
#include "LifeGaugeMgr.h"
#include "tests/src/plugProjectCorvaleU/info_board_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/vr_render.h"
#include "tests/support/gx_recorder.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An owner that reports the gauge the test gives it.
struct GaugeOwner : Game::Creature {
    void getLifeGaugeParam(Game::LifeGaugeParam& out) override { out = report; }
    Game::LifeGaugeParam report{Vector3f(0.0f, 10.0f, 0.0f), 1.0f, 10.0f, true};
};

TEST(LifeGauge, SegmentsAndColourFollowTheRatio) {
    struct Case {
        float ratio;
        int segments;
        uint8_t red, green;
    } cases[] = {
        {1.0f, 32, 0, 255},  {0.999f, 32, 0, 255}, {0.5f, 16, 0, 255},  {0.4999f, 16, 255, 255},
        {0.2f, 6, 255, 255}, {0.1999f, 6, 255, 0}, {0.001f, 1, 255, 0}, {0.0f, 0, 255, 0},
    };
    for (const Case& c : cases) {
        LifeGauge g;
        g.shown = uint8_t(c.segments);
        g.update(c.ratio, kFrame, 1.0f);
        EXPECT_EQ(g.shown, c.segments) << c.ratio;
        EXPECT_EQ(g.colour[0], c.red) << c.ratio;
        EXPECT_EQ(g.colour[1], c.green) << c.ratio;
        EXPECT_EQ(g.colour[2], 0) << c.ratio;
        EXPECT_EQ(g.colour[3], 255) << c.ratio;
    }
}

TEST(LifeGauge, OneSegmentTakesThreeFramesAndHalfLifeTwentySeven) {
    LifeGauge one;
    one.shown = 32;
    int frames = 0;
    while (one.shown == 32 && frames < 100) {
        one.update(31.0f / 32.0f, kFrame, 1.0f);
        frames++;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(one.shown, 31);

    LifeGauge half;
    half.shown = 32;
    frames = 0;
    while (half.shown != 16 && frames < 100) {
        half.update(0.5f, kFrame, 1.0f);
        frames++;
    }
    EXPECT_EQ(frames, 27);
    // A slower time scale paces the small steps slower too.
    LifeGauge slow;
    slow.shown = 32;
    for (int i = 0; i < 5; i++) slow.update(31.0f / 32.0f, kFrame, 0.5f);
    EXPECT_EQ(slow.shown, 32);
    slow.update(31.0f / 32.0f, kFrame, 0.5f);
    EXPECT_EQ(slow.shown, 31);
}

TEST(LifeGauge, ALivingRatioNeverShowsNoSegment) {
    LifeGauge g;
    g.shown = 3;
    for (int i = 0; i < 200; i++) {
        g.update(0.01f, 0.5f, 4.0f); // long frames: big steps
        ASSERT_GE(g.shown, 1);
    }
    EXPECT_EQ(g.shown, 1);
}

// The pie's fan: its centre, then shown + 1 rim points from twelve o'clock
// round by a segment each, each exactly where the angle's cosine and sine
// put it, whichever sizes of pie were drawn before (the HUD's and the
// enemies' alternate, a third size comes and goes, a pie asked for more
// segments than it has goes on round).
TEST(LifeGauge, ThePieFansItsRimExactlyWhateverSizesCameBefore) {
    struct Case {
        uint8_t total, shown;
    } cases[] = {{32, 32}, {128, 128}, {32, 16}, {20, 20}, {128, 100}, {32, 1}, {8, 40}, {20, 7}};
    constexpr float kTurn = 6.283185307f;
    const float radius = 10.5f, cx = 3.0f, cy = -2.0f;
    for (const Case& c : cases) {
        gxrec::reset();
        LifeGauge g(c.total);
        g.shown = c.shown;
        g.colour[0] = 255;
        g.draw(radius, cx, cy);
        ASSERT_EQ(gxrec::count(gxrec::Fn::GXBegin), 1u);
        EXPECT_EQ(gxrec::find(gxrec::Fn::GXBegin)->i[2], c.shown + 2);
        ASSERT_EQ(gxrec::count(gxrec::Fn::GXPosition3f), size_t(c.shown + 2));
        EXPECT_EQ(gxrec::count(gxrec::Fn::GXColor4u8), size_t(c.shown + 2));
        const gxrec::Call* centre = gxrec::find(gxrec::Fn::GXPosition3f);
        EXPECT_EQ(centre->f[0], cx);
        EXPECT_EQ(centre->f[1], cy);
        for (int i = 0; i <= c.shown; i++) {
            const float a = -kTurn / 4.0f - kTurn * float(i) / float(c.total);
            const gxrec::Call* p = gxrec::find(gxrec::Fn::GXPosition3f, size_t(i + 1));
            ASSERT_EQ(p->f[0], cx + radius * std::cos(a)) << int(c.total) << " " << i;
            ASSERT_EQ(p->f[1], cy + radius * std::sin(a)) << int(c.total) << " " << i;
            ASSERT_EQ(p->f[2], 0.0f);
        }
        const gxrec::Call* colour = gxrec::last(gxrec::Fn::GXColor4u8);
        EXPECT_EQ(colour->i[0], 255);
        EXPECT_EQ(colour->i[1], 255);
        EXPECT_EQ(colour->i[3], 255);
    }
}

struct GaugeMgrTest : infoboard::Test {
    LifeGaugeMgr mgr;
};

TEST_F(GaugeMgrTest, FullLifeHidesTheGaugeAndAWoundShowsIt) {
    GaugeOwner owner;
    EXPECT_EQ(mgr.regist(&owner), mgr.regist(&owner));
    ASSERT_NE(mgr.activate(&owner, 1.0f), nullptr);
    EXPECT_EQ(mgr.activate(&owner, 1.0f), nullptr) << "already active";
    EXPECT_EQ(mgr.findIn(mgr.mActive, &owner)->gauge.shown, 32);

    mgr.update();
    EXPECT_FALSE(mgr.findIn(mgr.mActive, &owner)->param.shown);
    mgr.draw(gfx);
    EXPECT_EQ(gxrec::count(gxrec::Fn::GXBegin), 0u);

    owner.report.ratio = 0.999f;
    mgr.update();
    LifeGaugeList* n = mgr.findIn(mgr.mActive, &owner);
    EXPECT_TRUE(n->param.shown);
    EXPECT_EQ(n->gauge.shown, 32);
    mgr.draw(gfx);
    // The ring, then the pie of 32 triangles as one fan round its centre.
    ASSERT_EQ(gxrec::count(gxrec::Fn::GXBegin), 2u);
    EXPECT_EQ(gxrec::find(gxrec::Fn::GXBegin, 1)->i[0], int64_t(GX_PRIM_TRIANGLE_FAN));
    EXPECT_EQ(gxrec::find(gxrec::Fn::GXBegin, 1)->i[2], 34);
    EXPECT_EQ(zbtest::fake::game::gameVr().gauges_placed, 1);

    owner.report.ratio = 1.5f;
    mgr.update();
    EXPECT_FALSE(n->param.shown);
    EXPECT_EQ(n->param.ratio, 1.0f);

    EXPECT_EQ(mgr.deactivate(&owner), n);
    EXPECT_EQ(n->gauge.shown, 0);
    EXPECT_EQ(mgr.deactivate(&owner), nullptr);
}

TEST_F(GaugeMgrTest, ARatioThatIsNoNumberShowsNoGauge) {
    GaugeOwner owner;
    mgr.regist(&owner);
    ASSERT_NE(mgr.activate(&owner, std::numeric_limits<float>::quiet_NaN()), nullptr);
    EXPECT_EQ(mgr.findIn(mgr.mActive, &owner)->gauge.shown, 0);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        owner.report.ratio = bad;
        mgr.update();
        EXPECT_FALSE(mgr.findIn(mgr.mActive, &owner)->param.shown);
        mgr.draw(gfx);
        EXPECT_EQ(gxrec::count(gxrec::Fn::GXBegin), 0u);
    }
}

TEST_F(GaugeMgrTest, NothingDrawsInACutscene) {
    GaugeOwner owner;
    mgr.regist(&owner);
    mgr.activate(&owner, 0.5f);
    owner.report.ratio = 0.5f;
    mgr.update();
    Game::MoviePlayer player;
    player.mFlags |= Game::MoviePlayer::kCutscene;
    Game::moviePlayer = &player;
    mgr.draw(gfx);
    EXPECT_EQ(gxrec::count(gxrec::Fn::GXBegin), 0u);
    Game::moviePlayer = nullptr;
    mgr.draw(gfx);
    EXPECT_EQ(gxrec::count(gxrec::Fn::GXBegin), 2u);
}

// The switch is read once per process: each value runs this case again in
// a fresh process of its own. Without a captain nothing is forced; the
// switch's count still runs, and a later change of the value is not seen.
TEST(LifeGaugeSwitch, IsReadOnceAtTheFirstUpdate) {
    if (zbtest::is_child()) {
        const char* value = std::getenv("BRIMWATER_TEST_GAUGE");
        const bool on = value && *value;
        LifeGaugeMgr mgr;
        mgr.update();
        setenv("BRIMWATER_TEST_GAUGE", on ? "" : "0.5", 1);
        for (int i = 0; i < 300; i++) mgr.update();
        std::printf("calls=%d\n", mgr.mTestCalls);
        return;
    }
    for (const char* value : {"0.5", ""}) {
        zbtest::ChildOptions opt;
        opt.env["BRIMWATER_TEST_GAUGE"] = value;
        auto r = zbtest::run_self("LifeGaugeSwitch.IsReadOnceAtTheFirstUpdate", opt);
        ASSERT_TRUE(r.exited_with(0)) << r.err;
        EXPECT_NE(r.out.find(*value ? "calls=301\n" : "calls=0\n"), std::string::npos) << value << r.out;
    }
}

} // namespace
