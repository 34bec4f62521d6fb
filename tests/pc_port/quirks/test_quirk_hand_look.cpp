// Creatures looking at an open hand near their face, through the driver's
// frames on the fake world.
#include <gtest/gtest.h>

#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

constexpr float kLookUnits = 15.625f;

// The left palm, open, `metres` in front of the face point of Zibbis 1 m
// ahead (their face point is at height 1 unit, 15.625 units ahead).
void palmBeforeFaces(float metres, float speed = 0.0f) {
    QuirkVrHand& h = fakeQuirkWorld().frame.hands[0];
    h.tracked = true;
    h.palmWorld[0] = 0.0f;
    h.palmWorld[1] = 1.0f;
    h.palmWorld[2] = (1.0f - metres) * kLookUnits;
    h.velocity[0] = speed;
}

void lookFrames(double& t, int count) {
    for (int i = 0; i < count; ++i, t += 1.0 / 90.0) quirkFrame(t);
}

int watchingHand(int hand) {
    const QuirkState& st = bw_quirks_state();
    int n = 0;
    for (int i = 0; i < st.censusCount; ++i) n += st.records[st.census[i].index].handWatched == hand ? 1 : 0;
    return n;
}

} // namespace

TEST(QuirkHandLook, AtMostTwoWatchAStillOpenHandAndKeepAtItAMomentAfterItLeaves) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SKIP", "notice"}});
    // Turned away from the Zibbis, so no gaze notice takes them.
    fakeQuirkWorld().frame.forward[2] = -1.0f;
    for (int i = 0; i < 4; ++i) addQuirkZibbi(i, 1.0f, -3.0f + 2.0f * float(i));
    double t = 1.0;
    lookFrames(t, 30);
    palmBeforeFaces(0.3f);
    lookFrames(t, 2);
    EXPECT_EQ(watchingHand(0), 2);
    EXPECT_EQ(bw_quirks_state().counters.handLooks, 2);
    // Away from the faces: they keep at it for 1.2 s, then rest 3 s.
    palmBeforeFaces(-1.0f);
    lookFrames(t, 90);
    EXPECT_EQ(watchingHand(0), 2);
    lookFrames(t, 30);
    EXPECT_EQ(watchingHand(0), 0);
    palmBeforeFaces(0.3f);
    lookFrames(t, 2);
    EXPECT_EQ(watchingHand(0), 2) << "the two that did not watch yet";
    EXPECT_EQ(bw_quirks_state().counters.handLooks, 4);
}

TEST(QuirkHandLook, AMovingHandAClosedOneAndTheSkipStartNoWatch) {
    struct Case {
        const char* what;
        float speed;
        bool closed;
        const char* skip;
    };
    for (const Case c : {Case{"moving", 1.2f, false, "notice"}, Case{"closed", 0.0f, true, "notice"},
                         Case{"skipped", 0.0f, false, "notice,handlook"}}) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_SKIP", c.skip}});
        fakeQuirkWorld().frame.forward[2] = -1.0f;
        addQuirkZibbi(1, 1.0f, 0.0f);
        double t = 1.0;
        lookFrames(t, 30);
        palmBeforeFaces(0.3f, c.speed);
        fakeQuirkWorld().frame.hands[0].gripDown = c.closed;
        lookFrames(t, 5);
        EXPECT_EQ(watchingHand(0), 0) << c.what;
    }
}
