// The animation test driver on the fake game: views, mirrored pairs,
// captures, the pick limit and the restart of a Zibbi the game took.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "pc_port/quirks/anims/test_switches.h"
#include "tests/pc_port/quirks/anims_fake_game.h"

namespace {

using zbtest::addFakeZibbi;
using zbtest::animsFrame;
using zbtest::fakeAnimGame;
using zbtest::freshAnims;

constexpr pcvr::Vec3 kDriverEyes = {0.0f, 20.0f, 0.0f};

// Zibbis in a row in front of the eyes, nearer first by index.
void squadInFront(int count) {
    // With the eyes at z 0 they stand at z 10, 12, 14 and so on. The tests rely on this order and
    // on these distances.
    for (int i = 0; i < count; ++i) addFakeZibbi(i, 0.0f, 10.0f + 2.0f * float(i));
}

// Runs frames at from, from + dt and so on while below `to`, so a following call can begin at that
// same time without the clock going backwards.
void runDriver(double from, double to, float dt = 0.05f) {
    for (double t = from; t < to; t += dt) animsFrame(t, dt, &kDriverEyes);
}

// The moves begin at 1 s, so half a second of them has run at the checks. The views are dealt out
// in order: 0 degrees to the first Zibbi, 90 to the second.
TEST(AnimTestDriver, ViewsTurnTheLookPointAboutEachZibbi) {
    freshAnims({{"ZIBBET_VR_TEST_ANIMS", "wave,peek"},
                {"ZIBBET_VR_TEST_ANIMS_AT", "1"},
                {"ZIBBET_VR_TEST_ANIMS_VIEWS", "0,90"}});
    squadInFront(2);
    runDriver(0.0, 1.5);
    const BwAnimSlot* first = bw_anims_slot_of(0);
    const BwAnimSlot* second = bw_anims_slot_of(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(first->lookPoint[0], kDriverEyes[0], 1e-4f);
    EXPECT_NEAR(first->lookPoint[2], kDriverEyes[2], 1e-4f);
    // The eyes 12 units behind the second Zibbi, turned 90 degrees about it.
    EXPECT_NEAR(second->lookPoint[0], -12.0f, 1e-3f);
    // Seen from the second Zibbi at z 12, the eyes lie at x 0, z -12. The quarter turn makes that
    // x -12, z 0, and adding its own spot gives x -12, z 12.
    EXPECT_NEAR(second->lookPoint[2], 12.0f, 1e-3f);
    EXPECT_EQ(bw_anims_current_move(0), kMoveWave);
    // The quirks cannot take a test Zibbi meanwhile.
    EXPECT_FALSE(bw_anims_start(0, kMoveBow, 0.0f));
}

// Within each pair the odd index is the mirrored one, so 1 and 3 should raise the left arm while 0
// and 2 raise the right.
TEST(AnimTestDriver, MirroredPairsWaveWithTheOtherArm) {
    freshAnims(
        {{"ZIBBET_VR_TEST_ANIMS", "wave"}, {"ZIBBET_VR_TEST_ANIMS_AT", "1"}, {"ZIBBET_VR_TEST_ANIMS_MIRROR", "1"}});
    squadInFront(4);
    runDriver(0.0, 1.8);
    for (int i = 0; i < 4; ++i) {
        const BwAnimSlot* s = bw_anims_slot_of(i);
        ASSERT_NE(s, nullptr) << i;
        const bool odd = (i & 1) != 0;
        // New entries are added at the end, so the last one is the move the driver started.
        int newest = s->entryCount - 1;
        EXPECT_EQ(s->entries[newest].mirrored, odd ? 1 : 0) << i;
        const float raised = odd ? s->pose.rotation[kRoleArmL].z : s->pose.rotation[kRoleArmR].z;
        // The sign is dropped because a mirrored arm turns the opposite way about z.
        EXPECT_GT(std::fabs(raised), 0.5f) << i;
    }
}

// The whole list is compared, so an extra, missing or reordered capture fails as well. The last
// number in each name counts the captures of the clap.
TEST(AnimTestDriver, AFirstClapCapturesFourNamedFrames) {
    freshAnims(
        {{"ZIBBET_VR_TEST_ANIMS", "clap"}, {"ZIBBET_VR_TEST_ANIMS_AT", "1"}, {"ZIBBET_VR_TEST_ANIMS_CAPTURE", "1"}});
    squadInFront(1);
    runDriver(0.0, 2.5);
    const std::vector<std::string> want = {"anims_01_clap_1", "anims_01_clap_2", "anims_01_clap_3", "anims_01_clap_4"};
    EXPECT_EQ(fakeAnimGame().captures, want);
}

// Four steps in each of eight beats make 32 captures. The names show the order: the beat changes
// slowly from b1 to b8, while the step runs from 01 to 04 inside each beat.
TEST(AnimTestDriver, ASequenceOfFourStepsOverEightBeatsCaptures32) {
    freshAnims(
        {{"ZIBBET_VR_TEST_ANIMS", "sway"}, {"ZIBBET_VR_TEST_ANIMS_AT", "1"}, {"ZIBBET_VR_TEST_ANIMS_SEQ", "4,8,0"}});
    squadInFront(1);
    runDriver(0.0, 7.0, 0.02f);
    ASSERT_EQ(fakeAnimGame().captures.size(), 32u);
    EXPECT_EQ(fakeAnimGame().captures.front(), "anims_01_sway_b1_01");
    EXPECT_EQ(fakeAnimGame().captures.back(), "anims_01_sway_b8_04");
}

TEST(AnimTestDriver, AtMostSixteenZibbisArePicked) {
    freshAnims({{"ZIBBET_VR_TEST_ANIMS", "sit"},
                {"ZIBBET_VR_TEST_ANIMS_AT", "1"},
                {"ZIBBET_VR_TEST_ANIMS_MAX", "40"},
                {"ZIBBET_VR_TEST_ANIMS_RADIUS", "30"}});
    // A grid of five columns and four rows, 3 units apart. The farthest is at x 12, z 14, about 18
    // units off along the ground, so the radius of 30 leaves out none of the 20. The cap of 16
    // decides, even though the switch asks for 40.
    for (int i = 0; i < 20; ++i) addFakeZibbi(i, float(i % 5) * 3.0f, 5.0f + float(i / 5) * 3.0f);
    runDriver(0.0, 1.2);
    EXPECT_EQ(bw_anims_slot_count(), 16);
}

TEST(AnimTestDriver, AZibbiTheGameTakesRestartsHalfASecondAfterItIsFree) {
    freshAnims({{"ZIBBET_VR_TEST_ANIMS", "sit"}, {"ZIBBET_VR_TEST_ANIMS_AT", "1"}});
    squadInFront(1);
    runDriver(0.0, 1.5);
    ASSERT_EQ(bw_anims_current_move(0), kMoveSit);
    // When the game needs the Zibbi the driver gives way: the slot is gone within the next frames,
    // with no fade to wait for.
    fakeAnimGame().zibbis[0].status.busy = BwAnimStatus::kNeeded;
    runDriver(1.5, 1.6);
    EXPECT_EQ(bw_anims_slot_of(0), nullptr);
    fakeAnimGame().zibbis[0].status.busy = BwAnimStatus::kFree;
    testing::internal::CaptureStdout();
    // Free again from 1.6, it may restart from about 2.1. Up to 2.0 only 0.4 s have passed, so no
    // move may run yet; by 2.3 the sit must be back.
    runDriver(1.6, 2.0);
    EXPECT_EQ(bw_anims_current_move(0), 0);
    runDriver(2.0, 2.3);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(bw_anims_current_move(0), kMoveSit);
    EXPECT_NE(out.find("test: Zibbet 0 restarts 'sit'"), std::string::npos) << out;
}

// A Zibbi the game hides is drawn as the game has it, unless the test shows
// it in its row: then the whole model stands at its spot before the eyes.
TEST(AnimTestDriver, AHiddenZibbiIsPosedOnlyInTheShowcaseRow) {
    struct Case {
        const char* showcase;
        bool posed;
    };
    for (const Case& c : {Case{"1.5", true}, Case{"0", false}}) {
        freshAnims({{"ZIBBET_VR_TEST_ANIMS", "wave"},
                    {"ZIBBET_VR_TEST_ANIMS_AT", "1"},
                    {"ZIBBET_VR_TEST_ANIMS_MAX", "1"},
                    {"ZIBBET_VR_TEST_ANIMS_SHOWCASE", c.showcase}});
        squadInFront(1);
        zbtest::FakeAnimZibbi& z = fakeAnimGame().zibbis[0];
        z.status.shown = 0;
        runDriver(0.0, 1.5);
        // Being hidden does not stop the move itself: the slot exists in both cases, and only the
        // posing of the model differs.
        ASSERT_NE(bw_anims_slot_of(0), nullptr) << c.showcase;
        float game[16][3][4];
        // Keeps the joints as the game left them. Posing writes into the same array, so any
        // changed byte shows that the model was posed.
        std::memcpy(game, z.joints, sizeof game);
        bw_anims_pose_model(0);
        EXPECT_EQ(std::memcmp(z.joints, game, sizeof game) != 0, c.posed) << c.showcase;
        if (!c.posed) continue;
        // The row of one stands 1.5 m along the gaze (+z) from the eyes.
        EXPECT_NEAR(z.joints[0][0][3], kDriverEyes[0], 0.5f);
        // The last column of a joint's 3 by 4 matrix holds its position. At 15.625 units to the
        // metre, 1.5 m is about 23.4 units, clearly away from the z of 10 where the Zibbi was
        // placed.
        EXPECT_NEAR(z.joints[0][2][3], kDriverEyes[2] + 1.5f * 15.625f, 0.5f);
    }
}

TEST(AnimTestSwitches, HugeAndNonFiniteValuesAreClampedBeforeUse) {
    struct Case {
        const char* text;
        int steps, beats;
    };
    // Steps times beats never passes the limit of 96. "4,30" is cut to 96 / 4 = 24 beats, and a
    // huge step count becomes 96, which leaves room for 1 beat. Zero or unreadable steps give no
    // sequence at all, while zero or infinite beats fall back to 4.
    const Case cases[] = {
        {"4,8,0", 4, 8},
        {"4,30,0", 4, 24},
        {"0,8,0", 0, 0},
        {"3,0,0", 3, 4},
        {"2147483647,2147483647,0", 96, 1},
        {"100000000000,3,0", 96, 1},
        {"nan,8,0", 0, 0},
        {"4,inf,0", 4, 4},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        const bwanim::CaptureSequence s = bwanim::readCaptureSequence(c.text, 96);
        EXPECT_EQ(s.steps, c.steps) << c.text;
        EXPECT_EQ(s.beats, c.beats) << c.text;
        EXPECT_TRUE(std::isfinite(s.offset)) << c.text;
    }
    bool nonFinite = false;
    // 1e999 is too large for a double and becomes infinite, so the default of 4 is returned and
    // the flag is set. 1e30 is huge but finite, so it is clamped to the upper bound of 16 instead.
    EXPECT_EQ(bwanim::readNumber("1e999", 4.0, 0.0, 16.0, &nonFinite), 4.0);
    EXPECT_TRUE(nonFinite);
    EXPECT_EQ(bwanim::readNumber("1e30", 4.0, 0.0, 16.0, &nonFinite), 16.0);
    int moves[32];
    EXPECT_EQ(bwanim::readMoveList("wave,nope+Sway,clap", moves, 32, nullptr), 2);
    // The array has room for 32 moves, so this holds only while the full move list is no longer
    // than that.
    EXPECT_EQ(bwanim::readMoveList("all", moves, 32, nullptr), kBwAnimMoveCount);
}

} // namespace
