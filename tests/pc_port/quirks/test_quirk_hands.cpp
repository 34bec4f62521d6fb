// The hand state, hold-off reasons, the radar's wrist look, the pat query
// and the hand controls' questions, on scripted VR frames.
#include <gtest/gtest.h>

#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// One frame at 90 frames a second, about 11.1 ms. The frame loops below step by it, and it sets
// the margin in the radar timing checks.
constexpr float kFrame = 1.0f / 90.0f;

// The left hand tracked at chest height in the room (the head at 1.6 m),
// its palm at the world point.
void leftHandAt(float y, float speed, const pcvr::Vec3* palm = nullptr) {
    // f refers into the shared fake world, so the pose holds for later frames until it is written
    // again. With no palm given, the palm's world position stays as it was.
    QuirkVrFrame& f = fakeQuirkWorld().frame;
    f.headRoom[1] = 1.6f;
    QuirkVrHand& h = f.hands[0];
    h.tracked = true;
    h.roomPosition[0] = -0.2f;
    h.roomPosition[1] = y;
    h.roomPosition[2] = -0.3f;
    h.velocity[0] = speed;
    if (palm) h.palmWorld = *palm;
}

// Frames lie at from, from + 1/90 and so on, so run(1.0, 60) ends at about 1.66. The next call has
// to start later than that for time to go forward.
void run(double from, int frames) {
    for (int i = 0; i < frames; ++i) quirkFrame(from + i * double(kFrame));
}

} // namespace

TEST(QuirkHands, MovingHandThenRaisedStillHandHoldReactionsOff) {
    freshQuirks();
    leftHandAt(1.2f, 0.5f);
    run(1.0, 60);
    EXPECT_STREQ(bw_quirks_hold_off_reason(), "a hand moving");
    // Now 0.05 m below the head and at rest, so speed can no longer be the reason.
    leftHandAt(1.55f, 0.0f);
    run(2.0, 90);
    EXPECT_STREQ(bw_quirks_hold_off_reason(), "a hand up");
    leftHandAt(1.2f, 0.0f);
    run(3.0, 10);
    // No reason is a null pointer and not an empty string.
    EXPECT_EQ(bw_quirks_hold_off_reason(), nullptr);
}

TEST(QuirkHands, RadarShowsAfterASteadyLookAndLingersBriefly) {
    freshQuirks();
    leftHandAt(1.2f, 0.0f);
    double t = 1.0;
    run(t, 2);
    t += 2 * double(kFrame);
    double shownAt = -1.0;
    // The loop's step still runs after the frame that shows the radar, so t comes out one frame
    // past shownAt.
    for (int i = 0; i < 60 && shownAt < 0.0; ++i, t += double(kFrame)) {
        quirkFrame(t);
        if (bw_quirks_radar_wrist_look(0, true)) shownAt = t;
    }
    ASSERT_GT(shownAt, 0.0);
    const double steadyFrom = bw_quirks_state().wrist[0].steadySince;
    // The radar has to show on the first frame that reaches 0.35 s: 31 frames are 0.344 s, too
    // short, and 32 are 0.356 s, below the upper bound of 0.361 s.
    EXPECT_GE(shownAt - steadyFrom, 0.35 - 1e-9);
    EXPECT_LT(shownAt - steadyFrom, 0.35 + double(kFrame));
    // The look ends: it lingers 0.15 s, then hides.
    const double ended = t;
    bool lingered = false, hidden = false;
    for (; t < ended + 0.3; t += double(kFrame)) {
        quirkFrame(t);
        const bool shows = bw_quirks_radar_wrist_look(0, false);
        // Frames up to the 12th after shownAt (0.133 s) may prove the linger, and those from the
        // 16th after ended (0.178 s) the hiding. The ones between are not judged, and a single
        // matching frame sets each flag.
        if (t - shownAt + double(kFrame) <= 0.15) lingered |= shows;
        if (t - ended > 0.17) hidden |= !shows;
    }
    EXPECT_TRUE(lingered);
    EXPECT_TRUE(hidden);
}

TEST(QuirkHands, BothHandsTogetherHideTheRadar) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", "2"}});
    leftHandAt(1.2f, 0.0f);
    QuirkVrHand& right = fakeQuirkWorld().frame.hands[1];
    // Copies the whole left hand, tracking and height included, before moving it 0.1 m aside, so
    // leftHandAt must have run by now.
    right = fakeQuirkWorld().frame.hands[0];
    right.roomPosition[0] += 0.1f;
    run(1.0, 5);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 60; ++i) {
        quirkFrame(2.0 + i * double(kFrame));
        EXPECT_FALSE(bw_quirks_radar_wrist_look(0, true));
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("radar: held off (both hands together)"), std::string::npos);
    // Equal first and last positions mean the line was logged once, not on every frame. They would
    // also be equal if it were missing, hence the check before this one.
    EXPECT_EQ(out.find("radar: held off (both hands together)"), out.rfind("radar: held off (both hands together)"));
}

TEST(QuirkHands, APatIsAnsweredOnceAndNotWhenStale) {
    freshQuirks();
    const pcvr::Vec3 head = {10.0f, 5.0f, 10.0f};
    leftHandAt(1.2f, 0.0f, &head);
    run(1.0, 3);
    QuirkState& st = bw_quirks_state();
    const pcvr::Vec3 far = {40.0f, 5.0f, 10.0f};
    EXPECT_EQ(bw_quirks_pat_at(far[0], far[1], far[2]), 0);
    // The touch is written straight into the state, 0.05 s old. The first query uses it up, so the
    // same query again gets 0.
    st.hands[0].lastTouchEvent = st.frameTime - 0.05;
    EXPECT_EQ(bw_quirks_pat_at(head[0], head[1] + 2.0f, head[2]), 1);
    EXPECT_EQ(bw_quirks_pat_at(head[0], head[1] + 2.0f, head[2]), 0);
    // At 0.2 s the touch is too old, even with the query exactly at the palm.
    st.hands[0].lastTouchEvent = st.frameTime - 0.2;
    EXPECT_EQ(bw_quirks_pat_at(head[0], head[1], head[2]), 0);
    fakeQuirkWorld().settings.quirks = false;
    run(2.0, 1);
    // With the quirks off the answer is -1, which callers can tell from 0 for no pat.
    EXPECT_EQ(bw_quirks_pat_at(head[0], head[1], head[2]), -1);
}

TEST(QuirkHands, HandControlsSeeNoFiveOrWaveWhileTheQuirksAreOff) {
    freshQuirks({{"ZIBBET_VR_QUIRKS", "off"}});
    run(1.0, 2);
    QuirkState& st = bw_quirks_state();
    // An offer and a fresh wave are put in by hand, so the refusals below come from the setting
    // and not from a lack of either.
    st.hands[0].offered = 1;
    st.hands[1].lastWaveTime = st.frameTime;
    EXPECT_EQ(bw_quirks_hand_in_high_five(0), 0);
    EXPECT_FALSE(bw_quirks_hand_waved_recently(1));
    freshQuirks();
    run(1.0, 2);
    bw_quirks_state().hands[0].offered = 1;
    bw_quirks_state().hands[1].lastWaveTime = bw_quirks_state().frameTime - 0.5;
    EXPECT_EQ(bw_quirks_hand_in_high_five(0), 1);
    EXPECT_EQ(bw_quirks_hand_in_high_five(2), 0);
    EXPECT_TRUE(bw_quirks_hand_waved_recently(1));
}

TEST(QuirkHands, MotionScalesByFamily) {
    struct Case {
        int family;
        float amplitude, frequency, duration, timing;
    };
    for (const Case c : {Case{3, 1.5f, 0.7f, 1.4f, 1.45f}, Case{4, 0.7f, 1.25f, 0.8f, 0.8f},
                         Case{0, 1.0f, 1.0f, 1.0f, 1.0f}, Case{9, 1.0f, 1.0f, 1.0f, 1.0f}}) {
        // Starting from 0, which no case expects, shows up an output that was not written.
        float a = 0, f = 0, d = 0, t = 0;
        bw_quirks_family_motion_scales(c.family, &a, &f, &d, &t);
        EXPECT_EQ(a, c.amplitude) << c.family;
        EXPECT_EQ(f, c.frequency) << c.family;
        EXPECT_EQ(d, c.duration) << c.family;
        EXPECT_EQ(t, c.timing) << c.family;
    }
    // Each output pointer may be null; this call passes by returning at all.
    bw_quirks_family_motion_scales(3, nullptr, nullptr, nullptr, nullptr);
}
