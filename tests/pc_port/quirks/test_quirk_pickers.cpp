// The pickers by a hand's pointing, for an antic and in the camera's
// picture; the twinkles and the button code's steps; the report's egg line.
#include <gtest/gtest.h>

#include <string>

#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// One driver frame, then 300 censuses 11 ms apart with the clock set by hand. The clock ends about
// 3.29 s after t, so later times must be taken from st.clock and not from t.
void pickSettle(double t) {
    quirkFrame(t - 0.5);
    QuirkState& st = bw_quirks_state();
    for (int i = 0; i < 300; ++i) {
        st.clock = t + i * 0.011;
        bw_quirks_census();
    }
}

// The left hand's palm at the head's height `ahead` metres in front,
// pointing along (x, y, z).
void pointHand(float ahead, float x, float y, float z) {
    // Writes the quirk state's own hand instead of the frame's, so the pick has to follow without
    // a driver frame in between. The fingertip is the palm plus (x, y, z), which makes that vector
    // the pointing direction.
    QuirkHand& h = bw_quirks_state().hands[0];
    const float upm = bw_quirks_state().unitsPerMetre;
    h.palmPoint[0] = 0.0f;
    h.palmPoint[1] = 20.0f;
    h.palmPoint[2] = ahead * upm;
    h.fingertipPoint[0] = x;
    h.fingertipPoint[1] = 20.0f + y;
    h.fingertipPoint[2] = ahead * upm + z;
}

} // namespace

TEST(QuirkPickers, HandPickFollowsThePointingWithinItsConeAndFallsBackToTheHeadsWay) {
    freshQuirks();
    addQuirkZibbi(1, 3.0f, 30.0f);
    addQuirkZibbi(2, 3.0f, -30.0f);
    // Seen from the hand on the flat, this one is only about 1.6 degrees off the first case's
    // pointing, against 5.5 for creature 1. Its range of about 9 m is thus all that keeps it from
    // winning.
    addQuirkZibbi(3, 9.5f, 30.0f); // beyond 8 m of the hand
    pickSettle(1.0);
    struct Case {
        float x, y, z;
        int picked;
    };
    // Towards 1, towards 2, steeply down (the head's way: straight ahead,
    // neither within 25 degrees), backwards (the facing).
    for (const Case c : {Case{0.5f, 0.0f, 0.866f, 1}, Case{-0.5f, 0.0f, 0.866f, 2}, Case{0.1f, -1.0f, 0.1f, -1},
                         Case{0.0f, 0.0f, -1.0f, -1}}) {
        pointHand(0.5f, c.x, c.y, c.z);
        // Creatures 1 and 2 are about 35 degrees to either side of straight ahead as seen from the
        // hand. That is why falling back to the head's way finds nobody within 25 degrees.
        EXPECT_EQ(bw_quirks_hand_pick(0), c.picked) << c.x << " " << c.y << " " << c.z;
    }
    // There are only hands 0 and 1; another number must give -1.
    EXPECT_EQ(bw_quirks_hand_pick(2), -1);
}

TEST(QuirkPickers, AnticPickTakesOnlyRestedCreaturesWithinItsRing) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "9"}});
    addQuirkZibbi(1, 0.5f, 0.0f); // closer than 0.6 m
    addQuirkZibbi(2, 2.0f, 0.0f);
    addQuirkZibbi(3, 2.0f, 90.0f);
    addQuirkZibbi(4, 7.0f, 0.0f); // beyond the maximum
    pickSettle(1.0);
    QuirkState& st = bw_quirks_state();
    // Clears the waiting times so that nobody is kept out by them. The checks below then build on
    // one another, changing one condition at a time, and their order matters.
    for (QuirkRecord& r : st.records) r.nextAnticTime = 0.0;
    st.records[3].cooldownUntil = st.clock + 1.0;
    // Creature 1 is refused although the minimum passed is 0, since the 0.6 m limit holds
    // regardless. With 3 cooling down, only 2 is left.
    EXPECT_EQ(bw_quirks_antic_pick(5.0f, 0.0f), 2);
    st.stareTarget = 2;
    EXPECT_EQ(bw_quirks_antic_pick(5.0f, 0.0f), -1);
    st.records[3].cooldownUntil = 0.0;
    // Creature 3 is rested again but stands at 2 m, inside the 2.5 m minimum. With the minimum
    // back at 0 it is chosen, as 2 is still the stare target.
    EXPECT_EQ(bw_quirks_antic_pick(5.0f, 2.5f), -1) << "none past the minimum";
    EXPECT_EQ(bw_quirks_antic_pick(5.0f, 0.0f), 3);
}

TEST(QuirkPickers, InThePictureNearestFirstAtMostEightCounted) {
    freshQuirks();
    for (int i = 0; i < 10; ++i) addQuirkZibbi(i, 1.0f + 0.5f * float(i), 0.0f);
    addQuirkZibbi(20, 3.0f, 80.0f); // outside a 60 degree picture
    pickSettle(1.0);
    // Needs more room than the count suggests: the result stops at 8, yet all ten creatures in the
    // picture are written to the list, as the loop below checks.
    int list[16];
    // The forward vector has length 2 on purpose or not, but the angle test must give the right
    // answer for it all the same.
    const pcvr::Vec3 camera = {0.0f, 5.0f, 0.0f}, forward = {0.0f, 0.0f, 2.0f}, up = {0.0f, 1.0f, 0.0f};
    EXPECT_EQ(bw_quirks_in_picture(list, camera, forward, up, 60.0f), 8);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(list[i], i);
    const pcvr::Vec3 behind = {0.0f, 0.0f, -1.0f};
    EXPECT_EQ(bw_quirks_in_picture(list, camera, behind, up, 60.0f), 0);
}

TEST(QuirkPickers, CodeStepsDropTheOldestAtNineAndStartOverAfterAPause) {
    freshQuirks();
    QuirkState& st = bw_quirks_state();
    st.clock = 10.0;
    for (int i = 0; i < 9; ++i) {
        bw_quirks_code_step(i);
        st.clock += 0.1;
    }
    EXPECT_EQ(st.codeStepCount, 8);
    // Nine steps went in, 0 to 8. The ninth pushed out step 0 and moved the others down, leaving 1
    // to 8.
    EXPECT_EQ(st.codeSteps[0], 1);
    EXPECT_EQ(st.codeSteps[7], 8);
    // The loop has already moved the clock 0.1 s past the last step, so the pause comes to 1.7 s.
    st.clock += 1.6;
    bw_quirks_code_step(5);
    EXPECT_EQ(st.codeStepCount, 1);
    EXPECT_EQ(st.codeSteps[0], 5);
    // The counter takes in dropped and forgotten steps as well: nine and then one.
    EXPECT_EQ(st.counters.codeSteps, 10);
}

TEST(QuirkPickers, TwinklesFillFreeSlotsInTurnsOfStyleAndAllCaveStyleInACave) {
    for (const bool cave : {false, true}) {
        freshQuirks();
        fakeQuirkWorld().cave = cave;
        QuirkState& st = bw_quirks_state();
        st.clock = 4.0;
        // A start of 0 or later marks a slot as taken and a negative one as free. The three new
        // twinkles therefore go around slot 1, into 0, 2 and 3.
        st.twinkles[1].start = 1.0; // taken
        const pcvr::Vec3 centre = {10.0f, 0.0f, 10.0f};
        bw_quirks_twinkles(centre, 3);
        const int placedAt[3] = {0, 2, 3};
        for (int i = 0; i < 3; ++i) {
            const QuirkTwinkle& t = st.twinkles[placedAt[i]];
            EXPECT_NEAR(t.start, 4.0 + 0.18 * i, 1e-9);
            // Style follows the order of placing, not the slot: outside a cave, slots 0, 2 and 3
            // get styles 0, 1 and 0.
            EXPECT_EQ(t.style, cave ? 1 : i % 2);
            EXPECT_GE(t.position[1], 1.5f * 15.625f - 1e-3f);
            EXPECT_LE(std::hypot(t.position[0] - 10.0f, t.position[2] - 10.0f), 1.3f * 15.625f + 1e-3f);
        }
        EXPECT_LT(st.twinkles[4].start, 0.0);
    }
}

TEST(QuirkReport, TheEggAndFunLinesFollowTheContactLine) {
    freshQuirks();
    fakeQuirkWorld().day = 3;
    addQuirkZibbi(6, 1.0f, 0.0f, 1, 4);
    quirkFrame(0.5);
    // Set after the first frame, so that the start-up it goes through cannot overwrite these
    // values before the report at 31 s prints them.
    QuirkState& st = bw_quirks_state();
    // The 6 and the 4 match the index and colour of the creature added above, which lets the
    // report call it white and near you.
    st.lucky = {1, 0, 6, 4, 0x1006u};
    // Equal to the fake world's day, which is what makes the report say the sunset was done today.
    st.sunsetDay = 3;
    st.counters.sneezes = 2;
    st.counters.bows = 1;
    st.counters.bowedBack = 4;
    testing::internal::CaptureStdout();
    quirkFrame(31.0);
    const std::string out = testing::internal::GetCapturedStdout();
    // The lucky one glows in the eggs' step of the frame the report ends.
    EXPECT_NE(out.find("census (round 8, eggs): Easter Eggs on; lucky: white (Zibbet 6, near you), 1 glows, 0 "
                       "pats; leaf taps 0 (0 spins); sunset done today (0); sneezes 2;"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("census (round 8, fun): treasure parties 0 (0 dancers); bows 1 (4 bowed back);"),
              std::string::npos)
        << out;
    // For a missing line find gives npos, the largest value, so a report without the round 7 line
    // fails here too.
    EXPECT_LT(out.find("census (round 7)"), out.find("census (round 8, eggs)"));
}
