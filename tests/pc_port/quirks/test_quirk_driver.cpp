// The quirk driver's switches, gate, settings and Back to the Ship, each
// frame through bw_quirks_frame on the fake world.
#include <gtest/gtest.h>

#include <string>

#include "pc_port/quirks/back_to_ship.h"
#include "pc_port/vr/hooks/vr_quirks.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

// Counts frames instead of seconds, for tests that need exactly one or two. Each time is worked
// out from the start, so no rounding adds up over a long run.
std::string framesFrom(double from, int count) {
    testing::internal::CaptureStdout();
    for (int i = 0; i < count; ++i) quirkFrame(from + i / 90.0);
    return testing::internal::GetCapturedStdout();
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST(QuirkDriver, OffSwitchPrintsItsLineAndNothingElseRuns) {
    struct Case {
        const char* value;
        bool off;
    };
    // The value is compared as a whole: "00" is not "0" and leaves the quirks on.
    for (const Case c : {Case{"off", true}, Case{"0", true}, Case{"00", false}}) {
        freshQuirks({{"ZIBBET_VR_QUIRKS", c.value}, {"ZIBBET_VR_QUIRKS_SEED", "7"}});
        addQuirkZibbi(1, 2.0f, 0.0f);
        const std::string out = framesFrom(1.0, 2);
        EXPECT_EQ(has(out, "off (ZIBBET_VR_QUIRKS=off): Zibbet notice nothing, no antics or reactions"), c.off)
            << c.value;
        EXPECT_EQ(has(out, "seed 7, antics x1.0"), !c.off) << c.value;
        // Two frames 11 ms apart make a single census, so it does not run on each frame.
        EXPECT_EQ(bw_quirks_state().censusCount, c.off ? 0 : 1) << c.value;
    }
}

TEST(QuirkDriver, SwitchValuesAreHeldAndSkipWordsMatchInsideOthers) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_RATE", "50"},
                 {"ZIBBET_VR_QUIRKS_SKIP", "peekaboo,reach"},
                 {"ZIBBET_VR_QUIRKS_LOG", "1"},
                 {"ZIBBET_VR_QUIRKS_SEED", "8"}});
    const std::string out = framesFrom(1.0, 1);
    const QuirkState& st = bw_quirks_state();
    // The rate is held between 0.1 and 20: 50 comes down to 20 here, and 0.01 goes up to 0.1
    // below.
    EXPECT_FLOAT_EQ(st.rate, 20.0f);
    EXPECT_EQ(st.skipMask, uint32_t(kSkipPeek | kSkipReach));
    EXPECT_TRUE(has(out, "left out (ZIBBET_VR_QUIRKS_SKIP): peekaboo,reach (mask 8400)"));
    // The state's level is one below the switch: "1" gives 0 here and "2" gives 1 further down.
    EXPECT_EQ(st.log, 0);
    // Seed 8 is even, yet the lowest bit of the random state is set, which also means the state is
    // not zero.
    EXPECT_EQ(st.randomState & 1u, 1u);
    freshQuirks({{"ZIBBET_VR_QUIRKS_RATE", "0.01"}, {"ZIBBET_VR_QUIRKS_LOG", "2"}});
    framesFrom(1.0, 1);
    EXPECT_FLOAT_EQ(bw_quirks_state().rate, 0.1f);
    EXPECT_EQ(bw_quirks_state().log, 1);
}

TEST(QuirkDriver, TestListKeepsNamesSecondsAndPlus) {
    QuirkTestEntry e[kQuirkTestEntries];
    // The empty piece between the two commas makes no entry, so four pieces give three. An entry
    // without @ gets 45 seconds, and a + after the @ sets `plus` and is not part of the number.
    ASSERT_EQ(bw_quirks_parse_test_list("doze,,wave@+12,five@30", e, kQuirkTestEntries), 3);
    EXPECT_STREQ(e[0].name, "doze");
    EXPECT_DOUBLE_EQ(e[0].seconds, 45.0);
    EXPECT_STREQ(e[1].name, "wave");
    EXPECT_EQ(e[1].plus, 1);
    EXPECT_DOUBLE_EQ(e[1].seconds, 12.0);
    EXPECT_STREQ(e[2].name, "five");
    EXPECT_DOUBLE_EQ(e[2].seconds, 30.0);
    // A name over 15 characters goes on as the next entry; past 16 entries
    // nothing is kept; a bad number keeps the default.
    ASSERT_EQ(bw_quirks_parse_test_list("abcdefghijklmnopq,x@zz", e, kQuirkTestEntries), 3);
    EXPECT_STREQ(e[0].name, "abcdefghijklmno");
    EXPECT_STREQ(e[1].name, "pq");
    EXPECT_DOUBLE_EQ(e[2].seconds, 45.0);
    EXPECT_EQ(bw_quirks_parse_test_list("a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r", e, kQuirkTestEntries), 16);
}

TEST(QuirkDriver, QuirksTurnedOffWhileOneWavesBackEndItAndLiveComesAfterAPause) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", "2"}});
    addQuirkZibbi(3, 2.0f, 0.0f);
    // A third of a second of frames first, so that the driver is live and the census knows the
    // creature before a move is started on it.
    const std::string first = framesFrom(1.0, 30);
    EXPECT_TRUE(has(first, "live: Zibbet Notice You on, Zibbet Quirks on, Wave to Recruit on, Easter Eggs on"));
    ASSERT_TRUE(bw_quirks_start(3, kMoveWave, 0.0f, kQuirkWaveBack));
    fakeQuirkWorld().settings.quirks = false;
    const std::string off = framesFrom(2.0, 1);
    // Either line will do, since the move may be ended on its own creature or with everything at
    // once; what counts is the record below.
    EXPECT_TRUE(has(off, "wave back ends on Zibbet 3") ||
                has(off, "everything of ours ends (a setting was turned off)"))
        << off;
    EXPECT_EQ(bw_quirks_state().records[3].kind, kQuirkNone);
    fakeQuirkWorld().settings.quirks = true;
    // Turning the setting on again is not announced by itself. The line comes after play has
    // stopped for a frame and gone on.
    EXPECT_FALSE(has(framesFrom(3.0, 2), "live:"));
    fakeQuirkWorld().inPlay = false;
    framesFrom(4.0, 1);
    fakeQuirkWorld().inPlay = true;
    EXPECT_TRUE(has(framesFrom(5.0, 1), "live:"));
}

TEST(QuirkDriver, WalkingOffOrWhistlingEndsEverything) {
    freshQuirks();
    addQuirkZibbi(3, 2.0f, 0.0f);
    framesFrom(1.0, 30);
    ASSERT_TRUE(bw_quirks_start(3, kMoveCheer, 0.0f, kQuirkCheer));
    // The whistle is set between two frames, so the very next one has to end the cheer and count
    // it.
    fakeQuirkWorld().status.whistling = 1;
    EXPECT_TRUE(has(framesFrom(2.0, 1), "everything of ours ends (the whistle): 1 Zibbet"));
    EXPECT_EQ(bw_quirks_state().counters.endedByWhistle, 1);
}

TEST(QuirkDriver, CensusReportAtOnceThenEveryThirtySecondsOrFiveWithTheLog) {
    struct Case {
        const char* log;
        double every;
    };
    for (const Case c : {Case{nullptr, 30.0}, Case{"2", 5.0}}) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", c.log}});
        EXPECT_TRUE(has(framesFrom(1.0, 1), "census: near you 0 of your squad"));
        // One frame a tenth of a second before the report is due and one just after it. With 30 s
        // these are 30.9 and 31.01, counted from the first report at 1.0; the frames between are
        // not run.
        EXPECT_FALSE(has(framesFrom(1.0 + c.every - 0.1, 1), "census:"));
        EXPECT_TRUE(has(framesFrom(1.0 + c.every + 0.01, 1), "census: near you"));
    }
}

TEST(QuirkDriver, BackToTheShipFlatRefusedMenuWaitsCutsceneRefused) {
    freshQuirks();
    FakeQuirkWorld& w = fakeQuirkWorld();
    // The two refusals are given at the moment of asking: the call returns false with its reason
    // and leaves nothing waiting.
    w.vrActive = false;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bw_quirks_request_back_to_ship());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[VR] back to the ship: not now - VR is off\n");
    w.vrActive = true;
    w.shipRefusal = "a cutscene is playing";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bw_quirks_request_back_to_ship());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[VR] back to the ship: not now - a cutscene is playing\n");
    w.shipRefusal = nullptr;
    w.menuOpen = true;
    testing::internal::CaptureStdout();
    // An open menu is no refusal. The call returns true and the request waits; the three frames
    // below run with the menu still open and must not carry it out.
    EXPECT_TRUE(bw_quirks_request_back_to_ship());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[VR] back to the ship: asked (it happens when play goes on)\n");
    framesFrom(1.0, 3);
    EXPECT_EQ(w.warps, 0);
    w.menuOpen = false;
    const std::string out = framesFrom(2.0, 2);
    // Two frames after the menu closes give one warp and one fade, so the request is used up by
    // the first. The line's 10 m are the 160 units between the points at 15.625 units to the
    // metre, 10.24 rounded.
    EXPECT_EQ(w.warps, 1);
    EXPECT_EQ(w.fades, 1);
    EXPECT_TRUE(has(out,
                    "[VR] back to the ship: from (0 0 0) to (0 0 160), 10 m, 3 Zibbet along (0 Gloamlet); the "
                    "ship 2.0 m away\n"))
        << out;
}

TEST(QuirkDriver, BackToTheShipRefusedWhenDueIsDroppedWithItsReason) {
    freshQuirks();
    FakeQuirkWorld& w = fakeQuirkWorld();
    w.menuOpen = true;
    ASSERT_TRUE(bw_quirks_request_back_to_ship());
    // The refusal comes up after the request was accepted, so it is found by a second check when
    // the request falls due.
    w.shipRefusal = "a cutscene is playing";
    w.menuOpen = false;
    EXPECT_TRUE(has(framesFrom(1.0, 1), "[VR] back to the ship: refused - a cutscene is playing\n"));
    w.shipRefusal = nullptr;
    // With the refusal gone, two more frames still do not warp: a request refused when due is
    // forgotten, not tried again.
    framesFrom(2.0, 2);
    EXPECT_EQ(w.warps, 0);
}

TEST(QuirkDriver, BackToTheShipAskedInAnEndedGameIsDropped) {
    freshQuirks();
    FakeQuirkWorld& w = fakeQuirkWorld();
    w.menuOpen = true;
    ASSERT_TRUE(bw_quirks_request_back_to_ship());
    // Quit while the menu was open, another save loaded.
    w.stage = 2;
    w.menuOpen = false;
    // The request belongs to the stage it was asked in. Carried out after the change it would move
    // the captain of another game, so it is dropped with a line of its own.
    EXPECT_TRUE(has(framesFrom(1.0, 2), "[VR] back to the ship: dropped - the game it was asked in has ended\n"));
    EXPECT_EQ(w.warps, 0);
}

TEST(QuirkDriver, FollowLogTwiceASecondAtLevelThreeAndNotWithoutACaptain) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", "3"}});
    for (int i = 0; i < 5; ++i) addQuirkZibbi(i, 1.0f + float(i), float(i * 30));
    // This one is in group 2 and not of the squad, so the line below must still say 5.
    addQuirkZibbi(9, 2.0f, 90.0f, 2);
    const std::string out = framesFrom(1.0, 90);
    size_t lines = 0;
    for (size_t at = out.find("follow: "); at != std::string::npos; at = out.find("follow: ", at + 1)) ++lines;
    // The 90 frames run from 1.0 to just under 2.0, so the lines come at 1.0 and 1.5; a third
    // would need the frame at 2.0.
    EXPECT_EQ(lines, 2u) << out;
    EXPECT_TRUE(has(out,
                    "follow: squad 5, farthest 5.0 m from the captain (Zibbet 4), 0 in moves of ours (0 playing, 0 "
                    "fading or looking); you stand"))
        << out;
    EXPECT_FALSE(has(out, "squad heads"));
    freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", "3"}});
    // Without a valid status there is no captain to measure from, and the line is left out
    // altogether.
    fakeQuirkWorld().statusValid = false;
    EXPECT_FALSE(has(framesFrom(1.0, 90), "follow: "));
}

TEST(QuirkDriver, FollowLogAtLevelFourListsTheHeadsEveryFifthLineAndTheStepUp) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_LOG", "4"}});
    // The distances run from 0.5 to 4.1 m. The last is past the 4 m, and number 1 is in the hand,
    // which leaves exactly eight to list: 0 and 2 to 8.
    for (int i = 0; i < 10; ++i) addQuirkZibbi(i, 0.5f + 0.4f * float(i), float(i * 36));
    fakeQuirkWorld().inHand[0] = 1;
    QuirkVrHand& h = fakeQuirkWorld().frame.hands[0];
    h.tracked = true;
    h.palmWorld[1] = 10.0f;
    h.palmWorld[2] = 14.0f;
    // Five follow lines in 2.5 s: the heads lines once, with the fifth.
    const std::string out = framesFrom(1.0, 220);
    size_t follows = 0, heads = 0;
    for (size_t at = out.find("follow: "); at != std::string::npos; at = out.find("follow: ", at + 1)) ++follows;
    for (size_t at = out.find("squad heads round your eyes"); at != std::string::npos;
         at = out.find("squad heads round your eyes", at + 1))
        ++heads;
    // The 220 frames end at 3.43, so the lines come at 1.0, 1.5, 2.0, 2.5 and 3.0, and the fifth
    // brings the heads with it.
    EXPECT_EQ(follows, 5u) << out;
    EXPECT_EQ(heads, 1u) << out;
    // The eight nearest free ones within 4 m, nearest first, not the one
    // called up to the hand.
    EXPECT_TRUE(has(out, "squad heads round your eyes (m: right, up, ahead): 0 blue (0.00 -1.09 0.50) 2 blue")) << out;
    EXPECT_TRUE(has(out, "squad heads in tracking space (m): 0 blue (")) << out;
    EXPECT_TRUE(has(out, "step-up Zibbet 1 under the left hand: head top at (")) << out;
}
