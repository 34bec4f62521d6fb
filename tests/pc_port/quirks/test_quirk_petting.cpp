// The answer to a touch on a creature's head, on the fake world with the
// real animation layer: the petting it belongs to, the buzz, the sound, the
// "petted" quirk and the log line.
#include <gtest/gtest.h>

#include <string>

#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// A first driver frame reads the switches; then the census taken often
// enough for the near time the start asks for.
void pettingSettle(double t) {
    quirkFrame(t - 0.5);
    QuirkState& st = bw_quirks_state();
    for (int i = 0; i < 30; ++i) {
        st.clock = t + i * 0.011;
        bw_quirks_census();
    }
    animsFrame(st.clock, 0.011f);
}

QuirkTouch touchOf(int creature, int kind, int hand = 1) {
    QuirkTouch t{};
    t.creature = creature;
    t.kind = kind;
    t.hand = hand;
    t.direction[0] = 1.0f;
    return t;
}

// One touch at the clock's time t, the log captured.
std::string touchAt(double t, const QuirkTouch& touch) {
    bw_quirks_state().clock = t;
    testing::internal::CaptureStdout();
    bw_quirks_touch(touch);
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(QuirkPetting, ThirdTouchOfAPettingBegunTwoSecondsAgoIsContent) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", "2"}, {"ZIBBET_VR_QUIRKS_SEED", "3"}});
    addQuirkZibbi(2, 0.6f, 0.0f);
    pettingSettle(1.0);
    const double t0 = bw_quirks_state().clock;
    touchAt(t0, touchOf(2, kTouchPat));
    touchAt(t0 + 1.0, touchOf(2, kTouchPat));
    const std::string out = touchAt(t0 + 2.0, touchOf(2, kTouchStroke));
    const QuirkState& st = bw_quirks_state();
    const QuirkRecord& r = st.records[2];
    EXPECT_EQ(r.touches, 3);
    EXPECT_EQ(r.kind, kQuirkPetted);
    EXPECT_EQ(r.move, kMoveContent);
    EXPECT_NEAR(r.endTime - st.clock, 3.2, 1e-6);
    const auto& buzzes = fakeQuirkWorld().buzzes;
    ASSERT_EQ(buzzes.size(), 3u);
    EXPECT_FLOAT_EQ(buzzes[0].seconds, 0.08f);
    EXPECT_FLOAT_EQ(buzzes[2].seconds, 0.18f);
    EXPECT_FLOAT_EQ(buzzes[2].hertz, 45.0f);
    EXPECT_FLOAT_EQ(buzzes[2].amplitude, 0.35f);
    EXPECT_EQ(buzzes[2].hand, 1);
    EXPECT_NE(out.find("pet: a blue Zibbet 2 stroked (right hand, touch 3, content"), std::string::npos) << out;
    EXPECT_EQ(st.counters.pettings, 1);
    EXPECT_EQ(st.counters.pats, 2);
    EXPECT_EQ(st.counters.contactStrokes, 1);
    // The first touch of the petting played a sound.
    ASSERT_FALSE(fakeQuirkWorld().sounds.empty());
    EXPECT_EQ(fakeQuirkWorld().sounds[0].first, 2);
}

TEST(QuirkPetting, ATouchOnePointSixSecondsLaterBeginsANewPettingWithTheWiggle) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "3"}});
    addQuirkZibbi(2, 0.6f, 0.0f);
    pettingSettle(1.0);
    const double t0 = bw_quirks_state().clock;
    touchAt(t0, touchOf(2, kTouchPat));
    touchAt(t0 + 0.5, touchOf(2, kTouchPat));
    touchAt(t0 + 2.1, touchOf(2, kTouchStroke));
    const QuirkState& st = bw_quirks_state();
    EXPECT_EQ(st.records[2].touches, 1);
    EXPECT_EQ(st.counters.pettings, 2);
    EXPECT_DOUBLE_EQ(st.records[2].firstTouchTime, t0 + 2.1);
    // Not content: the short buzz, the 2.4 s pose.
    EXPECT_FLOAT_EQ(fakeQuirkWorld().buzzes.back().seconds, 0.08f);
    EXPECT_NEAR(st.records[2].endTime - st.clock, 2.4, 1e-6);
    // A new petting may always sound: two pettings, two sounds at least.
    EXPECT_GE(fakeQuirkWorld().sounds.size(), 2u);
}

TEST(QuirkPetting, LuckyTwirlHeldAndOutsideTheCensusOnlyCountAndBuzz) {
    struct Case {
        const char* what;
        bool inCensus, held, twirl;
    };
    for (const Case c : {Case{"twirl", true, false, true}, Case{"gone", false, false, false}}) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "3"}});
        addQuirkZibbi(2, 0.6f, 0.0f);
        if (c.inCensus) pettingSettle(1.0);
        QuirkState& st = bw_quirks_state();
        if (c.twirl) {
            ASSERT_TRUE(bw_quirks_start(2, kMoveSpin, 4.0f, kQuirkLuckyTwirl)) << c.what;
        }
        touchAt(st.clock + 0.1, touchOf(2, kTouchPat, -1));
        EXPECT_EQ(st.records[2].touches, 1) << c.what;
        EXPECT_EQ(fakeQuirkWorld().buzzes.size(), 1u) << c.what;
        EXPECT_EQ(st.records[2].kind, c.twirl ? kQuirkLuckyTwirl : kQuirkNone) << c.what;
        EXPECT_TRUE(fakeQuirkWorld().sounds.empty()) << c.what;
    }
}

TEST(QuirkPetting, AHeldCreatureOnlySoundsAndTheNearerPalmTouches) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "3"}});
    addQuirkZibbi(2, 0.6f, 0.0f);
    pettingSettle(1.0);
    QuirkState& st = bw_quirks_state();
    st.hands[0].tracked = st.hands[1].tracked = 1;
    st.hands[0].palmPoint[0] = -5.0f;
    st.hands[1].palmPoint[0] = 5.0f;
    QuirkTouch t = touchOf(2, kTouchPat, -1);
    t.held = 1;
    t.point[0] = 4.0f;
    touchAt(st.clock + 0.1, t);
    EXPECT_EQ(st.records[2].lastTouchHand, 1);
    EXPECT_EQ(st.counters.petHeld, 1);
    EXPECT_EQ(st.records[2].kind, kQuirkNone);
    EXPECT_EQ(fakeQuirkWorld().sounds.size(), 1u);
    EXPECT_EQ(st.counters.happySounds, 1);
}
