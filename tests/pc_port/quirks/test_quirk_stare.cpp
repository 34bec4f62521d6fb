// The stare and the shy reaction through the driver's frames on the fake
// world: the head level with the Zibbis' faces, the gaze straight ahead.
#include <gtest/gtest.h>

#include <string>

#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// Drives the gaze at a creature 2 m ahead for a chosen number of frames and checks how long the
// stare has lasted, whom it is on and when it turns into the shy reaction. The time is passed by
// reference and moved on 1/90 s after each frame, so one call continues where the last one ended
// and the stare sees no gap. The tests lower the head to height 1 so that looking along +z meets
// the face, and change the gaze, a hand or a setting between calls.
void stareFrames(double& t, int count) {
    for (int i = 0; i < count; ++i, t += 1.0 / 90.0) quirkFrame(t);
}

size_t occurrences(const std::string& text, const char* what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

} // namespace

TEST(QuirkStare, ThreePointTwoSecondsMakeAHummingOneShyButNeverASoloTambrel) {
    struct Case {
        int kind, move;
        bool shy;
    };
    for (const Case c : {Case{kQuirkHum, kMoveSway, true}, Case{kQuirkSoloTambrel, kMoveTambrel, false},
                         Case{kQuirkNone, kMoveNone, true}}) {
        // Noticing and antics are skipped so that neither can change the creature's quirk during
        // the seconds of staring.
        freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "4"}, {"ZIBBET_VR_QUIRKS_SKIP", "notice,antics"}});
        fakeQuirkWorld().frame.headWorld[1] = 1.0f;
        addQuirkZibbi(3, 2.0f, 0.0f);
        // Looking away while it starts.
        fakeQuirkWorld().frame.forward[2] = -1.0f;
        double t = 1.0;
        stareFrames(t, 30);
        QuirkState& st = bw_quirks_state();
        if (c.move != kMoveNone) {
            // Started for 30 s, far longer than the stare, so the move cannot run out by itself
            // and look like a change made by the stare.
            ASSERT_TRUE(bw_quirks_start(3, c.move, 30.0f, c.kind)) << c.kind;
        }
        fakeQuirkWorld().frame.forward[2] = 1.0f;
        testing::internal::CaptureStdout();
        // 270 frames are 3.0 s of staring, still short of the limit; the 30 after them bring it to
        // about 3.3 s, past 3.2 s.
        stareFrames(t, 3 * 90);
        EXPECT_EQ(st.records[3].kind, c.kind) << "not yet at 3.0 s";
        stareFrames(t, 30);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(st.records[3].kind, c.shy ? kQuirkShy : c.kind) << c.kind;
        EXPECT_EQ(st.counters.shy, c.shy ? 1 : 0) << c.kind;
        if (c.shy) {
            EXPECT_NE(out.find("a blue Zibbet 3 2.0 m away for 3.2 s; it gets shy and peeks at you"), std::string::npos)
                << out;
        } else {
            // The stare goes on counting past the limit for a solo Tambrel; only the shy reaction
            // is withheld.
            EXPECT_GT(st.records[3].stareTime, 3.2f);
        }
    }
}

TEST(QuirkStare, AHandUpCutsTheStareShortOnceAndTheFollowLogShowsBoth) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", "3"}, {"ZIBBET_VR_QUIRKS_SKIP", "notice"}});
    QuirkVrFrame& f = fakeQuirkWorld().frame;
    f.headWorld[1] = 1.0f;
    f.headRoom[1] = 1.6f;
    addQuirkZibbi(3, 2.0f, 0.0f);
    double t = 1.0;
    testing::internal::CaptureStdout();
    stareFrames(t, 180);
    const std::string before = testing::internal::GetCapturedStdout();
    // The follow log is written while the stare lasts, and the open end of the text accepts any
    // time from 1.0 to 1.9 s.
    EXPECT_NE(before.find("stare: on Zibbet 3 for 1."), std::string::npos) << before;
    QuirkState& st = bw_quirks_state();
    EXPECT_GT(st.records[3].stareTime, 1.5f);
    f.hands[0].tracked = true;
    // 1.8 m is above the head's 1.6 m in the room, which counts as a hand up. Both heights are in
    // room metres, not in the world units of headWorld.
    f.hands[0].roomPosition[1] = 1.8f;
    testing::internal::CaptureStdout();
    stareFrames(t, 90);
    const std::string out = testing::internal::GetCapturedStdout();
    // The hand stays up for all 90 frames, yet the cut is logged only in the frame that ends the
    // stare. After that the follow log names no creature (-1) and gives the reason it is held off.
    EXPECT_EQ(occurrences(out, "s on Zibbet 3 cut short (a hand up)"), 1u) << out;
    EXPECT_NE(out.find("stare: on Zibbet -1 for 0.0 s; held off: a hand up"), std::string::npos) << out;
    EXPECT_EQ(st.records[3].stareTime, 0.0f);
    EXPECT_EQ(st.counters.shy, 0);
}

TEST(QuirkStare, WithQuirksAndNoticeYouOffNothingIsStaredAt) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SKIP", "notice"}});
    fakeQuirkWorld().frame.headWorld[1] = 1.0f;
    fakeQuirkWorld().settings.quirks = false;
    fakeQuirkWorld().settings.noticeYou = false;
    addQuirkZibbi(3, 2.0f, 0.0f);
    double t = 1.0;
    stareFrames(t, 30);
    EXPECT_EQ(bw_quirks_state().stareTarget, -1);
    EXPECT_EQ(bw_quirks_state().records[3].stareTime, 0.0f);
    // Only quirks comes back on while noticeYou stays off, so either setting alone is not needed
    // for both: quirks by itself is enough for a stare to find its target.
    fakeQuirkWorld().settings.quirks = true;
    stareFrames(t, 30);
    EXPECT_EQ(bw_quirks_state().stareTarget, 3);
}
