// The animation slots, attention and blending on the fake game.
#include <gtest/gtest.h>

#include <string>

#include "tests/pc_port/quirks/anims_fake_game.h"

namespace {

using zbtest::addFakeZibbi;
using zbtest::animsFrame;
using zbtest::fakeAnimGame;
using zbtest::freshAnims;

// Moves on by one character after each hit, so overlapping matches count too: "aa" in "aaa" gives
// 2.
int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Repeating a move lengthens the entry it already has. The wave has run 0.1 s when it is asked for
// again with 2.0 s, so its length becomes 0.1 + 2.0 = 2.1 and the count stays 1. An entry's length
// is measured from its first start, not from the latest call.
TEST(AnimSlots, TheSameMoveTwiceKeepsOneEntryAndAFourthDropsTheOldest) {
    freshAnims();
    addFakeZibbi(7, 0.0f, 0.0f);
    animsFrame(1.0, 0.0f);
    ASSERT_TRUE(bw_anims_start(7, kMoveWave, 2.0f));
    animsFrame(1.1, 0.1f);
    ASSERT_TRUE(bw_anims_start(7, kMoveWave, 2.0f));
    const BwAnimSlot* s = bw_anims_slot_of(7);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->entryCount, 1);
    EXPECT_NEAR(s->entries[0].length, 0.1f + 2.0f, 1e-5f);
    // Wave, bow and clap fill the three entries; the hop then pushes out the wave and the rest
    // move down, leaving bow, clap, hop. The newest entry is therefore the last one, and that is
    // the move reported as current. The pointer s, taken earlier, still reads the live slot.
    ASSERT_TRUE(bw_anims_start(7, kMoveBow, 0.0f));
    ASSERT_TRUE(bw_anims_start(7, kMoveClap, 0.0f));
    ASSERT_TRUE(bw_anims_start(7, kMoveHop, 0.0f));
    EXPECT_EQ(s->entryCount, 3);
    EXPECT_EQ(s->entries[0].move, kMoveBow);
    EXPECT_EQ(s->entries[2].move, kMoveHop);
    EXPECT_EQ(bw_anims_current_move(7), kMoveHop);
}

// There are 128 slots, so creatures 0 to 127 fill them and number 128 finds none free. That
// refusal must return false, print nothing and leave the count at 128.
TEST(AnimSlots, A129thCreatureIsRefusedSilently) {
    freshAnims();
    for (int i = 0; i < 129; ++i) addFakeZibbi(i, float(i), 0.0f);
    animsFrame(1.0, 0.0f);
    for (int i = 0; i < 128; ++i) ASSERT_TRUE(bw_anims_start(i, kMoveSway, 0.0f));
    // Capture begins after the 128 successful starts, so only output from the refused one can fail
    // the test.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bw_anims_start(128, kMoveSway, 0.0f));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(bw_anims_slot_count(), 128);
    EXPECT_FALSE(bw_anims_start(kBwAnimIndexes, kMoveSway, 0.0f));
}

// Covers two kinds of cut. A changed identity at the same index drops that one slot on the next
// frame, and the creature can start again at once. A frame with play not running drops every slot
// but logs a single line.
TEST(AnimSlots, ANewIdentityCutsAndAPauseCutsAllInOneLine) {
    freshAnims({{"ZIBBET_VR_ANIMS_LOG", "1"}});
    addFakeZibbi(3, 0.0f, 0.0f);
    addFakeZibbi(4, 5.0f, 0.0f);
    animsFrame(1.0, 0.0f);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(bw_anims_start(3, kMoveSit, 0.0f));
    ASSERT_TRUE(bw_anims_start(4, kMoveSit, 0.0f));
    // The index stays 3 while the identity behind it changes. Without the comparison on the next
    // frame, the new creature would carry on the sitting of the old one.
    fakeAnimGame().zibbis[3].status.identity = 0xbeef;
    animsFrame(1.1, 0.1f);
    EXPECT_EQ(bw_anims_slot_of(3), nullptr);
    EXPECT_TRUE(bw_anims_start(3, kMoveSit, 0.0f));
    // The last argument says that play is not running. Creature 3 has just started again and 4
    // never stopped, so the one line reports 2.
    animsFrame(1.2, 0.1f, nullptr, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Zibbet 3 (blue) cut: another Zibbet in its slot"), std::string::npos) << out;
    EXPECT_EQ(countOf(out, "everything is cut (play paused or over): 2 Zibbet back to the game's own pose"), 1) << out;
    EXPECT_EQ(bw_anims_slot_count(), 0);
    char line[512];
    bw_anims_counters_line(line, sizeof line);
    // Three slots were emptied in all, yet the line is expected to say 1, so this counter does not
    // go up once per emptied slot.
    EXPECT_NE(std::string(line).find("1 cuts"), std::string::npos) << line;
}

// Fifteen tries 0.1 s apart run from 1.0 to 2.4 and give only two log lines. At that pace ten
// refusals fit in one second, which is the number one of the lines must carry. Refusals after the
// latest report wait for the next one. No slot is taken by a refused move.
TEST(AnimSlots, RefusalsAreReportedAtMostOnceASecond) {
    freshAnims();
    addFakeZibbi(2, 0.0f, 0.0f);
    // Even the light degree of busy is enough to refuse a wave. The reason text set here is
    // repeated in the report.
    fakeAnimGame().zibbis[2].status.busy = BwAnimStatus::kLightly;
    fakeAnimGame().zibbis[2].status.reason = "walking";
    testing::internal::CaptureStdout();
    for (int f = 0; f < 15; ++f) {
        animsFrame(1.0 + 0.1 * f, 0.1f);
        EXPECT_FALSE(bw_anims_start(2, kMoveWave, 0.0f));
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countOf(out, "refused "), 2) << out;
    EXPECT_NE(out.find("refused 10 move(s) in the last second; last: Zibbet 2 wave, walking"), std::string::npos)
        << out;
    EXPECT_EQ(bw_anims_slot_count(), 0);
}

// With a hand hovering, content is not added as an entry of its own. Its 2.5 s go into pettedLeft,
// and the petted pose is raised through pettedWeight instead.
TEST(AnimSlots, ContentUnderAHoveringHandKeepsThePettedPose) {
    freshAnims();
    addFakeZibbi(9, 0.0f, 0.0f);
    animsFrame(1.0, 0.0f);
    bw_anims_wait_under_hand(9, 0.5f, nullptr, 0);
    ASSERT_TRUE(bw_anims_start(9, kMoveContent, 2.5f));
    const BwAnimSlot* s = bw_anims_slot_of(9);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->entryCount, 0);
    EXPECT_EQ(s->pettedLeft, 2.5f);
    // Ten frames of 0.1 s make 1.0 s, well inside the 2.5 s asked for, so the petted pose is still
    // wanted when its weight is checked.
    for (int f = 0; f < 10; ++f) animsFrame(1.0 + 0.1 * f, 0.1f);
    EXPECT_GT(s->pettedWeight, 0.9f);
}

// Twenty frames of 0.05 s let both moves blend in first. After the stop, three more frames make
// 0.15 s, and by then each entry's fade must be practically zero.
TEST(AnimSlots, StopAllFadesEverythingOutWithinAFifteenth) {
    freshAnims();
    addFakeZibbi(1, 0.0f, 0.0f);
    addFakeZibbi(2, 9.0f, 0.0f);
    animsFrame(1.0, 0.0f);
    bw_anims_start(1, kMoveSleep, 0.0f);
    bw_anims_start(2, kMoveContent, 0.0f);
    for (int f = 0; f < 20; ++f) animsFrame(1.0 + 0.05 * f, 0.05f);
    bw_anims_stop_all("test");
    animsFrame(2.1, 0.05f);
    animsFrame(2.15, 0.05f);
    animsFrame(2.2, 0.05f);
    for (int i : {1, 2}) {
        const BwAnimSlot* s = bw_anims_slot_of(i);
        // A slot that has finished fading may already be released, which is as good a result as an
        // entry with no fade left.
        if (!s) continue;
        for (int e = 0; e < s->entryCount; ++e) EXPECT_LT(s->entries[e].fade, 1e-5f) << i;
    }
}

// The value is matched as text, not read as a number: "0" switches the animations off, while "00"
// leaves them on just as "on" does.
TEST(AnimSlots, TheOffSwitchAcceptsOffAndZeroButNotDoubleZero) {
    struct Case {
        const char* value;
        bool off;
    };
    for (const Case& c : {Case{"off", true}, Case{"0", true}, Case{"00", false}, Case{"on", false}}) {
        // Capture opens before the setup, so the line is caught whether it is printed while the
        // switch is read or on a later frame.
        testing::internal::CaptureStdout();
        freshAnims({{"ZIBBET_VR_ANIMS", c.value}});
        addFakeZibbi(5, 0.0f, 0.0f);
        animsFrame(1.0, 0.0f);
        const bool started = bw_anims_start(5, kMoveWave, 0.0f);
        animsFrame(1.1, 0.1f);
        // Posing is a separate step from the frame, so it is called here by hand. The envelope
        // count then tells whether the model was really touched; with the switch off it must stay
        // at zero.
        bw_anims_pose_model(5);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("off (ZIBBET_VR_ANIMS=off): no Zibbet is ever posed") != std::string::npos, c.off)
            << c.value;
        EXPECT_EQ(started, !c.off) << c.value;
        EXPECT_EQ(fakeAnimGame().zibbis[5].envelopeUpdates > 0, !c.off) << c.value;
    }
}

TEST(AnimAttention, AHandThatStopsHoveringLetsGoLaterAndFades) {
    freshAnims();
    addFakeZibbi(6, 0.0f, 0.0f);
    animsFrame(1.0, 0.0f);
    for (int f = 0; f < 10; ++f) {
        bw_anims_wait_under_hand(6, 1.0f, nullptr, 0);
        animsFrame(1.0 + 0.1 * f, 0.1f);
    }
    const BwAnimSlot* s = bw_anims_slot_of(6);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->holdWeight, 1.0f, 1e-5f);
    // Until 0.3 s after the last hover the hold still counts (the last
    // frame above was 0.1 s of it); then it fades over 0.5 s.
    animsFrame(2.1, 0.1f);
    EXPECT_NEAR(s->holdWeight, 1.0f, 1e-5f);
    animsFrame(2.2, 0.1f);
    // The first frame past the 0.3 s takes off 0.1 / 0.5 = 0.2, which leaves 0.8.
    EXPECT_NEAR(s->holdWeight, 0.8f, 1e-4f);
    for (int f = 0; f < 5; ++f) animsFrame(2.3 + 0.1 * f, 0.1f);
    // The slot is looked up again because it may have been released meanwhile. The five frames
    // last 0.5 s, more than the 0.4 s that a weight of 0.8 needs to reach zero.
    s = bw_anims_slot_of(6);
    EXPECT_TRUE(s == nullptr || s->holdWeight == 0.0f);
}

TEST(AnimAttention, ATouchDirectionIsTurnedIntoTheCreaturesFrame) {
    struct Case {
        pcvr::Vec3 dir;
        float x, z;
    };
    // The second case is a touch without direction. Scaling a zero vector to length one would
    // divide by zero, and the NaN from that would fail the checks below, so zero has to come out
    // as zero.
    for (const Case& c : {Case{{0.0f, 0.0f, -1.0f}, 0.0f, -1.0f}, Case{{0.0f, 0.0f, 0.0f}, 0.0f, 0.0f}}) {
        freshAnims();
        addFakeZibbi(8, 0.0f, 0.0f);
        animsFrame(1.0, 0.0f);
        ASSERT_TRUE(bw_anims_answer_touch(8, c.dir, kTouchPat));
        const BwAnimSlot* s = bw_anims_slot_of(8);
        EXPECT_NEAR(s->touchDir[0], c.x, 1e-5f);
        EXPECT_NEAR(s->touchDir[2], c.z, 1e-5f);
        // A lone touch answer still draws while its clock runs.
        animsFrame(1.1, 0.1f);
        EXPECT_EQ(s->hasPose, 1);
        EXPECT_EQ(bw_anims_drawn_count(), 1);
    }
}

// Watching needs just one of the two settings. With both off the call grants 0 seconds and takes
// no slot; with only the notice setting back on it grants the full 2.0.
TEST(AnimAttention, WatchingWithBothSettingsOffTakesNoSlot) {
    freshAnims();
    addFakeZibbi(8, 0.0f, 0.0f);
    fakeAnimGame().quirksOn = false;
    fakeAnimGame().noticeOn = false;
    animsFrame(1.0, 0.0f);
    const pcvr::Vec3 point = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(bw_anims_watch(8, point, 2.0f), 0.0f);
    EXPECT_EQ(bw_anims_slot_count(), 0);
    fakeAnimGame().noticeOn = true;
    EXPECT_EQ(bw_anims_watch(8, point, 2.0f), 2.0f);
    EXPECT_TRUE(bw_anims_is_watching(8));
}

// The waiting pose gets what the entries leave over. Two fades of 0.5 add up to 1, so its share is
// 0 and the result must be the same with a hold weight of 1 or 0.
TEST(AnimBlending, TwoEntriesAtHalfFadeLeaveNoWaitingShare) {
    BwAnimSlot s;
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    s.creature = 1;
    s.holdWeight = 1.0f;
    s.touchClock = -1.0f;
    s.holdClock = 0.0f;
    s.entryCount = 2;
    for (int i = 0; i < 2; ++i) {
        s.entries[i].move = i == 0 ? kMoveWave : kMoveBow;
        s.entries[i].fade = 0.5f;
        s.entries[i].stopClock = -1.0f;
        s.entries[i].length = 5.0f;
    }
    // Copied before either slot is evaluated, so the hold weight is the only difference between
    // the two.
    BwAnimSlot alone = s;
    alone.holdWeight = 0.0f;
    bw_anims_evaluate_slot(s);
    bw_anims_evaluate_slot(alone);
    EXPECT_NEAR(s.pose.offsetY, alone.pose.offsetY, 1e-6f);
    EXPECT_NEAR(s.pose.weight[kRoleHead], alone.pose.weight[kRoleHead], 1e-6f);
}

TEST(AnimBlending, AMirroredWaveRaisesTheOtherArm) {
    BwAnimSlot s;
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    s.touchClock = -1.0f;
    s.holdClock = 1e9f;
    s.entryCount = 1;
    // Filled by position, so reordering the fields of the entry type would change what these
    // numbers set without any error here.
    s.entries[0] = {kMoveWave, 0.5f, 3.0f, 1.0f, -1.0f, 0, 0, 0.0f};
    BwAnimSlot mirrored = s;
    mirrored.entries[0].mirrored = 1;
    bw_anims_evaluate_slot(s);
    bw_anims_evaluate_slot(mirrored);
    // Mirroring swaps the arms and reflects the turn: x is kept, while z and the roll of the body
    // change sign.
    EXPECT_NEAR(mirrored.pose.rotation[kRoleArmL].x, s.pose.rotation[kRoleArmR].x, 1e-5f);
    EXPECT_NEAR(mirrored.pose.rotation[kRoleArmL].z, -s.pose.rotation[kRoleArmR].z, 1e-5f);
    EXPECT_EQ(mirrored.pose.weight[kRoleArmL], s.pose.weight[kRoleArmR]);
    EXPECT_NEAR(mirrored.pose.roll, -s.pose.roll, 1e-6f);
}

} // namespace
