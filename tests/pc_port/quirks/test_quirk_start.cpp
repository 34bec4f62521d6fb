// Starting quirks, their looks and cheers, and the pickers, on the fake
// world with the real animation layer.
#include <gtest/gtest.h>

#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// The census taken often enough for the near time the start asks for.
void settle(double t) {
    // No driver frame runs here: the clock is written directly, and for t = 1.0 it ends at 1.319.
    // Whatever a driver frame would copy in, such as the head or the gaze, a test has to set in
    // the state itself.
    QuirkState& st = bw_quirks_state();
    for (int i = 0; i < 30; ++i) {
        st.clock = t + i * 0.011;
        bw_quirks_census();
    }
    animsFrame(st.clock, 0.011f);
}

} // namespace

TEST(QuirkStart, GloamletsRefuseHighFivesAndHopForAWave) {
    freshQuirks();
    addQuirkZibbi(4, 2.0f, 0.0f, 1, 5);
    settle(1.0);
    EXPECT_FALSE(bw_quirks_start(4, kMoveHighfive, 2.0f, kQuirkHighFive));
    // The wave is accepted but played as a hop, and the 5 s asked for give way to the hop's own
    // length. The animation layer must show the hop as well, not only the record.
    ASSERT_TRUE(bw_quirks_start(4, kMoveWave, 5.0f, kQuirkWaveBack));
    const QuirkRecord& r = bw_quirks_state().records[4];
    EXPECT_EQ(r.move, kMoveHop);
    EXPECT_NEAR(r.endTime - bw_quirks_state().clock, bw_anims_move_seconds(kMoveHop), 1e-6);
    EXPECT_EQ(bw_anims_current_move(4), kMoveHop);
}

TEST(QuirkStart, TouchedOneSecondAgoOnlyPettedStarts) {
    freshQuirks();
    addQuirkZibbi(2, 2.0f, 0.0f);
    settle(1.0);
    QuirkState& st = bw_quirks_state();
    // The touch is dated back from the clock, since settle leaves the clock at 1.319 and not at
    // 1.0. The refused cheer changes nothing that would stop the petted start after it.
    st.records[2].lastTouchTime = st.clock - 1.0;
    EXPECT_FALSE(bw_quirks_start(2, kMoveCheer, 0.0f, kQuirkCheer));
    EXPECT_TRUE(bw_quirks_start(2, kMoveContent, 0.0f, kQuirkPetted));
}

TEST(QuirkStart, TooCloseToTheHeadUnlessShyAndUnderAHandUnlessAllowed) {
    freshQuirks();
    addQuirkZibbi(1, 0.5f, 0.0f);
    addQuirkZibbi(3, 2.0f, 90.0f);
    settle(1.0);
    QuirkState& st = bw_quirks_state();
    // At 0.5 m even the shy quirk is refused until allowClose is set; the kind alone does not open
    // the way.
    EXPECT_FALSE(bw_quirks_start(1, kMoveStartle, 0.0f, kQuirkShy));
    st.allowClose = 1;
    EXPECT_TRUE(bw_quirks_start(1, kMoveStartle, 0.0f, kQuirkShy));
    // Taken back so that the second half tests only the hand. The census is then run again because
    // the new hand has to reach the state before a start can be refused for it.
    st.allowClose = 0;
    fakeQuirkWorld().inHand[1] = 3;
    bw_quirks_census();
    EXPECT_FALSE(bw_quirks_start(3, kMoveCheer, 0.0f, kQuirkCheer));
    st.allowUnderHand = 1;
    EXPECT_TRUE(bw_quirks_start(3, kMoveCheer, 0.0f, kQuirkCheer));
}

TEST(QuirkStart, SameKindAgainKeepsItsStartTimeAndRenewsTheEnd) {
    freshQuirks();
    addQuirkZibbi(6, 2.0f, 0.0f);
    settle(1.0);
    QuirkState& st = bw_quirks_state();
    ASSERT_TRUE(bw_quirks_start(6, kMoveCheer, 2.0f, kQuirkCheer));
    const double started = st.records[6].startTime;
    st.clock += 1.0;
    // Asked for again 1 s later with another move but the same kind, the quirk counts as going on:
    // the move changes and the end becomes this moment plus 3 s, while the start time stays at the
    // first call's.
    ASSERT_TRUE(bw_quirks_start(6, kMoveJig, 3.0f, kQuirkCheer));
    EXPECT_DOUBLE_EQ(st.records[6].startTime, started);
    EXPECT_EQ(st.records[6].move, kMoveJig);
    EXPECT_DOUBLE_EQ(st.records[6].endTime, st.clock + 3.0);
}

TEST(QuirkStart, SixteenPendingVoicesDropTheCheerNotItsCooldown) {
    freshQuirks();
    addQuirkZibbi(2, 2.0f, 0.0f);
    settle(1.0);
    QuirkState& st = bw_quirks_state();
    // Creature 9 fills every slot, so a cheer that pushed one out would show up as a creature 2 in
    // the loop below.
    for (int i = 0; i < kQuirkVoiceSlots; ++i) bw_quirks_queue_voice(9, 1, 50.0f);
    st.records[2].cooldownUntil = 3.0;
    // The call reports true although its voice found no slot. The cooldown moves to 4 s from now
    // and the earlier value, 3.0, is kept in savedCooldown.
    EXPECT_TRUE(bw_quirks_cheer_voice(2));
    for (const QuirkVoiceRequest& v : st.voices) EXPECT_EQ(v.creature, 9);
    EXPECT_DOUBLE_EQ(st.records[2].cooldownUntil, st.clock + 4.0);
    EXPECT_DOUBLE_EQ(st.records[2].savedCooldown, 3.0);
}

TEST(QuirkStart, CheerNearbyMakesEveryThirdAJigAndSkipsTheVeryClose) {
    freshQuirks();
    addQuirkZibbi(0, 0.5f, 0.0f);
    // These stand at 1.5 to 4.0 m, all within the 5 m asked for. The limit of 4 is used up by
    // creatures 1 to 4, which leaves 5 out, and creature 0 at 0.5 m takes no place in the count,
    // so the third to cheer is creature 3.
    for (int i = 1; i <= 6; ++i) addQuirkZibbi(i, 1.0f + 0.5f * float(i), float(i * 10));
    settle(1.0);
    EXPECT_EQ(bw_quirks_cheer_nearby(5.0f, 4, nullptr, -1.0f), 4);
    const QuirkState& st = bw_quirks_state();
    EXPECT_EQ(st.records[0].kind, kQuirkNone);
    EXPECT_EQ(st.records[1].move, kMoveCheer);
    EXPECT_EQ(st.records[2].move, kMoveCheer);
    EXPECT_EQ(st.records[3].move, kMoveJig);
    EXPECT_EQ(st.records[4].move, kMoveCheer);
    EXPECT_EQ(st.records[5].kind, kQuirkNone);
}

TEST(QuirkStart, NearestKeepsTheNearestInOrderWithinTheDirection) {
    freshQuirks();
    addQuirkZibbi(10, 3.0f, 0.0f);
    addQuirkZibbi(11, 1.0f, 10.0f);
    addQuirkZibbi(12, 2.0f, -10.0f);
    addQuirkZibbi(13, 1.5f, 180.0f);
    addQuirkZibbi(14, 2.5f, 5.0f, 2);
    settle(1.0);
    int list[3];
    const pcvr::Vec3 ahead = {0.0f, 0.0f, 1.0f};
    // By distance alone the list would begin 11, 13, 12. Creature 13 stands behind, at 180
    // degrees, and falls to the direction; 14 is nearer than 10 but is passed over too, which lets
    // 10 in last. They are added out of order so that the sorting shows.
    ASSERT_EQ(bw_quirks_nearest(list, 3, 0.0f, 0.0f, 100.0f, &ahead, 0.5f, true, false), 3);
    EXPECT_EQ(list[0], 11);
    EXPECT_EQ(list[1], 12);
    EXPECT_EQ(list[2], 10);
}

TEST(QuirkStart, GazePickTakesTheOneInTheGazeWithinTwelveDegrees) {
    freshQuirks();
    addQuirkZibbi(20, 3.0f, 8.0f);
    addQuirkZibbi(21, 2.0f, 30.0f);
    settle(1.0);
    QuirkState& st = bw_quirks_state();
    st.headPosition[1] = 1.0f; // level with the face points
    st.gazeDirection[0] = st.gazeDirection[1] = 0.0f;
    st.gazeDirection[2] = 1.0f;
    // Creature 21 is nearer but 30 degrees off, so the angle wins over distance. The second call
    // leaves out the one given and accepts a wider angle, which is how 21 is found.
    EXPECT_EQ(bw_quirks_gaze_pick(), 20);
    EXPECT_EQ(bw_quirks_other_near_gaze(20), 21);
}
