// Reach holds on the fake world, through driver frames: a hand reaching
// out to a creature, or a creature under the palm, keeps it and the captain
// from pushing each other; letting go, walking off and the skip switch; a
// high-five offer withdrawn.
#include <gtest/gtest.h>

#include <string>

#include "pc_port/quirks/anims/moves.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// The right hand open and still, `ahead` metres in front of the eyes and
// `below` metres under them (the head at (0, 20, 0) facing +z).
void reachHandAt(float ahead, float below) {
    QuirkVrHand& h = fakeQuirkWorld().frame.hands[1];
    const float upm = fakeQuirkWorld().unitsPerMetre;
    // Clearing the whole hand first drops any grip or speed left from earlier, which is what makes
    // it open and still. With 15.625 units to a metre, reachHandAt(0.5f, 0.5f) puts the palm at y
    // 12.1875 and z 7.8125, and the open fingertip 1.25 units further ahead.
    h = {};
    h.tracked = true;
    h.palmWorld[1] = 20.0f - below * upm;
    h.palmWorld[2] = ahead * upm;
    h.fingertipOpenWorld[1] = h.palmWorld[1];
    h.fingertipOpenWorld[2] = h.palmWorld[2] + 0.08f * upm;
}

std::string reachFrames(double from, int count) {
    testing::internal::CaptureStdout();
    // Frames come 90 to a second, counted from `from` and not from the last call: three frames
    // from 1.0 run at 1.0, 1.011 and 1.022. Leaving a gap between two calls makes the driver see
    // one long step.
    for (int i = 0; i < count; ++i) quirkFrame(from + i / 90.0);
    return testing::internal::GetCapturedStdout();
}

bool reachHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

// Neither distance decides alone. 0.5 m ahead is enough when the hand is 0.5 m below the eyes but
// not at 0.3 m, and 0.35 m ahead fails at 0.5 m below yet passes at 0.8 m. The creature is placed
// 0.2 m beyond the palm each time, so only the hand's place relative to the head differs between
// the cases.
TEST(QuirkReach, AHandReachesOutOnlyFarEnoughAheadAndBelowTheEyes) {
    struct Case {
        float ahead, below;
        bool reaches;
    };
    for (const Case c :
         {Case{0.5f, 0.5f, true}, Case{0.5f, 0.3f, false}, Case{0.35f, 0.5f, false}, Case{0.35f, 0.8f, true}}) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", "2"}});
        addQuirkZibbi(4, c.ahead + 0.2f, 0.0f);
        reachHandAt(c.ahead, c.below);
        const std::string out = reachFrames(1.0, 3);
        const FakeQuirkWorld& w = fakeQuirkWorld();
        EXPECT_EQ(reachHas(out,
                           "reach: a blue Zibbet 4 (your hand reaches out to it): it and your captain don't "
                           "collide meanwhile\n"),
                  c.reaches)
            << c.ahead << " " << c.below << out;
        EXPECT_EQ(w.collisionSkipCount, c.reaches ? 1 : 0) << c.ahead << " " << c.below;
        if (c.reaches) {
            // Asserted before indexing, so that an empty list ends the test here instead of
            // reading past its end.
            ASSERT_EQ(w.collisionSkips.size(), 1u);
            EXPECT_EQ(w.collisionSkips[0], 4);
        }
    }
}

// The switch acts only on what is handed to the world: the hold itself is still kept and logged,
// so reachCount is 1 while the world's skip count stays 0.
TEST(QuirkReach, SkipSwitchLogsTheReachButTheyStillCollide) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", "2"}, {"ZIBBET_VR_QUIRKS_SKIP", "reach"}});
    addQuirkZibbi(4, 0.7f, 0.0f);
    reachHandAt(0.5f, 0.5f);
    const std::string out = reachFrames(1.0, 2);
    EXPECT_TRUE(reachHas(out,
                         "(your hand reaches out to it): it and your captain don't collide meanwhile [test: "
                         "they do - ZIBBET_VR_QUIRKS_SKIP=reach]"))
        << out;
    EXPECT_EQ(bw_quirks_state().reachCount, 1);
    EXPECT_EQ(fakeQuirkWorld().collisionSkipCount, 0);
}

TEST(QuirkReach, AReachedCreatureLingersThenIsLetGoAndTheReportCountsIt) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", "2"}});
    addQuirkZibbi(4, 0.7f, 0.0f);
    reachHandAt(0.5f, 0.5f);
    // The world's total runs on across holds, so the hold must remember where it stood at its
    // start. With 10 at the start and 17 at the end, the release line says 7, while the census
    // line gives the running total of 17.
    fakeQuirkWorld().captainSkips = 10;
    reachFrames(1.0, 2);
    fakeQuirkWorld().captainSkips = 17;
    // The report at once after a first frame; the next one 5 s on.
    const std::string report = reachFrames(7.0, 1);
    EXPECT_TRUE(reachHas(report,
                         "census (round 8, reach): Petting Up Close on; 1 reached for now; 17 collisions "
                         "with your captain skipped so far"))
        << report;
    // The last frame with the hand there was at 7.0. The next 50 frames run from 7.01 to about
    // 7.55 and must still hold the creature; the frame at 7.62 is past the 0.6 s of lingering and
    // lets go. Counted from the first frames at 1.0, that makes the 6.6 s in the line.
    fakeQuirkWorld().frame.hands[1].tracked = false;
    EXPECT_FALSE(reachHas(reachFrames(7.01, 50), "let go")) << "held 0.6 s after the hand left";
    const std::string out = reachFrames(7.62, 1);
    EXPECT_TRUE(reachHas(out,
                         "reach: Zibbet 4 let go (your hand left it) after 6.6 s; it moved at most 0.00 m "
                         "from where it stood; 7 collisions with your captain skipped"))
        << out;
    EXPECT_EQ(bw_quirks_state().reachCount, 0);
    EXPECT_EQ(fakeQuirkWorld().collisionSkipCount, 0);
}

// Unlike a hand that leaves, these two reasons end the hold at once: a single frame at 1.1 is
// enough, with no lingering, although the hand is still reaching out.
TEST(QuirkReach, AWalkingCaptainOrPettingUpCloseOffLetsEveryHoldGoWithItsLine) {
    struct Case {
        float captainSpeed;
        bool petUpClose;
        const char* reason;
    };
    for (const Case c : {Case{20.0f, true, "you walk"}, Case{0.0f, false, "Petting Up Close is off"}}) {
        // No quirk log: the release lines are written all the same.
        freshQuirks();
        addQuirkZibbi(4, 0.7f, 0.0f);
        reachHandAt(0.5f, 0.5f);
        reachFrames(1.0, 2);
        // Without this check a reach that never began would pass the two zero counts at the end.
        ASSERT_EQ(bw_quirks_state().reachCount, 1);
        fakeQuirkWorld().status.speed = c.captainSpeed;
        fakeQuirkWorld().settings.petUpClose = c.petUpClose;
        const std::string out = reachFrames(1.1, 1);
        EXPECT_TRUE(reachHas(out, std::string("reach: Zibbet 4 let go (") + c.reason + ") after 0.1 s")) << out;
        EXPECT_EQ(bw_quirks_state().reachCount, 0);
        EXPECT_EQ(fakeQuirkWorld().collisionSkipCount, 0);
    }
}

TEST(QuirkReach, ACreaturePushedAlongDoesNotCountAsMovedUntilItSlows) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", "2"}});
    Game::BwNearbyZibbi& z = addQuirkZibbi(4, 0.7f, 0.0f);
    (void)z;
    reachHandAt(0.5f, 0.5f);
    reachFrames(1.0, 60);
    Game::BwNearbyZibbi& moved = fakeQuirkWorld().zibbis[0];
    // 3 units are about 0.19 m, but at speed 5 the creature counts as being pushed along, so the
    // distance stays 0 and the point it is measured from goes with it.
    moved.pos[0] += 3.0f;
    moved.speed = 5.0f;
    reachFrames(1.7, 1);
    EXPECT_FLOAT_EQ(bw_quirks_state().reach[0].movedAtMost, 0.0f);
    moved.speed = 0.0f;
    // 3.125 units at 15.625 to the metre are 0.2 m. Measured from where the creature first stood
    // it would be 6.125 units, or 0.39 m, so the expected 0.2 shows that the measuring point was
    // carried along during the push.
    moved.pos[0] += 3.125f;
    reachFrames(1.8, 1);
    EXPECT_NEAR(bw_quirks_state().reach[0].movedAtMost, 0.2f, 1e-4f);
}

TEST(QuirkHighFiveOff, AnOfferSeenPutsTheHandDownOneNotSeenYetIsOffQuietly) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", "2"}});
    addQuirkZibbi(4, 1.0f, 0.0f);
    reachFrames(1.0, 1);
    QuirkState& st = bw_quirks_state();
    QuirkHand& h = st.hands[0];
    // The offer is written straight into the state instead of being played out. State 2 is an
    // offer the creature has answered, so its record carries the high five too; state 1, used
    // further down, is an offer it has not seen yet.
    h.highFiveState = 2;
    h.highFiveTarget = 4;
    h.walkUp = 1;
    st.records[4].kind = kQuirkHighFive;
    st.records[4].move = kMoveHighfive;
    testing::internal::CaptureStdout();
    bw_quirks_high_five_off(0, "you lowered your hand");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(reachHas(out, "high five: Zibbet 4 puts its hand down (you lowered your hand)")) << out;
    EXPECT_EQ(st.records[4].kind, kQuirkNone);
    EXPECT_EQ(st.counters.putDown, 1);
    // The entry is the hand's index, 0, not the creature's. The walk-up is stopped only when the
    // hand had one, and the call clears walkUp, so the second half starts with none.
    EXPECT_EQ(fakeQuirkWorld().walkUpsStopped, std::vector<int>{0});
    EXPECT_EQ(h.highFiveState, 0);
    EXPECT_EQ(h.highFiveTarget, -1);
    EXPECT_EQ(h.walkUp, 0);

    // Nothing is reset in between, so the unchanged totals of 1 below show that the second call
    // neither counted a hand put down nor stopped a walk-up.
    h.highFiveState = 1;
    h.highFiveTarget = 4;
    testing::internal::CaptureStdout();
    bw_quirks_high_five_off(0, "too slow");
    out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(reachHas(out, "high five: your offer to Zibbet 4 is off before it saw it (too slow)")) << out;
    EXPECT_EQ(fakeQuirkWorld().walkUpsStopped.size(), 1u) << "an unarmed hand is not released";
    EXPECT_EQ(st.counters.putDown, 1);
}
