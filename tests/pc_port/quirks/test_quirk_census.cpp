// The quirks' census, ends, catches and voices on the fake world.
#include <gtest/gtest.h>

#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// A reference into the live state, so a test can put a record into the middle of a quirk as well
// as read it.
QuirkRecord& censusRecord(int creature) { return bw_quirks_state().records[creature]; }

// The census alone at clock t, as the driver runs it.
void censusAt(double t) {
    // The clock has to be set before the census, which stamps and schedules by it. The helper
    // leaves dt alone, however far the clock jumps.
    bw_quirks_state().clock = t;
    bw_quirks_census();
}

} // namespace

TEST(QuirkCensus, FirstSightingSchedulesItsFirstAnticFiveToTwentyFiveSecondsAhead) {
    freshQuirks();
    for (int i = 0; i < 20; ++i) addQuirkZibbi(i, 2.0f, float(i * 15));
    // At clock 100 the five to twenty-five seconds become 105 to 125. Twenty creatures give twenty
    // draws, so a wrong range is likely to show.
    censusAt(100.0);
    for (int i = 0; i < 20; ++i) {
        EXPECT_GE(censusRecord(i).nextAnticTime, 105.0);
        EXPECT_LE(censusRecord(i).nextAnticTime, 125.0);
        EXPECT_EQ(censusRecord(i).censusStamp, 1u);
    }
}

TEST(QuirkCensus, MissedForOverThirtyCensusesRestartsNearTimeFewerKeepIt) {
    struct Case {
        int missed;
        bool kept;
    };
    for (const Case c : {Case{30, true}, Case{31, false}}) {
        freshQuirks();
        addQuirkZibbi(3, 2.0f, 0.0f);
        for (int i = 0; i < 10; ++i) censusAt(1.0 + i);
        const float before = censusRecord(3).nearTime;
        ASSERT_GT(before, 0.1f);
        auto saved = fakeQuirkWorld().zibbis;
        fakeQuirkWorld().zibbis.clear();
        // One census fewer than `missed` finds nobody, and the one at 60 is the last of the count:
        // 30 means 29 empty ones and then the return. Both cases come back at the same clock, so
        // the number of censuses decides and not the seconds.
        for (int i = 0; i < c.missed - 1; ++i) censusAt(20.0 + i);
        fakeQuirkWorld().zibbis = saved;
        censusAt(60.0);
        if (c.kept) {
            EXPECT_GT(censusRecord(3).nearTime, before) << c.missed;
        } else {
            // Begun again, the near time holds the one step of the census that found it again.
            EXPECT_FLOAT_EQ(censusRecord(3).nearTime, bw_quirks_state().dt) << c.missed;
        }
    }
}

TEST(QuirkCensus, WaveBackCutAfterSixtyPercentGetsItsCooldownBackAfterEightyNot) {
    struct Case {
        double cutAt;
        bool givenBack;
    };
    // The move runs from 10.0 to 11.0, so a cut at 10.6 is 60 percent through and one at 10.8 is
    // 80 percent.
    for (const Case c : {Case{10.6, true}, Case{10.8, false}}) {
        freshQuirks();
        addQuirkZibbi(5, 2.0f, 0.0f);
        censusAt(10.0);
        QuirkRecord& r = censusRecord(5);
        r.kind = kQuirkWaveBack;
        r.move = kMoveWave;
        r.startTime = 10.0;
        r.endTime = 11.0;
        r.savedCooldown = 2.0;
        r.cooldownUntil = 30.0;
        bw_quirks_state().clock = c.cutAt;
        bw_quirks_end(5, "test");
        // Given back, the cooldown stands at the clock of the cut, 10.6, and not at the saved 2.0,
        // which has long run out; otherwise the 30.0 stays.
        EXPECT_DOUBLE_EQ(r.cooldownUntil, c.givenBack ? c.cutAt : 30.0) << c.cutAt;
        EXPECT_EQ(r.kind, kQuirkNone);
    }
}

TEST(QuirkCensus, DozeAndWaitingBowSurviveTheirMoveEnding) {
    freshQuirks();
    addQuirkZibbi(1, 2.0f, 0.0f);
    addQuirkZibbi(2, 2.0f, 40.0f);
    addQuirkZibbi(4, 2.0f, 80.0f);
    censusAt(1.0);
    // The kinds and moves are written straight into the records without starting anything in the
    // animation layer, so the next census meets three moves that look finished.
    censusRecord(1).kind = kQuirkDoze;
    censusRecord(1).move = kMoveSleep;
    censusRecord(2).kind = kQuirkBowToFriend;
    censusRecord(2).stage = 1;
    censusRecord(2).move = kMoveBow;
    censusRecord(4).kind = kQuirkCheer;
    censusRecord(4).move = kMoveCheer;
    // None of them moves in the animation layer.
    censusAt(2.0);
    EXPECT_EQ(censusRecord(1).kind, kQuirkDoze);
    EXPECT_EQ(censusRecord(1).move, kMoveSleep);
    EXPECT_EQ(censusRecord(2).kind, kQuirkBowToFriend);
    // The bow at stage 1 keeps its kind but loses its move: it is still waiting, with nothing
    // playing. The doze above keeps both, and the cheer below has nothing to wait for and ends.
    EXPECT_EQ(censusRecord(2).move, 0);
    EXPECT_EQ(censusRecord(4).kind, kQuirkNone);
}

TEST(QuirkCensus, LeavingTheCensusClearsQuietlyAndLetsTheGameHoldGo) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", "2"}});
    addQuirkZibbi(7, 2.0f, 0.0f).quirkDriven = 1;
    censusAt(1.0);
    censusRecord(7).kind = kQuirkLookUp;
    censusRecord(7).gameHeld = 1;
    fakeQuirkWorld().zibbis.clear();
    // The log is switched on at level 2 here, so the empty output shows that leaving is silent in
    // itself and not merely hidden by the log level.
    testing::internal::CaptureStdout();
    censusAt(2.0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(censusRecord(7).kind, kQuirkNone);
    EXPECT_EQ(censusRecord(7).gameHeld, 0);
    // Exactly one release, for creature 7: the hold must go back to the game even though the
    // creature is no longer in the list.
    ASSERT_EQ(fakeQuirkWorld().holdsReleased.size(), 1u);
    EXPECT_EQ(fakeQuirkWorld().holdsReleased[0], 7);
}

TEST(QuirkCensus, YawnPassesOnAtMostTwiceAndNotWithAllCatchSlotsTaken) {
    freshQuirks();
    for (int i = 0; i < 30; ++i) addQuirkZibbi(i, 1.0f + 0.01f * float(i), 0.0f);
    censusAt(1.0);
    QuirkState& st = bw_quirks_state();
    // A yawn of generation 2 has been passed on twice already, so each slot stays at -1, the mark
    // of a free one.
    bw_quirks_catch(0, 2, kCatchYawn);
    for (const QuirkCatch& c : st.catches) EXPECT_EQ(c.creature, -1);
    // Generation 0 and 1 pass on (with enough neighbours one of them is
    // taken at these chances), each to one neighbour at most.
    for (int generation = 0; generation < 2; ++generation) {
        bw_quirks_catch(0, generation, kCatchYawn);
        int taken = 0;
        for (QuirkCatch& c : st.catches) {
            if (c.creature < 0) continue;
            ++taken;
            EXPECT_EQ(c.generation, generation + 1);
            // At clock 1.0 the bounds mean that the neighbour yawns 0.8 to 1.8 s after the one it
            // caught it from.
            EXPECT_GE(c.due, 1.8);
            EXPECT_LE(c.due, 2.8);
            // Freeing the slot lets the next generation start from an empty table; otherwise its
            // count would include this one.
            c.creature = -1;
        }
        EXPECT_EQ(taken, 1) << generation;
    }
    // Any creature number from 0 up marks a slot as taken. With 99 in all of them a new catch has
    // nowhere to go and must not overwrite one.
    for (QuirkCatch& c : st.catches) c.creature = 99;
    bw_quirks_catch(0, 0, kCatchYawn);
    for (const QuirkCatch& c : st.catches) EXPECT_EQ(c.creature, 99);
}

TEST(QuirkCensus, SevenVoicesDueAtOnceAtMostSixThatSecond) {
    freshQuirks();
    for (int i = 0; i < 7; ++i) addQuirkZibbi(i, 2.0f, float(i * 20));
    censusAt(5.0);
    // No delay, so all seven are due at the clock of 5.0 and meet the limiter in one call.
    for (int i = 0; i < 7; ++i) bw_quirks_queue_voice(i, 10297, 0.0f);
    bw_quirks_play_due_voices();
    EXPECT_EQ(fakeQuirkWorld().sounds.size(), 6u);
    EXPECT_EQ(bw_quirks_state().voicesDropped, 1);
    // A second later the limiter lets the next one through.
    censusAt(6.0);
    bw_quirks_queue_voice(6, 10298, 0.0f);
    bw_quirks_play_due_voices();
    // Six and the new one make seven: the voice dropped a second ago was counted and thrown away,
    // not kept for later.
    EXPECT_EQ(fakeQuirkWorld().sounds.size(), 7u);
}

TEST(QuirkCensus, EndAllWithNothingRunningLogsNothingWithSomethingOneLine) {
    freshQuirks();
    addQuirkZibbi(2, 2.0f, 0.0f);
    censusAt(1.0);
    testing::internal::CaptureStdout();
    bw_quirks_end_all("test");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The kind and move set by hand are enough to count as something running, and t=1.00 in the
    // line is the clock of the census above.
    censusRecord(2).kind = kQuirkCheer;
    censusRecord(2).move = kMoveCheer;
    testing::internal::CaptureStdout();
    bw_quirks_end_all("the whistle");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[VR quirks] t=1.00 everything of ours ends (the whistle): 1 Zibbet\n");
    EXPECT_EQ(censusRecord(2).kind, kQuirkNone);
}

TEST(QuirkCensus, KindNamesAndColoursOutOfTheTablesAreQuestionMarks) {
    EXPECT_STREQ(bw_quirks_kind_name(kQuirkBowBack), "bow back");
    // Numbers past the named ones are answered with a question mark, so a log line can print a bad
    // value without reading beyond the tables.
    EXPECT_STREQ(bw_quirks_kind_name(36), "?");
    EXPECT_STREQ(bw_quirks_colour_name(5), "gloamlet");
    EXPECT_STREQ(bw_quirks_colour_name(7), "?");
}
