// The antics and their scheduler on the fake world: when antics come and
// which, the doze's waking, the limits of dozes, sways, solo dances and
// bows, and what the player's settings leave out.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pc_port/quirks/anims/anims.h"
#include "tests/pc_port/quirks/quirk_frames_logged.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

bool anticHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Eight of the squad spread out 2 to 4 m ahead, well apart.
void spreadSquad() {
    // Indexes 10 to 17, from 2.0 m out to 3.75 m, fanned from -70 to +70 degrees in steps of 20.
    // Tests that name one creature of this squad must use these indexes.
    for (int i = 0; i < 8; ++i) addQuirkZibbi(10 + i, 2.0f + 0.25f * float(i), -70.0f + 20.0f * float(i));
}

// Frames at 90 Hz from `from` to `to`; the quirk clock of every frame in
// which the antic count grew.
std::vector<double> anticTimes(double from, double to) {
    // The second argument is an end time, unlike that of quirkFramesLogged, which is a length in
    // seconds. The frame at `to` is not run, so calls can follow each other. Several antics begun
    // in one frame would give a single time. The log is captured only to keep it out of the test
    // output.
    std::vector<double> times;
    testing::internal::CaptureStdout();
    int before = bw_quirks_state().counters.antics;
    // The small margin keeps rounding in the repeated additions from letting in one more frame at
    // the end time.
    for (double t = from; t < to - 1e-9; t += 1.0 / 90.0) {
        quirkFrame(t);
        if (bw_quirks_state().counters.antics != before) times.push_back(t);
        before = bw_quirks_state().counters.antics;
    }
    testing::internal::GetCapturedStdout();
    return times;
}

} // namespace

// The fixed seed makes the draws repeat from run to run. Whistling ends at 6 s and the squad must
// then be still for 2 s, so the first antic is due at 8 s.
TEST(QuirkAntics, AtRateTwoTheFirstComesAfterTwoSecondsStillAndLaterOnesFourToEightApart) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "5"}, {"ZIBBET_VR_QUIRKS_RATE", "2"}, {"ZIBBET_VR_QUIRKS_SKIP", "notice"}});
    spreadSquad();
    // The captain whistles until 6 s: nobody stands still before then.
    fakeQuirkWorld().status.whistling = 1;
    anticTimes(1.0, 6.0);
    fakeQuirkWorld().status.whistling = 0;
    const std::vector<double> times = anticTimes(6.0, 40.0);
    ASSERT_GE(times.size(), 3u);
    EXPECT_GE(times[0], 8.0 - 0.02);
    EXPECT_LT(times[0], 8.1);
    for (size_t i = 1; i < times.size(); ++i) {
        // Antics can only begin on a frame, and frames are about 0.011 s apart, so the limits
        // allow 0.02 s of slack on both sides.
        const double gap = times[i] - times[i - 1];
        EXPECT_GE(gap, 4.0 - 0.02) << i;
        // A draw whose three tries all failed waits 1.5 s more.
        EXPECT_LE(gap, 8.0 + 1.5 + 0.02) << i;
    }
}

// In two minutes at rate 4 the evening line may come only once. More than five antics must have
// started, so that the zero counts for looking up and humming come from the setting and not from
// an idle scheduler.
TEST(QuirkAntics, TheEveningLineComesOnceAndWithoutNoticeYouNobodyLooksUpOrHums) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "7"}, {"ZIBBET_VR_QUIRKS_HOUR", "20"}, {"ZIBBET_VR_QUIRKS_RATE", "4"}});
    spreadSquad();
    fakeQuirkWorld().settings.noticeYou = false;
    const std::string out = quirkFramesLogged(1.0, 120.0);
    EXPECT_EQ(quirkCountOf(out, "the evening (20.0 h): your squad grows sleepy"), 1) << out;
    const QuirkAntics& a = bw_quirks_state().antics;
    EXPECT_GT(bw_quirks_state().counters.antics, 5);
    EXPECT_EQ(a.started[kQuirkLookUp], 0);
    EXPECT_EQ(a.started[kQuirkHum], 0);
    // Asked for directly, the hum is refused too, so the setting holds in the antic itself and not
    // just in the scheduler's choice.
    EXPECT_FALSE(bw_quirks_antic_hum(10));
}

TEST(QuirkAntics, TheHourSwitchReadsAnHourOrNone) {
    struct Case {
        const char* text;
        float hour;
    };
    // No hour is told by -1, since 0 is a valid hour, midnight. Unset, empty, unreadable,
    // negative, too large and non-finite texts all give -1, while fractions such as 17.5 are kept.
    const Case cases[] = {{"20", 20.0f},   {"17.5", 17.5f}, {"0", 0.0f},   {nullptr, -1.0f}, {"", -1.0f},
                          {"dusk", -1.0f}, {"-3", -1.0f},   {"25", -1.0f}, {"nan", -1.0f},   {"1e999", -1.0f}};
    for (const Case& c : cases) EXPECT_EQ(bw_quirks_hour_of(c.text), c.hour) << (c.text ? c.text : "(unset)");
}

// Seven minutes of frames. The first solo needs 40 s of standing still and the next ones 180 s
// between them, so there is time for more than one.
TEST(QuirkAntics, NoSoloTambrelBeforeFortySecondsStillNorTwiceWithinThreeMinutes) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "11"}, {"ZIBBET_VR_QUIRKS_SKIP", "notice"}});
    spreadSquad();
    testing::internal::CaptureStdout();
    std::vector<double> solos;
    for (double t = 1.0; t < 420.0; t += 1.0 / 90.0) {
        // Read before the frame, so that a change afterwards means the solo began in this very
        // frame and stillTotal is its value at the start.
        const int before = bw_quirks_state().antics.started[kQuirkSoloTambrel];
        quirkFrame(t);
        if (bw_quirks_state().antics.started[kQuirkSoloTambrel] != before) {
            solos.push_back(t);
            EXPECT_GE(bw_quirks_state().stillTotal, 40.0f);
        }
    }
    testing::internal::GetCapturedStdout();
    // Without at least one solo, neither the stillness check nor the spacing check would have
    // tested anything.
    ASSERT_FALSE(solos.empty());
    for (size_t i = 1; i < solos.size(); ++i) EXPECT_GE(solos[i] - solos[i - 1], 180.0);
}

// The doze is started directly and then given twelve seconds, by which time the record must be at
// stage 2, asleep. The head next comes near in two steps, on either side of the 0.75 m limit.
TEST(QuirkAntics, ASleeperWakesWithAStartWhenTheHeadLeansWithinThreeQuartersOfAMetre) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "3"}, {"ZIBBET_VR_QUIRKS_SKIP", "notice"}});
    addQuirkZibbi(4, 2.0f, 0.0f);
    quirkFramesLogged(1.0, 1.0);
    ASSERT_TRUE(bw_quirks_antic_doze(4));
    const std::string asleep = quirkFramesLogged(2.0, 12.0);
    EXPECT_TRUE(anticHas(asleep, "doze: the blue Zibbet 4 dozes off")) << asleep;
    ASSERT_EQ(bw_quirks_state().records[4].stage, 2);
    // Its face is 1 unit up at 2 m; the head comes to 0.8 m, then 0.7 m.
    QuirkVrFrame& f = fakeQuirkWorld().frame;
    f.headWorld[1] = 1.0f;
    // The face is at z 31.25 and the head now at 18.75, 12.5 units or 0.8 m short of it. With both
    // at height 1 the whole distance lies along z. The second step puts the head at about 20.3,
    // which is 0.7 m.
    f.headWorld[2] = 2.0f * 15.625f - 0.8f * 15.625f;
    std::string out = quirkFramesLogged(14.0, 0.3);
    EXPECT_FALSE(anticHas(out, "wakes with a start")) << out;
    f.headWorld[2] = 2.0f * 15.625f - 0.7f * 15.625f;
    // Marks the end of the sound list, so that only sounds played from here on can count as the
    // startled voice.
    const size_t soundsBefore = fakeQuirkWorld().sounds.size();
    out = quirkFramesLogged(14.3, 0.3);
    EXPECT_EQ(quirkCountOf(out, "a sleeping blue Zibbet 4 wakes with a start: you leaned right in"), 1) << out;
    EXPECT_EQ(bw_quirks_state().records[4].kind, kQuirkNone);
    bool startVoice = false;
    for (size_t i = soundsBefore; i < fakeQuirkWorld().sounds.size(); ++i)
        startVoice = startVoice || fakeQuirkWorld().sounds[i].second == 10305;
    EXPECT_TRUE(startVoice);
}

TEST(QuirkAntics, ThreeFailedTriesRestTheSchedulerForOneAndAHalfSeconds) {
    // Nobody near: every try finds no creature.
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "3"}});
    quirkFramesLogged(1.0, 4.5);
    const QuirkState& st = bw_quirks_state();
    // The next try must lie ahead of the clock but no more than 1.5 s ahead, and the failed tries
    // must not have been counted as antics.
    EXPECT_GT(st.antics.nextTime, st.clock);
    EXPECT_LE(st.antics.nextTime, st.clock + 1.5 + 1e-6);
    EXPECT_EQ(st.counters.antics, 0);
}

TEST(QuirkAntics, AFourthDozeIsRefusedAndASoloWithNobodyNearStillCounts) {
    // Skipping "antics" keeps the scheduler from starting any on its own during the frames, while
    // the direct calls below still work.
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "3"}, {"ZIBBET_VR_QUIRKS_SKIP", "antics,notice"}});
    for (int i = 0; i < 5; ++i) addQuirkZibbi(20 + i, 2.0f + float(i), -60.0f + 30.0f * float(i));
    quirkFramesLogged(1.0, 1.0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(bw_quirks_antic_doze(20 + i)) << i;
    // Creature 23 is not dozing itself; it is refused because 20, 21 and 22 already are, and three
    // is the limit.
    EXPECT_FALSE(bw_quirks_antic_doze(23));
    testing::internal::CaptureStdout();
    // Spectators are optional: with 0 friends watching the solo still returns true and goes to the
    // front of the history.
    EXPECT_TRUE(bw_quirks_antic_solo_tambrel(24));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(anticHas(out, "antic solo Tambrel: a blue Zibbet dances the Tambrel all by itself; 0 friends watch"))
        << out;
    EXPECT_EQ(bw_quirks_state().antics.history[0], kQuirkSoloTambrel);
    EXPECT_FALSE(bw_quirks_antic_doze(-1));
    EXPECT_FALSE(bw_quirks_antic_doze(400));
}

// A sway needs three. Only 1 and 2 are ready, so whatever was begun has to be undone: records
// cleared, moves stopped, no log line and no waiting time charged.
TEST(QuirkAntics, ASwayWithOneReadyNeighbourStartsBothStopsBothAndLogsNothing) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "3"}, {"ZIBBET_VR_QUIRKS_SKIP", "antics,notice"}});
    // Three close together 2 m ahead; the third has just had an antic.
    addQuirkZibbi(1, 2.0f, 0.0f);
    addQuirkZibbi(2, 2.3f, 5.0f);
    addQuirkZibbi(3, 2.3f, -5.0f);
    quirkFramesLogged(1.0, 4.0);
    // A time of 0 has already passed, which makes a creature ready at once, while 1000 lies far
    // beyond the end of this test.
    bw_quirks_state().records[1].nextAnticTime = bw_quirks_state().records[2].nextAnticTime = 0.0;
    bw_quirks_state().records[3].nextAnticTime = 1000.0;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bw_quirks_antic_sway(1));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(anticHas(out, "antic sway")) << out;
    EXPECT_EQ(bw_quirks_state().records[1].kind, kQuirkNone);
    EXPECT_EQ(bw_quirks_state().records[2].kind, kQuirkNone);
    // The record and the animation are separate states. Clearing just the record would leave a
    // creature swaying with no antic to end it.
    EXPECT_EQ(bw_anims_current_move(1), kMoveNone);
    EXPECT_EQ(bw_anims_current_move(2), kMoveNone);
    // Undone, they did not count as having had an antic.
    EXPECT_EQ(bw_quirks_state().records[2].nextAnticTime, 0.0);
}

// The same places as in the test before, but with the third one ready as well, which is just
// enough for the sway to go ahead.
TEST(QuirkAntics, ThreeReadyTogetherSwayTogether) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "3"}, {"ZIBBET_VR_QUIRKS_SKIP", "antics,notice"}});
    addQuirkZibbi(1, 2.0f, 0.0f);
    addQuirkZibbi(2, 2.3f, 5.0f);
    addQuirkZibbi(3, 2.3f, -5.0f);
    quirkFramesLogged(1.0, 4.0);
    for (int c = 1; c <= 3; ++c) bw_quirks_state().records[c].nextAnticTime = 0.0;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(bw_quirks_antic_sway(1));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(anticHas(out, "antic sway: 3 Zibbet sway together")) << out;
}

// The name counts the bower as the first. At 2.0, 2.2, 2.4 and 2.6 m in one line, its two nearest
// are 2 and 3, and the farther of them, 3, is bowed to. Creature 4 is ready but too far down the
// order to be picked.
TEST(QuirkAntics, ABowToAFriendWithThreeReadyPicksTheThirdNearestWhoBowsBack) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "3"}, {"ZIBBET_VR_QUIRKS_SKIP", "notice"}});
    addQuirkZibbi(1, 2.0f, 0.0f);
    addQuirkZibbi(2, 2.2f, 0.0f);
    addQuirkZibbi(3, 2.4f, 0.0f);
    addQuirkZibbi(4, 2.6f, 0.0f);
    quirkFramesLogged(1.0, 2.5);
    for (int c = 2; c <= 4; ++c) bw_quirks_state().records[c].nextAnticTime = 0.0;
    testing::internal::CaptureStdout();
    // The result is kept until the capture is closed. ASSERT_TRUE leaves the test on failure, and
    // a capture still open would break the next one.
    const bool bowed = bw_quirks_antic_bow_to_friend(1);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bowed);
    EXPECT_TRUE(anticHas(out, "antic bow: a blue Zibbet bows to a blue friend")) << out;
    const QuirkState& st = bw_quirks_state();
    // The bower, then its two nearest: the farther of them is the friend.
    EXPECT_EQ(st.records[1].partner, 3);
    EXPECT_EQ(st.records[3].kind, kQuirkBowToFriend);
    // The friend is bound to the bow at once but waits at stage 1. Its answer comes within the
    // next second, logged once and with the bow as its current move.
    EXPECT_EQ(st.records[3].stage, 1);
    out = quirkFramesLogged(3.5, 1.0);
    EXPECT_EQ(quirkCountOf(out, "antic bow: ...and the friend bows back"), 1) << out;
    EXPECT_EQ(bw_anims_current_move(3), kMoveBow);
}
