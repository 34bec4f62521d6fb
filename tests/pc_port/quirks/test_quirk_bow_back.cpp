// The bow answered by the Zibbis in front, on the fake world with the real
// animation layer; the head at (0, 20, 0) facing +z.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// A driver frame for the facing, then the census taken often enough for
// the near time the start asks for.
void bowSettle(double t) {
    quirkFrame(t - 0.5);
    QuirkState& st = bw_quirks_state();
    for (int i = 0; i < 30; ++i) {
        st.clock = t + i * 0.011;
        bw_quirks_census();
    }
    animsFrame(st.clock, 0.011f);
}

std::string bowAt(double t) {
    bw_quirks_state().clock = t;
    testing::internal::CaptureStdout();
    bw_quirks_bow_back("you bow");
    return testing::internal::GetCapturedStdout();
}

int bowVoices() {
    int n = 0;
    for (const QuirkVoiceRequest& v : bw_quirks_state().voices) n += v.creature >= 0 && v.sound == 10306 ? 1 : 0;
    return n;
}

} // namespace

TEST(QuirkBowBack, SixBowersOnlyTheFirstTwoHaveAVoice) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "7"}});
    for (int i = 0; i < 6; ++i) addQuirkZibbi(i, 1.0f + 0.4f * float(i), -40.0f + 16.0f * float(i));
    bowSettle(1.0);
    const std::string out = bowAt(bw_quirks_state().clock);
    EXPECT_NE(out.find("bow: you bow; 6 Zibbet bow back"), std::string::npos) << out;
    EXPECT_EQ(bowVoices(), 2);
}

TEST(QuirkBowBack, NobodyInFrontLogsAndLetsTheNextBowTryAtOnce) {
    freshQuirks();
    addQuirkZibbi(1, 2.0f, 120.0f);
    bowSettle(1.0);
    const double t = bw_quirks_state().clock;
    EXPECT_NE(bowAt(t).find("bow: you bow; no Zibbet in front within 4.0 m"), std::string::npos);
    addQuirkZibbi(2, 2.0f, 10.0f);
    bowSettle(t + 0.1);
    const std::string out = bowAt(bw_quirks_state().clock);
    EXPECT_NE(out.find("bow: you bow; 1 Zibbet bow back"), std::string::npos) << out;
    EXPECT_EQ(bw_quirks_state().records[2].kind, kQuirkBowBack);
}

TEST(QuirkBowBack, SixBowersTwoVoicesOneTooCloseLooksUpAndCountsThenEightSecondsRest) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "7"}});
    // Too close to bow, but it looks up.
    addQuirkZibbi(0, 0.5f, 0.0f);
    for (int i = 1; i < 6; ++i) addQuirkZibbi(i, 1.0f + 0.4f * float(i), -40.0f + 16.0f * float(i));
    bowSettle(1.0);
    const double t = bw_quirks_state().clock;
    const std::string out = bowAt(t);
    const QuirkState& st = bw_quirks_state();
    EXPECT_NE(out.find("bow: you bow; 6 Zibbet bow back"), std::string::npos) << out;
    EXPECT_EQ(st.records[0].kind, kQuirkNone);
    EXPECT_GT(st.records[0].lookUntil, t);
    // The nearest, looking up, counted first and has no voice: of the
    // bowers only the next one is among the first two counted.
    EXPECT_EQ(bowVoices(), 1);
    EXPECT_EQ(st.counters.bows, 1);
    EXPECT_EQ(st.counters.bowedBack, 6);
    EXPECT_TRUE(bowAt(t + 7.9).empty());
    EXPECT_FALSE(bowAt(t + 8.1).empty());
}

namespace {

// The head in the room: upright at 1.65 m looking along -z, or pitched
// down by `pitch` degrees with the eyes `drop` metres lower and `ahead`
// metres forward.
void headPose(float pitch, float drop, float ahead) {
    QuirkVrFrame& f = fakeQuirkWorld().frame;
    const float a = pitch * 3.14159265f / 180.0f;
    f.roomForward[0] = 0.0f;
    f.roomForward[1] = -std::sin(a);
    f.roomForward[2] = -std::cos(a);
    f.headRoom[0] = 0.0f;
    f.headRoom[1] = 1.65f - drop;
    f.headRoom[2] = -ahead;
}

std::string bowFrames(double from, double seconds) {
    testing::internal::CaptureStdout();
    for (double t = from; t < from + seconds; t += 1.0 / 90.0) quirkFrame(t);
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(QuirkBowWatch, ABowIsAnsweredALongLeanOrANodIsNot) {
    struct Case {
        float pitch, drop, ahead;
        double held;
        bool bow;
    };
    for (const Case c : {Case{35.0f, 0.12f, 0.15f, 0.5, true}, Case{35.0f, 0.12f, 0.15f, 4.0, false},
                         Case{30.0f, 0.05f, 0.15f, 0.5, false}, Case{35.0f, 0.12f, 0.05f, 0.5, false}}) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "7"}});
        addQuirkZibbi(3, 2.0f, 0.0f);
        headPose(0.0f, 0.0f, 0.0f);
        bowFrames(1.0, 1.0);
        headPose(c.pitch, c.drop, c.ahead);
        std::string out = bowFrames(2.0, c.held);
        headPose(0.0f, 0.0f, 0.0f);
        out += bowFrames(2.0 + c.held, 0.1);
        EXPECT_EQ(out.find("bow: you bow (head 35 deg down, eyes 0.12 m lower and 0.15 m forward, back up after "
                           "0.5") != std::string::npos,
                  c.bow)
            << c.pitch << " " << c.drop << " " << c.ahead << " " << c.held << out;
        EXPECT_EQ(out.find("; 1 Zibbet bow back") != std::string::npos, c.bow) << out;
        EXPECT_EQ(bw_quirks_state().counters.bows, c.bow ? 1 : 0);
    }
}
