// The petting tracker through the driver's frames on the fake world: an open
// palm on or above a Zibbi's head 0.6 m ahead, tapped or slid along it.
// The room and the world share their origin and turn, so a room height of
// y metres is a world height of y x 15.625 units.
#include <gtest/gtest.h>

#include <string>

#include "Game/hooks/quirks.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

constexpr double kTouchFrame = 1.0 / 90.0;
constexpr float kUnits = 15.625f;
// The Zibbi's head point is 3 units up; its head sphere's centre at 1 (radius 2).
constexpr float kHeadTop = 3.0f;

struct TouchScript {
    double t = 1.0;
};

// The right palm, open and facing down, at room (x, y, z) metres moving at v.
void palmAt(float x, float y, float z, float vx = 0.0f, float vy = 0.0f) {
    QuirkVrHand& h = fakeQuirkWorld().frame.hands[1];
    h.tracked = true;
    h.roomPosition = {x, y, z};
    h.palmWorld = h.roomPosition * kUnits;
    h.palmNormalWorld[1] = -1.0f;
    h.velocity[0] = vx;
    h.velocity[1] = vy;
}

void touchFrames(TouchScript& s, int count) {
    for (int i = 0; i < count; ++i, s.t += kTouchFrame) quirkFrame(s.t);
}

// The world with one squad Zibbi 0.6 m ahead, the census settled.
TouchScript touchWorld(std::initializer_list<std::pair<const char*, const char*>> switches = {}) {
    freshQuirks(switches);
    fakeQuirkWorld().frame.headRoom[1] = 1.6f;
    fakeQuirkWorld().frame.headWorld[1] = 1.6f * kUnits;
    addQuirkZibbi(2, 0.6f, 0.0f);
    TouchScript s;
    touchFrames(s, 40);
    return s;
}

constexpr float kZ = 0.6f;
// A room height whose palm is `metres` above the head's top.
float above(float metres) { return (kHeadTop + metres * kUnits) / kUnits; }

// Taps down `drop` metres at 0.3 m/s from just above the head, then rests.
void tap(TouchScript& s, float from) {
    for (float y = from; y > from - 0.035f; y -= 0.3f / 90.0f) {
        palmAt(0.0f, y, kZ, 0.0f, -0.3f);
        touchFrames(s, 1);
    }
    palmAt(0.0f, from - 0.035f, kZ);
}

} // namespace

TEST(QuirkTouchWatch, APalmFifteenCentimetresAboveStartsNothingButAKeptOneStaysUpToSeventeen) {
    TouchScript s = touchWorld();
    palmAt(0.0f, above(0.15f), kZ);
    touchFrames(s, 3);
    EXPECT_EQ(bw_quirks_state().hands[1].touchCandidate, -1);
    palmAt(0.0f, above(0.05f), kZ);
    touchFrames(s, 1);
    EXPECT_EQ(bw_quirks_state().hands[1].touchCandidate, 2);
    palmAt(0.0f, above(0.16f), kZ);
    touchFrames(s, 1);
    EXPECT_EQ(bw_quirks_state().hands[1].touchCandidate, 2);
    palmAt(0.0f, above(0.18f), kZ);
    touchFrames(s, 1);
    EXPECT_EQ(bw_quirks_state().hands[1].touchCandidate, -1);
}

TEST(QuirkTouchWatch, ATapIsOnePatAnsweredAfterAMomentAndTwoWithinAThirdOfASecondAreOne) {
    TouchScript s = touchWorld({{"ZIBBET_VR_QUIRKS_LOG", "2"}});
    palmAt(0.0f, above(0.06f), kZ);
    touchFrames(s, 10);
    testing::internal::CaptureStdout();
    tap(s, above(0.06f));
    tap(s, above(0.06f));
    const QuirkState& st = bw_quirks_state();
    for (int i = 0; i < 20 && st.counters.pats == 0; ++i) touchFrames(s, 1);
    // The captain's poke at the palm finds the pat, once.
    const pcvr::Vec3 palm = st.hands[1].palmPoint;
    EXPECT_EQ(bw_quirks_take_poke(palm[0], palm[1], palm[2]), 1);
    EXPECT_EQ(bw_quirks_take_poke(palm[0], palm[1], palm[2]), 0);
    touchFrames(s, 20);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(st.counters.pats, 1) << out;
    EXPECT_EQ(st.records[2].touches, 1);
    EXPECT_NE(out.find("pet: a blue Zibbet 2 patted (right hand, touch 1"), std::string::npos) << out;
    EXPECT_EQ(fakeQuirkWorld().buzzes.size(), 1u);
}

TEST(QuirkTouchWatch, SlowPressesHighFivesWavesAndTheSkipSendNoTouch) {
    struct Case {
        const char* what;
        float speed;
        const char* skip;
        bool wave, five;
    };
    for (const Case c :
         {Case{"slow press", 0.1f, nullptr, false, false}, Case{"pet skip", 0.3f, "pet", false, false},
          Case{"after a wave", 0.3f, nullptr, true, false}, Case{"high five", 0.3f, nullptr, false, true}}) {
        TouchScript s = touchWorld({{"ZIBBET_VR_QUIRKS_SKIP", c.skip}});
        palmAt(0.0f, above(0.06f), kZ);
        touchFrames(s, 10);
        QuirkState& st = bw_quirks_state();
        if (c.wave) st.hands[1].lastWaveTime = s.t - 0.2;
        if (c.five) st.hands[1].highFiveState = 1;
        const float from = above(0.06f);
        for (float y = from; y > from - 0.035f; y -= c.speed / 90.0f) {
            palmAt(0.0f, y, kZ, 0.0f, -c.speed);
            touchFrames(s, 1);
        }
        touchFrames(s, 20);
        EXPECT_EQ(st.counters.pats, 0) << c.what;
        EXPECT_TRUE(fakeQuirkWorld().buzzes.empty()) << c.what;
    }
}

TEST(QuirkTouchWatch, SlidingAlongTheHeadStrokesButNotIntoItNorWhenTurningWithBothHandsOut) {
    struct Case {
        const char* what;
        bool bothHands;
        float sinkPerFrame; // metres the palm sinks into the head each frame
        int strokes;
    };
    for (const Case c :
         {Case{"along", false, 0.0f, 1}, Case{"turning", true, 0.0f, 0}, Case{"into", false, 0.012f, 0}}) {
        TouchScript s = touchWorld();
        const float start = c.sinkPerFrame > 0.0f ? above(0.11f) : above(0.03f);
        palmAt(-0.05f, start, kZ);
        QuirkVrHand& left = fakeQuirkWorld().frame.hands[0];
        left.tracked = c.bothHands;
        left.roomPosition[0] = -0.3f;
        left.roomPosition[1] = 1.0f;
        touchFrames(s, 5);
        // 10 cm across the head at 0.9 m/s; the other hand the same way.
        for (int i = 0; i < 10; ++i) {
            palmAt(-0.05f + 0.01f * float(i), start - c.sinkPerFrame * float(i), kZ, 0.9f);
            if (c.bothHands) left.roomPosition[0] = -0.3f + 0.01f * float(i);
            touchFrames(s, 1);
        }
        palmAt(0.05f, start - c.sinkPerFrame * 9.0f, kZ);
        touchFrames(s, 20);
        EXPECT_EQ(bw_quirks_state().counters.contactStrokes, c.strokes) << c.what;
    }
}
