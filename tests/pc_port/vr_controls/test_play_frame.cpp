// The play frame: the mode word, the test settings, what play keeps across
// a held stage and forgets for menus and cutscenes, the captain switch.
#include <gtest/gtest.h>

#include <cstdint>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr_controls/glove_fit.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_neighbours.h"
#include "pc_port/vr_controls/play_frame.h"
#include "tests/pc_port/vr_controls/controls_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/vr_runtime_fake.h"

namespace zbtest::vrcontrols {
namespace {

// Adds one helper to the shared fixture: a way to put a Zibbi in a hand without playing the grab
// itself, for the tests about keeping, dropping and setting down.
class PlayFrameTest : public ControlsTest {
protected:
    // The hand takes a Zibbi on both sides, as the grab does.
    void takeInto(int hand, int colour) {
        // Both records are needed, since a hand whose Zibbi is missing from the game's record
        // loses it on the next frame. A failed ASSERT leaves just this helper, and the calling
        // test goes on.
        ASSERT_TRUE(recorder().take(hand, colour));
        bw_play_take_into_hand(hand, colour, false, 0.0f);
        bw_play_hand(hand).heldBy = 2;
    }
};

TEST_F(PlayFrameTest, TheModeWordFollowsTheGameAndEachChangeIsLogged) {
    step({1.0, {}, {}});
    EXPECT_EQ(zbtest::vrfake::runtime().mode, 2);
    EXPECT_TRUE(bw_play_state().inPlay);
    recorder().gameMode = 3;
    step({1.1, {}, {}});
    EXPECT_EQ(zbtest::vrfake::runtime().mode, 3);
    EXPECT_FALSE(bw_play_state().inPlay);
    const std::string log = output();
    // The fake runtime starts at mode 0, so the first frame of play already counts as a change.
    EXPECT_NE(log.find("[VR] mode 0 -> 2\n"), std::string::npos);
    EXPECT_NE(log.find("[VR] mode 2 -> 3\n"), std::string::npos);
}

// The play frame steps the glove fit: its test switch starts one after a
// second of play, hand play rests (mode 4) while it runs, and opening the
// settings menu stops it.
TEST_F(PlayFrameTest, ThePlayFrameRunsTheGloveFitAndRestsHandPlayMeanwhile) {
    ScopedEnv env("ZIBBET_VR_TEST_FIT", "1");
    // The fit's state outlives a single test, so it is reset here and again at the end, which
    // keeps a running fit out of the tests that follow.
    bw_play_glove_fit_reset_for_tests();
    double t = 0.0;
    // Eight frames reach 0.8 s, less than a second of play, so nothing may start yet. The four
    // below go on to 1.2 s, far enough past the second that rounding in the summed times does not
    // matter.
    for (int i = 0; i < 8; ++i) step({t += 0.1, {}, {}});
    EXPECT_FALSE(bw_play_glove_fit_running());
    EXPECT_EQ(zbtest::vrfake::runtime().mode, 2);
    for (int i = 0; i < 4; ++i) step({t += 0.1, {}, {}});
    EXPECT_TRUE(bw_play_glove_fit_running());
    EXPECT_EQ(zbtest::vrfake::runtime().mode, 4) << "hand play rests during the fit";
    std::string log = output();
    EXPECT_NE(log.find("[VR] glove fit: started"), std::string::npos) << log;
    recorder().settingsOpen = true;
    step({t += 0.1, {}, {}});
    EXPECT_FALSE(bw_play_glove_fit_running());
    log = output();
    EXPECT_NE(log.find("[VR] glove fit: stopped (play stopped)\n"), std::string::npos) << log;
    recorder().settingsOpen = false;
    // With the menu closed and the fit stopped, the mode word goes back to 2 and hand play
    // resumes.
    step({t += 0.1, {}, {}});
    EXPECT_EQ(zbtest::vrfake::runtime().mode, 2);
    bw_play_glove_fit_reset_for_tests();
}

TEST_F(PlayFrameTest, TestSettingsLogEveryPairAndSetOnlyKnownNames) {
    ScopedEnv env("BRIMWATER_TEST_VR", "oneHanded=2;leftHanded=1;foo=3");
    // The variable is read by the play frame itself, so one step is enough to apply it. The
    // unknown name foo gets its log line like the others.
    step({1.0, {}, {}});
    EXPECT_EQ(settings().oneHanded, 2);
    EXPECT_TRUE(settings().leftHanded);
    const std::string log = output();
    EXPECT_NE(log.find("[VR] test settings: oneHanded = 2\n"), std::string::npos);
    EXPECT_NE(log.find("[VR] test settings: leftHanded = 1\n"), std::string::npos);
    EXPECT_NE(log.find("[VR] test settings: foo = 3\n"), std::string::npos);
}

TEST_F(PlayFrameTest, TestSettingsSkipPairsThatDoNotParse) {
    // The pieces are "==" with an empty name, an empty piece, "x" with no equals sign, and one
    // good pair. The bad ones leave no line and do not stop the good one after them.
    ScopedEnv env("BRIMWATER_TEST_VR", "==;;x;throwAssist=0.25");
    step({1.0, {}, {}});
    EXPECT_FLOAT_EQ(settings().throwAssist, 0.25f);
    const std::string log = output();
    EXPECT_EQ(log.find("test settings: ="), std::string::npos);
    EXPECT_EQ(log.find("test settings: x"), std::string::npos);
    EXPECT_NE(log.find("[VR] test settings: throwAssist = 0.25\n"), std::string::npos);
}

TEST_F(PlayFrameTest, AnIntegerSettingNoIntegerHoldsIsHeldToTheRange) {
    // Converting a float beyond the int range, or a NaN, to an integer is undefined in C++. The
    // parser therefore holds 1e30 and -1e30 to the ends of the range and turns NaN into 0.
    bw_play_apply_test_settings("oneHanded=1e30;grabButtons=-1e30;throwMode=nan");
    EXPECT_EQ(settings().oneHanded, INT32_MAX);
    EXPECT_EQ(settings().grabButtons, INT32_MIN);
    EXPECT_EQ(settings().throwMode, 0);
}

TEST_F(PlayFrameTest, AHeldStageKeepsTheZibbiAndMenusOrACutsceneForgetIt) {
    struct Case {
        int32_t away;
        bool kept;
    };
    // Each case leaves play for one frame and comes back: a held stage keeps the Zibbi, while
    // menus and a cutscene drop it.
    const Case cases[] = {{4, true}, {1, false}, {3, false}};
    double t = 1.0;
    for (const Case& c : cases) {
        HandRow grip;
        grip.grip = true;
        recorder().gameMode = 2;
        // The grip stays closed in every frame, so an opened hand cannot be the reason that a
        // Zibbi is gone.
        step({t, {}, grip});
        if (bw_play_hand(1).heldColour < 0) takeInto(1, 0);
        recorder().gameMode = c.away;
        step({t += 0.1, {}, grip});
        recorder().gameMode = 2;
        step({t += 0.1, {}, grip});
        EXPECT_EQ(bw_play_hand(1).heldColour >= 0, c.kept) << c.away;
        EXPECT_EQ(recorder().held[1] >= 0, c.kept) << "the game's record goes with the hand's, mode " << c.away;
        // The hand can take a Zibbi again after play resumes.
        if (!c.kept) {
            EXPECT_TRUE(recorder().take(1, 2)) << c.away;
        }
        // Both records are emptied by hand, because the held stage leaves them full and a Zibbi
        // taken above sits in the game's record alone. The next case then starts with a new take.
        recorder().held[1] = -1;
        bw_play_hand(1).heldColour = -1;
        t += 0.1;
    }
    // Any release seen on the way must be a plain one, with gently at 0.
    for (const auto& [hand, gently] : recorder().releases) EXPECT_EQ(gently, 0) << "no set down, no throw";
}

TEST_F(PlayFrameTest, ACaptainSwitchWithBothHandsFullReleasesBothOnce) {
    HandRow grip;
    grip.grip = true;
    step({1.0, grip, grip});
    takeInto(0, 1);
    takeInto(1, 2);
    step({1.1, grip, grip});
    recorder().captain = 1;
    step({1.2, grip, grip});
    // A second frame with the new captain shows that the switch acts once: still two releases, one
    // for each hand, although both grips stay closed.
    step({1.3, grip, grip});
    EXPECT_EQ(recorder().releases.size(), 2u);
    EXPECT_EQ(bw_play_hand(0).heldColour, -1);
    EXPECT_EQ(bw_play_hand(1).heldColour, -1);
    const std::string log = output();
    EXPECT_NE(log.find("[VR] set down: left hand (a captain switch; "), std::string::npos);
    EXPECT_NE(log.find("[VR] set down: right hand (a captain switch; "), std::string::npos);
}

TEST_F(PlayFrameTest, AZibbiGoneFromTheGamesHandIsDroppedWithItsLine) {
    HandRow grip;
    grip.grip = true;
    step({1.0, {}, grip});
    takeInto(1, 0);
    // Clears the game's side alone, as when the game takes the Zibbi away by itself. The next
    // frame must notice the mismatch and empty the hand.
    recorder().held[1] = -1;
    step({1.1, {}, grip});
    EXPECT_EQ(bw_play_hand(1).heldColour, -1);
    EXPECT_NE(output().find("[VR] hold: the right hand's Zibbet is gone from it\n"), std::string::npos);
}

TEST_F(PlayFrameTest, AGrabPressAtTheOnionIsTheGamesA) {
    touch();
    // Context action 1 stands for the Onion here. In play the trigger is a grab, and at the Onion
    // that press goes to the game as A.
    recorder().contextAction = 1;
    HandRow trigger;
    trigger.trigger = 1.0f;
    step({1.0, {}, {}});
    const pc_pad_status pad = step({1.1, {}, trigger});
    EXPECT_EQ(pad.buttons & PC_PAD_A, PC_PAD_A);
    EXPECT_NE(output().find("[VR] grab at the Onion: the game's A (it opens)\n"), std::string::npos);
}

TEST_F(PlayFrameTest, ALowOpenHandFindsASquadMemberAndTicksWhenItMoves) {
    zbtest::vrfake::runtime().mapping.mapped = 1;
    zbtest::vrfake::runtime().mapping.unitsPerMetre = 10.0f;
    frame().head.pose.m[1][3] = 1.6f;
    // Poses go straight into the frame, and the empty rows given to step leave them in place, so
    // the hand stays low through both of the next frames.
    pcvr::HandState& h = frame().hands[1];
    h.grip.pose.m[1][3] = 0.5f; // 1.1 m below the head
    h.grip.velocity[0] = 0.5f;
    recorder().nearHand = true;
    recorder().nearPoint[0] = 4.0f;
    // Earlier pulses are cleared, so what is found below comes from the probe.
    zbtest::vrfake::runtime().pulses.clear();
    step({1.0, {}, {}});
    EXPECT_EQ(bw_play_hand(1).nearSquad, 1);
    EXPECT_FLOAT_EQ(bw_play_hand(1).nearPoint[0], 4.0f);
    // 0.08 m at 10 units per metre is 0.8 units.
    EXPECT_FLOAT_EQ(recorder().nearRadius, 0.8f) << "8 cm at reach scale 1";
    ASSERT_FALSE(zbtest::vrfake::runtime().pulses.empty());
    EXPECT_FLOAT_EQ(zbtest::vrfake::runtime().pulses.back().hertz, 220.0f);
    const size_t ticks = zbtest::vrfake::runtime().pulses.size();
    step({1.1, {}, {}});
    EXPECT_EQ(zbtest::vrfake::runtime().pulses.size(), ticks) << "the same member does not tick again";
    // At 1.5 the hand is 0.1 m below the head instead of 1.1 m. The probe rests, and the member
    // found before is forgotten, although the recorder still offers one.
    h.grip.pose.m[1][3] = 1.5f; // up by the head: no probe
    step({1.2, {}, {}});
    EXPECT_EQ(bw_play_hand(1).nearSquad, 0);
}

// The lambda below captures nothing, so it can serve as a plain function pointer; what it sees
// leaves through this global.
bool g_flagInFrame = false;

TEST_F(PlayFrameTest, ThePlayFrameWorksOnTheCHeapAndPutsTheFlagBack) {
    // Starts from the current table and replaces one entry, so the other neighbours keep working
    // as the fixture set them up.
    PlayNeighbours table = bw_play_neighbours();
    table.viewFrame = [] { g_flagInFrame = pc_thread_uses_malloc(); };
    bw_play_set_neighbours(&table);
    pc_set_thread_uses_malloc(false);
    step({1.0, {}, {}});
    EXPECT_TRUE(g_flagInFrame);
    EXPECT_FALSE(pc_thread_uses_malloc());
    // The second round starts with the flag on. A frame that simply cleared it at the end would
    // pass the first round and fail here.
    pc_set_thread_uses_malloc(true);
    step({1.1, {}, {}});
    EXPECT_TRUE(pc_thread_uses_malloc());
    // Turns the flag off again, so later tests on this thread do not inherit it.
    pc_set_thread_uses_malloc(false);
}

} // namespace
} // namespace zbtest::vrcontrols
