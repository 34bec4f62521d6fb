// Noticing by gaze through the driver's frames on the fake world: the head
// level with the Zibbis' faces, the gaze straight ahead (+z).
#include <gtest/gtest.h>

#include <string>

#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

void noticeWorld(std::initializer_list<std::pair<const char*, const char*>> switches) {
    freshQuirks(switches);
    fakeQuirkWorld().frame.headWorld[1] = 1.0f;
}

// Times come from the frame number instead of a running sum, so rounding does not build up. The
// last frame is at from + (count - 1) / 90.
void frames(double from, int count) {
    for (int i = 0; i < count; ++i) quirkFrame(from + i / 90.0);
}

// Goes through the census and uses its index to reach the record. The gaze flag alone is not
// enough: a look whose end has passed on the quirk clock is not counted. The gaze's main target is
// counted like the others.
int lookingUp() {
    const QuirkState& st = bw_quirks_state();
    int n = 0;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkRecord& r = st.records[st.census[i].index];
        n += r.gazeLook && r.lookUntil > st.clock ? 1 : 0;
    }
    return n;
}

} // namespace

TEST(QuirkNotice, FreeOneWinsUnlessTheDancerIsOverEightDegreesNearerYieldTheReverse) {
    struct Case {
        float freeDegrees, dancerDegrees;
        const char* skip;
        int winner; // 1 free, 2 dancer
    };
    // The dancer is 6 - 1 = 5 degrees nearer in the first case, too little to win, and 12 - 1 = 11
    // in the second, which is over 8. Skipping "yield" lets the nearer dancer win even with 5.
    for (const Case c : {Case{6.0f, 1.0f, nullptr, 1}, Case{12.0f, 1.0f, nullptr, 2}, Case{6.0f, 1.0f, "yield", 2}}) {
        noticeWorld({{"ZIBBET_VR_QUIRKS_LOG", "2"}, {"ZIBBET_VR_QUIRKS_SEED", "5"}, {"ZIBBET_VR_QUIRKS_SKIP", c.skip}});
        addQuirkZibbi(1, 2.0f, c.freeDegrees);
        addQuirkZibbi(2, 2.0f, c.dancerDegrees);
        // Out of the gaze while the dancer starts.
        fakeQuirkWorld().frame.forward[0] = 1.0f;
        fakeQuirkWorld().frame.forward[2] = 0.0f;
        frames(1.0, 30);
        // A 20 s jig outlasts the case, so the dancer is still busy when the gaze returns.
        ASSERT_TRUE(bw_quirks_start(2, kMoveJig, 20.0f, kQuirkJig));
        fakeQuirkWorld().frame.forward[0] = 0.0f;
        fakeQuirkWorld().frame.forward[2] = 1.0f;
        testing::internal::CaptureStdout();
        // One frame has to be enough for the choice, and the captured log holds nothing else.
        frames(2.0, 1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(bw_quirks_state().gazeNoticeTarget, c.winner) << c.freeDegrees << " " << (c.skip ? c.skip : "");
        if (c.winner == 1) {
            EXPECT_NE(out.find("notice: a blue Zibbet 1 2.0 m away looks up at you (your gaze is on it)"),
                      std::string::npos)
                << out;
        }
    }
}

TEST(QuirkNotice, AtMostTwoBesidesTheTargetLookUp) {
    noticeWorld({{"ZIBBET_VR_QUIRKS_SEED", "9"}});
    // From -6 to 6 degrees in steps of 2, so all seven are close to the gaze and number 3 is dead
    // ahead. The upper bound of 3 below is the target and two more.
    for (int i = 0; i < 7; ++i) addQuirkZibbi(i, 2.0f, -6.0f + 2.0f * float(i));
    frames(1.0, 90);
    EXPECT_GE(lookingUp(), 1);
    EXPECT_LE(lookingUp(), 3);
    EXPECT_GE(bw_quirks_state().gazeNoticeTarget, 0);
}

TEST(QuirkNotice, ThreePointOneMetresAwayNeverNoticesAndWalkingOffNoticesNothing) {
    noticeWorld({});
    addQuirkZibbi(4, 3.1f, 0.0f);
    frames(1.0, 180);
    EXPECT_EQ(bw_quirks_state().gazeNoticeTarget, -1);
    EXPECT_EQ(lookingUp(), 0);
    noticeWorld({});
    addQuirkZibbi(4, 2.0f, 0.0f);
    // At 2 m straight ahead the creature is within noticing range, so the walking speed is what
    // must prevent the look.
    fakeQuirkWorld().status.speed = 20.0f;
    frames(1.0, 30);
    EXPECT_EQ(bw_quirks_state().gazeNoticeTarget, -1);
    EXPECT_EQ(lookingUp(), 0);
}
