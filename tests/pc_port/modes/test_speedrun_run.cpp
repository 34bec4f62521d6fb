// The run clock, its splits at the game's events, the goal and the reset
// held a second, on the test's clock.
#include <cstring>

#include "tests/pc_port/modes/speedrun_fixture.h"

namespace {

// Moves the run's state along by hand: a test sets keys, advances the clock, ticks a frame or
// reports a game event, then reads speedrun_run() and the captured output. A run needs the mode
// reset first and then the begin call. Held keys become requests only in a frame tick, and the
// take and requested calls consume them, so a tick has to follow each change of key. The fake
// clock and the speedrun state are shared by all steps of a test.
class SpeedrunRun : public SpeedrunTest {
protected:
    void startRun(int practiceDay = 0) {
        // The day is set before the run begins, since the begin call decides whether it is a
        // practice run. The default 0 also clears a day chosen earlier.
        speedrun_set_practice_day(practiceDay);
        speedrun_reset_state(true);
        speedrun_begin_run();
    }
    static std::string split(int i) { return speedrun_run().splits[i].name; }
};

TEST_F(SpeedrunRun, TheResetHoldRequestsOnceAfterASecondAndTheRequestLivesHalfASecond) {
    struct Case {
        const char* what;
        uint32_t heldMs;
        uint32_t takenAfterMs;
        bool taken;
    } cases[] = {
        {"held 900 ms", 900, 0, false},
        {"held 1000 ms, taken at once", 1000, 0, true},
        {"held 1000 ms, taken 499 ms later", 1000, 499, true},
        {"held 1000 ms, untaken for 500 ms: dropped", 1000, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startRun();
        // Ten seconds of run come first, so the 900 ms case shows that the hold is timed from the
        // tick that saw the key, not from the start of the run.
        advance(10'000);
        srClock().resetHeld = true;
        speedrun_frame_tick(); // the hold starts
        advance(c.heldMs);
        // This tick raises the request if a full 1,000 ms have been held. Its half second counts
        // from here: 499 ms later it can be taken, at 500 ms it is gone.
        speedrun_frame_tick();
        advance(c.takenAfterMs);
        testing::internal::CaptureStdout();
        const bool taken = speedrun_take_reset();
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(log.find("[Speedrun] reset\n") != std::string::npos, c.taken);
        if (c.taken) {
            EXPECT_FALSE(speedrun_run().running);
            // Reading the flag clears it, so the second call must say false.
            EXPECT_TRUE(speedrun_reset_was_taken());
            EXPECT_FALSE(speedrun_reset_was_taken());
        }
        // The tick has to see the key up, or the next case would continue the same hold.
        srClock().resetHeld = false;
        speedrun_frame_tick();
    }
}

TEST_F(SpeedrunRun, KeepingTheResetDownDoesNotRequestAgain) {
    startRun();
    srClock().resetHeld = true;
    speedrun_frame_tick();
    advance(1000);
    speedrun_frame_tick();
    ASSERT_TRUE(speedrun_take_reset());
    speedrun_begin_run(); // the file select starts the next run
    // The key stays down for four more seconds in a new run. The latch survives the begin call,
    // and only a tick with the key up arms it again.
    for (int i = 0; i < 4; ++i) {
        advance(1000);
        speedrun_frame_tick();
        EXPECT_FALSE(speedrun_take_reset());
    }
    srClock().resetHeld = false;
    speedrun_frame_tick();
    srClock().resetHeld = true;
    speedrun_frame_tick();
    advance(1000);
    speedrun_frame_tick();
    EXPECT_TRUE(speedrun_take_reset()); // released and held again: the next one
}

TEST_F(SpeedrunRun, APracticeDayEndsAtItsDayEndWithoutRecordsOrLiveSplit) {
    startRun(3);
    ASSERT_TRUE(speedrun_run().practice);
    advance(65'250);
    testing::internal::CaptureStdout();
    speedrun_split_day_end(1);
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(speedrun_run().splitCount, 1);
    // The number comes from the practice day: this is the run's first visit to the area, yet the
    // name ends in 3.
    EXPECT_EQ(split(0), "Morning Thicket 3");
    EXPECT_TRUE(speedrun_run().stopped);
    EXPECT_EQ(speedrun_elapsed_ms(), 65'250u);
    EXPECT_NE(log.find("[Speedrun] practice day 3: 65250 ms\n"), std::string::npos);
    EXPECT_EQ(file("records-pay-off-debt"), "<missing>");
    EXPECT_FALSE(speedrun_wants_practice_point());
}

TEST_F(SpeedrunRun, DayAndCaveSplitsAreNumberedByThisRunsVisits) {
    startRun();
    // A cave is named by four characters packed into 32 bits, the first in the highest byte.
    const unsigned pitOfFangs = 'f' << 24 | '_' << 16 | '0' << 8 | '1';
    for (int i = 0; i < 3; ++i) {
        advance(100);
        speedrun_split_cave(pitOfFangs);
    }
    // Areas and caves count separately by place. Area 7 and the last cave code have no name of
    // their own and get the general words Area and Cave.
    speedrun_split_day_end(0);
    speedrun_split_day_end(7);
    speedrun_split_cave(0x41424344);
    EXPECT_EQ(split(2), "Pit of Fangs 3");
    EXPECT_EQ(split(3), "Hollow of Quiet 1");
    EXPECT_EQ(split(4), "Area 1");
    EXPECT_EQ(split(5), "Cave 1");
    EXPECT_EQ(speedrun_run().splits[2].ms, 300u);
    EXPECT_TRUE(speedrun_wants_practice_point());
}

TEST_F(SpeedrunRun, The65thSplitIsDroppedSilentlyAndTheRunStillFinishes) {
    startRun();
    // Fills the 64 places of the split list. The goal later finds no room for its own split
    // either, but must still stop the clock and store the record.
    for (int i = 0; i < 64; ++i) speedrun_split_day_end(0);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    speedrun_split_day_end(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(speedrun_run().splitCount, 64);
    speedrun_finish(0, 9);
    EXPECT_TRUE(speedrun_run().stopped);
    EXPECT_TRUE(speedrun_has_personal_best());
}

TEST_F(SpeedrunRun, TheGoalEndsOnlyItsOwnCategoryAndAnyGoalEndsEvery) {
    struct Case {
        int category;
        int goal;
        bool ends;
        const char* splitName;
    } cases[] = {
        {0, 1, false, ""},          {0, 0, true, "Debt Paid"},
        {1, 0, false, ""},          {1, 1, true, "All Treasures"},
        {0, -1, true, "Debt Paid"}, {1, -1, true, "All Treasures"},
        {7, 0, true, "Debt Paid"}, // an unknown category is Pay Off Debt
    };
    for (const Case& c : cases) {
        // The number tells the cases apart: 11 is category 1 with goal 1, 9 is category 1 with
        // goal -1.
        SCOPED_TRACE(c.category * 10 + c.goal);
        // Clears what the case before left behind, so each starts without its run or records.
        speedrun_forget_everything();
        category(c.category);
        startRun();
        advance(1234);
        speedrun_finish(c.goal, 4);
        EXPECT_EQ(speedrun_run().stopped, c.ends);
        if (c.ends) {
            EXPECT_EQ(split(speedrun_run().splitCount - 1), c.splitName);
        }
    }
    EXPECT_STREQ(speedrun_category_name(7), "");
    EXPECT_STREQ(speedrun_category_name(4), "Challenge All Treasures");
}

TEST_F(SpeedrunRun, ChallengeLevelsSplitOnceAndAllTreasuresNeedsAnEmptyLevel) {
    category(4);
    speedrun_reset_state(true);
    speedrun_begin_run();
    // In this category the begin call only arms the run; the clock starts with the first level
    // entered.
    EXPECT_TRUE(speedrun_waiting_for_first_level());
    EXPECT_FALSE(speedrun_run().running);
    speedrun_start_challenge_level(0);
    EXPECT_TRUE(speedrun_run().running);
    speedrun_note_treasures_left(2);
    // The level is cleared, but two treasures are left, so it does not split. Entering it again
    // and leaving none makes it count, once.
    speedrun_split_challenge_level(0, 0, true, 3);
    EXPECT_EQ(speedrun_run().splitCount, 0); // left with treasures
    speedrun_start_challenge_level(0);       // entered again: it counts
    speedrun_note_treasures_left(0);
    speedrun_split_challenge_level(0, 0, true, 3);
    speedrun_split_challenge_level(0, 0, true, 3); // cleared twice
    EXPECT_EQ(speedrun_run().splitCount, 1);
    EXPECT_EQ(split(0), "Level 1");
    speedrun_split_challenge_level(1, 1, false, 3); // not cleared
    speedrun_split_challenge_level(1, 1, true, 3);
    // The name is the second argument plus one, so 4 gives Level 5. The last argument is the
    // number of levels: this is the third different one of 3, which ends the run.
    speedrun_split_challenge_level(2, 4, true, 3);
    EXPECT_EQ(split(2), "Level 5");
    EXPECT_TRUE(speedrun_run().stopped); // every level done
    EXPECT_TRUE(speedrun_has_personal_best());
}

TEST_F(SpeedrunRun, ThePracticeDayTheFrequencyAndTheModeSwitch) {
    // Days 1 to 99 are accepted; 100 and -1 both end as 0, which means no practice.
    speedrun_set_practice_day(100);
    EXPECT_EQ(speedrun_practice_day(), 0);
    speedrun_set_practice_day(-1);
    EXPECT_EQ(speedrun_practice_day(), 0);
    speedrun_set_practice_day(99);
    EXPECT_EQ(speedrun_practice_day(), 99);
    category(3);
    EXPECT_EQ(speedrun_practice_day(), 0); // none in a Challenge category
    category(0);
    speedrun_set_practice_day(0);
    srClock().frequency = 0;
    startRun();
    advance(5);
    // A frequency of 0 cannot be divided by. The expected value is the one a frequency of 1 gives,
    // 1,000 ms for each count.
    EXPECT_EQ(speedrun_elapsed_ms(), srClock().counter * 1000);
    speedrun_reset_state(false);
    EXPECT_FALSE(speedrun_active());
    speedrun_begin_run();
    EXPECT_FALSE(speedrun_run().running); // nothing outside the mode
}

TEST_F(SpeedrunRun, TheTestKeysAreOnlyHeardWithTheirSwitchAndLiveHalfASecond) {
    // The variable belongs to the whole process, so it is unset at the end to keep the keys
    // unheard in later tests.
    setenv("ZIBBET_SR_DEBUG", "1", 1);
    startRun();
    srClock().keys[63] = true; // F6
    testing::internal::CaptureStdout();
    speedrun_frame_tick();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[SR debug] F6 (running=1)\n");
    speedrun_frame_tick(); // still down: latched
    // Two ticks with the key down leave one request, and asking for it uses it up.
    EXPECT_TRUE(speedrun_debug_day_end_requested());
    EXPECT_FALSE(speedrun_debug_day_end_requested());
    srClock().keys[63] = false;
    speedrun_frame_tick();
    srClock().keys[65] = true; // F8
    speedrun_frame_tick();
    advance(500);
    EXPECT_FALSE(speedrun_debug_finish_requested());
    unsetenv("ZIBBET_SR_DEBUG");
}

} // namespace
