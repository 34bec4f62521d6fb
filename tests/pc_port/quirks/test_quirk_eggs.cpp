// The sunset sway and its watch, the treasure watch and the eggs' twinkles
// on the fake world: who sways and where they look, when the sunset comes,
// and when a treasure's party starts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "pc_port/quirks/anims/anims.h"
#include "tests/pc_port/quirks/quirk_frames_logged.h"
#include "tests/pc_port/quirks/quirks_fake_world.h"

using namespace zbtest;

namespace {

template <typename F>
std::string eggCall(F call) {
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

bool eggHas(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The hums played since the sound record held `from` sounds.
int humsSince(size_t from) {
    // The record holds pairs of creature and sound, and the three sounds from 10370 to 10372 are
    // counted as hums. Starting at `from` leaves out what was played before the stretch under
    // test.
    int hums = 0;
    for (size_t i = from; i < fakeQuirkWorld().sounds.size(); ++i) {
        const uint32_t s = fakeQuirkWorld().sounds[i].second;
        hums += s >= 10370 && s <= 10372;
    }
    return hums;
}

} // namespace

TEST(QuirkSunset, TheSwayersFaceTheSunOrTheWayYouLookWhereThereIsNone) {
    struct Case {
        const char* what;
        bool sun;
        pcvr::Vec3 sunAt;
        pcvr::Vec3 point; // where the swayers look (the head at 0 20 0, facing +z)
        const char* facing;
    };
    // The point lies 3000 units from the head along the ground and 200 units above it, whatever
    // the height of the sun: the sun at x 8000 gives x 3000 and y 20 + 200 = 220. A sun half a
    // unit from straight above has no usable direction along the ground, so it counts as none and
    // the way you look, +z, is taken.
    const Case cases[] = {
        {"the sun to the east", true, {8000.0f, 5000.0f, 0.0f}, {3000.0f, 220.0f, 0.0f}, "setting sun"},
        {"a cave: no sun light", false, {0.0f, 0.0f, 0.0f}, {0.0f, 220.0f, 3000.0f}, "way you look (no sun here)"},
        {"the sun straight above", true, {0.5f, 5000.0f, 0.0f}, {0.0f, 220.0f, 3000.0f}, "way you look (no sun here)"},
    };
    for (const Case& c : cases) {
        freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
        fakeQuirkWorld().sunShines = c.sun;
        fakeQuirkWorld().sun = c.sunAt;
        fakeQuirkWorld().day = 4;
        quirkFramesLogged(1.0, 0.3);
        const std::string out = eggCall([] { bw_quirks_egg_sunset("test"); });
        EXPECT_TRUE(eggHas(out, std::string("egg sunset: test; 3 Zibbet sway together facing the ") + c.facing))
            << c.what << "\n"
            << out;
        // The day is noted even when the sway was asked for by hand.
        EXPECT_EQ(bw_quirks_state().sunsetDay, 4) << c.what;
        for (int z = 1; z <= 3; ++z) {
            EXPECT_EQ(bw_anims_current_move(z), kMoveSway) << c.what << " " << z;
            EXPECT_EQ(bw_quirks_state().records[z].kind, kQuirkSunsetSway) << c.what << " " << z;
            const BwAnimSlot* slot = bw_anims_slot_of(z);
            // An assertion and not an expectation, because the slot is read through the pointer in
            // the next line.
            ASSERT_NE(slot, nullptr) << c.what;
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(slot->lookPoint[k], c.point[k], 0.5f) << c.what << " " << k;
        }
    }
}

TEST(QuirkSunset, OneTouchedASecondAgoKeepsStillAndNobodyNearStillPrints) {
    freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
    quirkFramesLogged(1.0, 0.3);
    // The touch is set after the frames and one second before the state's clock, so number 2 is
    // left in peace while the other two sway.
    bw_quirks_state().records[2].lastTouchTime = bw_quirks_state().clock - 1.0;
    std::string out = eggCall([] { bw_quirks_egg_sunset("test"); });
    EXPECT_TRUE(eggHas(out, "egg sunset: test; 2 Zibbet sway together facing the way")) << out;
    EXPECT_EQ(bw_quirks_state().records[2].kind, kQuirkNone);
    freshQuirks();
    quirkFramesLogged(1.0, 0.1);
    out = eggCall([] { bw_quirks_egg_sunset("test"); });
    EXPECT_TRUE(eggHas(out, "egg sunset: test; 0 Zibbet sway together")) << out;
    // The sunset counts even with nobody there to sway, and the count of 1 is this second world's
    // own.
    EXPECT_EQ(bw_quirks_state().counters.sunsets, 1);
}

TEST(QuirkSunset, ThreeOfTheSquadNearAtFiveInTheAfternoonSwayTwoDoNot) {
    struct Case {
        const char* what;
        int squad;
        float hour;
        bool cave;
        int day;
        bool sways;
    };
    // An hour of 16.49 is 16:29, just too early, and 18.0 is already too late. Apart from the
    // first, each row changes a single condition, so a failure names the condition that broke.
    const Case cases[] = {
        {"three at 17:00", 3, 17.0f, false, 2, true},   {"two at 17:00", 2, 17.0f, false, 2, false},
        {"three at 16:29", 3, 16.49f, false, 2, false}, {"three at 18:00", 3, 18.0f, false, 2, false},
        {"three in a cave", 3, 17.0f, true, 2, false},  {"three before the first day", 3, 17.0f, false, 0, false},
    };
    for (const Case& c : cases) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
        for (int i = 0; i < c.squad; ++i) addQuirkZibbi(1 + i, 2.0f + 0.5f * float(i), float(30 * i));
        fakeQuirkWorld().hour = c.hour;
        fakeQuirkWorld().cave = c.cave;
        fakeQuirkWorld().day = c.day;
        // Standing still for three seconds, then two more.
        const std::string out = quirkFramesLogged(1.0, 5.0);
        // Exactly one line in five seconds: the conditions go on holding after the sway has begun
        // and must not start it again.
        EXPECT_EQ(quirkCountOf(out, "egg sunset: the sun is setting ("), c.sways ? 1 : 0) << c.what << "\n" << out;
        if (c.sways) {
            EXPECT_TRUE(eggHas(out,
                               "egg sunset: the sun is setting (17.00 h) and you stand still with your squad; 3 "
                               "Zibbet sway together"))
                << out;
        }
    }
}

TEST(QuirkSunset, SwayersHumInTheSwaysWindowOnly) {
    freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
    quirkFramesLogged(1.0, 0.3);
    eggCall([] { bw_quirks_egg_sunset("test"); });
    // None in the first 0.4 s, a few till 5 s, none after.
    size_t from = fakeQuirkWorld().sounds.size();
    // The sway was asked for at about 1.3, so this stretch ends within the first 0.4 s, before the
    // hums are allowed.
    quirkFramesLogged(1.31, 0.35);
    EXPECT_EQ(humsSince(from), 0);
    // The mark is taken anew before each stretch, so that a hum is counted in the stretch it was
    // played in.
    from = fakeQuirkWorld().sounds.size();
    quirkFramesLogged(1.67, 4.5);
    EXPECT_GE(humsSince(from), 2);
    from = fakeQuirkWorld().sounds.size();
    // Two seconds that start five seconds after the sway was asked for; a hum still due by then
    // must not be played.
    quirkFramesLogged(6.3, 2.0);
    EXPECT_EQ(humsSince(from), 0);
}

TEST(QuirkTreasureWatch, OneMoreTreasureHasItsPartyAfterEightTenthsOfASecond) {
    freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
    fakeQuirkWorld().treasures = 4;
    // The first half second lets the watch learn the count of 4. A count met for the first time is
    // a starting point and gives no party.
    quirkFramesLogged(1.0, 0.5);
    fakeQuirkWorld().treasures = 5;
    // Long enough for the watch to see the rise but not for the 0.8 s to pass, so the announcement
    // is there and the party is not.
    std::string out = quirkFramesLogged(1.5, 0.3);
    EXPECT_TRUE(eggHas(out, "treasure: one more brought home (5) - its party in 0.8 s of live play")) << out;
    EXPECT_FALSE(eggHas(out, "treasure: a treasure brought home")) << out;
    out = quirkFramesLogged(1.8, 1.0);
    EXPECT_TRUE(eggHas(out, "treasure: a treasure brought home (5 brought home so far) - 3 Zibbet near you jig"))
        << out;
    EXPECT_EQ(bw_quirks_state().counters.treasureParties, 1);
}

TEST(QuirkTreasureWatch, TwoInOnePollGiveOnePartyANewStageOrFewerGiveNone) {
    struct Case {
        const char* what;
        int before, after;
        uint32_t stampAfter;
        int parties;
        const char* line;
    };
    // A single rise of two gives one party with the new total of 4. A rise that comes with a new
    // population stamp, or a fall in the count, belongs to another stage or save and merely sets a
    // new starting point.
    const Case cases[] = {
        {"two within one poll", 2, 4, 1, 1, "treasure: a treasure brought home (4 brought home so far)"},
        {"a new stage", 2, 3, 2, 0, nullptr},
        {"fewer (another save)", 5, 3, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
        fakeQuirkWorld().treasures = c.before;
        quirkFramesLogged(1.0, 0.5);
        // The count and the stamp change between two frames, so the next poll sees both together.
        // With the stamp a poll late, the new stage's count would look like a treasure brought
        // home.
        fakeQuirkWorld().treasures = c.after;
        fakeQuirkWorld().populationStamp = c.stampAfter;
        // Two seconds are well over the 0.8 s wait, so a party that does not show up here is not
        // simply late.
        const std::string out = quirkFramesLogged(1.5, 2.0);
        EXPECT_EQ(quirkCountOf(out, "treasure: one more brought home"), c.parties) << c.what << "\n" << out;
        EXPECT_EQ(bw_quirks_state().counters.treasureParties, c.parties) << c.what;
        if (c.line) {
            EXPECT_TRUE(eggHas(out, c.line)) << c.what << "\n" << out;
        }
    }
}

TEST(QuirkTreasureWatch, ThePartyWaitsWhileYouWhistle) {
    freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
    fakeQuirkWorld().treasures = 1;
    quirkFramesLogged(1.0, 0.5);
    fakeQuirkWorld().treasures = 2;
    // The whistle starts together with the new treasure and lasts for two seconds, much longer
    // than the wait for the party.
    fakeQuirkWorld().status.whistling = 1;
    std::string out = quirkFramesLogged(1.5, 2.0);
    EXPECT_FALSE(eggHas(out, "treasure: a treasure brought home")) << out;
    fakeQuirkWorld().status.whistling = 0;
    // Half a second is less than the 0.8 s wait, so the wait has run out during the whistle: the
    // party was held back, not dropped and not timed afresh.
    out = quirkFramesLogged(3.5, 0.5);
    EXPECT_TRUE(eggHas(out, "treasure: a treasure brought home (2 brought home so far)")) << out;
}

TEST(QuirkEggs, TwinklesGoUpWhenTheirTimeComesAndOnlyOnce) {
    freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
    quirkFramesLogged(1.0, 0.3);
    const pcvr::Vec3 centre = {0.0f, 0.0f, 0.0f};
    // Three twinkles are asked for at about 1.3. The first is up within a tenth of a second and
    // the other two follow during the next second.
    bw_quirks_twinkles(centre, 3);
    quirkFramesLogged(1.31, 0.1);
    EXPECT_EQ(fakeQuirkWorld().effectsAt.size(), 1u);
    quirkFramesLogged(1.41, 1.0);
    // An assertion, because the entries are read by index below.
    ASSERT_EQ(fakeQuirkWorld().effectsAt.size(), 3u);
    // Out of a cave: the sparkle, then the glow, in turn.
    EXPECT_EQ(fakeQuirkWorld().effectsAt[0].what, 0);
    EXPECT_EQ(fakeQuirkWorld().effectsAt[1].what, 1);
    // A start below zero marks a slot as free, so a twinkle that has gone up cannot go up a second
    // time.
    for (const QuirkTwinkle& t : bw_quirks_state().twinkles) EXPECT_LT(t.start, 0.0);
}

TEST(QuirkEggs, NothingOfTheEggsWithEasterEggsOffOrSkipped) {
    for (const char* how : {"off", "skip"}) {
        if (std::string(how) == "skip")
            freshQuirks({{"ZIBBET_VR_QUIRKS_SKIP", "eggs"}});
        else
            freshQuirks();
        for (int i = 0; i < 3; ++i) addQuirkZibbi(1 + i, 2.0f + 0.5f * float(i), float(30 * i));
        if (std::string(how) == "off") fakeQuirkWorld().settings.easterEggs = false;
        // Three near ones, 17:00, the second day and four seconds of standing still are all that a
        // sunset needs, so it is the setting or the skip word that keeps it away.
        fakeQuirkWorld().hour = 17.0f;
        fakeQuirkWorld().day = 2;
        const std::string out = quirkFramesLogged(1.0, 4.0);
        EXPECT_FALSE(eggHas(out, "egg sunset")) << how << "\n" << out;
    }
}

TEST(QuirkLuckyCreature, OneOfTheSquadIsChosenGlowsAndIsGoneOnceUntilTheStageChanges) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
    fakeQuirkWorld().day = 2;
    addQuirkZibbi(1, 2.0f, 0.0f, 2, 1); // idle: not chosen while one of the squad is near
    addQuirkZibbi(2, 2.5f, 40.0f, 1, 4);
    std::string out = quirkFramesLogged(1.0, 0.5);
    EXPECT_EQ(quirkCountOf(out, "egg lucky: this stage's lucky Zibbet is a white one (Zibbet 2, day 2)"), 1) << out;
    // The first glow 3 s after, at its leaf's top; then every 5 to 9 s.
    fakeQuirkWorld().effectsAt.clear();
    // The effects were cleared just before, so the count takes in the glows of these twelve
    // seconds alone. Effect 1 is the glow and 0 the sparkle, which is not counted.
    quirkFramesLogged(1.5, 12.0);
    int glows = 0;
    for (const FakeQuirkWorld::PointEvent& e : fakeQuirkWorld().effectsAt) glows += e.what == 1;
    EXPECT_GE(glows, 2);
    EXPECT_LE(glows, 3);
    // Another creature takes its index: gone, said once, and nobody else
    // chosen on this stage.
    for (Game::BwNearbyZibbi& e : fakeQuirkWorld().zibbis)
        if (e.index == 2) e.token = 0x9999u;
    // The index is still 2 but the token is another, and it is the token that says whether this is
    // the same creature. The index alone would hand the luck to a stranger.
    out = quirkFramesLogged(13.5, 3.0);
    EXPECT_EQ(quirkCountOf(out, "egg lucky: the lucky Zibbet is gone (none other until the next day or cave floor)"), 1)
        << out;
    EXPECT_EQ(quirkCountOf(out, "this stage's lucky Zibbet"), 0) << out;
    // A new stage: a new choice.
    fakeQuirkWorld().populationStamp = 2;
    // The new stamp allows a new choice, and the creature that took over index 2 may be chosen
    // like any other: the loss belonged to the old stage.
    out = quirkFramesLogged(16.5, 1.5);
    EXPECT_EQ(quirkCountOf(out, "egg lucky: this stage's lucky Zibbet is a white one (Zibbet 2, day 2)"), 1) << out;
}

TEST(QuirkLuckyCreature, OverjoyedItTwirlsWhileItsWindowLasts) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
    addQuirkZibbi(2, 2.5f, 0.0f, 1, 4);
    quirkFramesLogged(1.0, 0.5);
    // With one creature in the world the choice cannot fall on another. It has to be made before
    // the call below, which is meant for the lucky one.
    ASSERT_EQ(bw_quirks_state().lucky.creature, 2);
    testing::internal::CaptureStdout();
    bw_quirks_lucky_overjoyed(2, "test");
    testing::internal::GetCapturedStdout();
    // The output of the call itself has been thrown away, so the twirl's line must come from the
    // frames after it: the call opens a window and a later frame starts the move.
    const std::string out = quirkFramesLogged(1.5, 0.3);
    EXPECT_TRUE(eggHas(out, "egg lucky: ...and twirls with joy")) << out;
    EXPECT_EQ(bw_anims_current_move(2), kMoveSpin);
    EXPECT_EQ(bw_quirks_state().records[2].kind, kQuirkLuckyTwirl);
}

TEST(QuirkFaceInFlower, ASecondInAFlowerSneezesOnceAMinuteAMomentOutStartsAgain) {
    struct Case {
        const char* what;
        float ahead; // metres from the head to the blossom
        double seconds;
        int sneezes;
    };
    // A sneeze takes one unbroken second, and the next has to wait a minute. In 50 s there is one
    // at about 1 s; in 70 s there is room for a second one after about 61 s.
    const Case cases[] = {
        {"in it for 1.5 s", 0.2f, 1.5, 1}, {"in it for 0.8 s", 0.2f, 0.8, 0}, {"in it for 50 s", 0.2f, 50.0, 1},
        {"in it for 70 s", 0.2f, 70.0, 2}, {"0.4 m from it", 0.4f, 2.0, 0},
    };
    for (const Case& c : cases) {
        freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
        FakeQuirkWorld& w = fakeQuirkWorld();
        w.flowerKind = 3;
        // The flower is given as two points in world units, one at the height of the head and one
        // at height 0 below it. At 15.625 units to the metre 0.2 m is 3.125 units, near enough,
        // and 0.4 m is 6.25, too far.
        const float blossom[6] = {0.0f, 20.0f, c.ahead * 15.625f, 0.0f, 0.0f, c.ahead * 15.625f};
        for (int i = 0; i < 6; ++i) w.flower[i] = blossom[i];
        const std::string out = quirkFramesLogged(1.0, c.seconds);
        EXPECT_EQ(quirkCountOf(out, "egg sneeze: your face in a flower for a second in a Margaret - achoo!"), c.sneezes)
            << c.what << "\n"
            << out;
    }
}

TEST(QuirkFaceInFlower, LeavingTheFlowerForAMomentStartsTheSecondAgain) {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
    FakeQuirkWorld& w = fakeQuirkWorld();
    w.flowerKind = 1;
    const float blossom[6] = {0.0f, 20.0f, 3.0f, 0.0f, 0.0f, 3.0f};
    for (int i = 0; i < 6; ++i) w.flower[i] = blossom[i];
    std::string out = quirkFramesLogged(1.0, 0.7);
    // Kind 0 means no flower. The points stay as they are, so the kind alone takes the face out of
    // the flower.
    w.flowerKind = 0;
    out += quirkFramesLogged(1.7, 0.4);
    w.flowerKind = 1;
    out += quirkFramesLogged(2.1, 0.8);
    // In the flower for 0.7 and 0.8 s makes 1.5 s in all, but neither stretch is a whole second.
    // Adding them up would give a sneeze here.
    EXPECT_EQ(quirkCountOf(out, "egg sneeze:"), 0) << out;
    // This goes on from 2.9 without a gap, so the second stretch grows from 0.8 to 1.2 s and
    // passes the second.
    out = quirkFramesLogged(2.9, 0.4);
    EXPECT_EQ(quirkCountOf(out, "egg sneeze: your face in a flower for a second in a Dandelion"), 1) << out;
}

namespace {

// Whistled notes (semitone numbers, 0 a pause) of the given lengths from
// `from`, a report each frame at 90 Hz; what the frames printed.
std::string whistleNotes(double from, std::initializer_list<std::pair<float, double>> notes) {
    testing::internal::CaptureStdout();
    double t = from;
    for (const auto& [note, seconds] : notes) {
        // Semitone 69 is 440 Hz and twelve semitones double it, so 60 gives 440 * 2^(-9/12) =
        // 261.6 Hz. A pause is reported as 0 Hz, not left out: the ear gets a report on each
        // frame.
        const float hz = note > 0.0f ? 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f) : 0.0f;
        // The time runs on from note to note, and the end is worked out from where the last note
        // stopped, so there is no gap between them.
        for (const double end = t + seconds; t < end - 1e-9; t += 1.0 / 90.0) {
            // The report comes before its frame, so the frame already works with the pitch of its
            // own moment.
            bw_quirks_hear_whistle(hz);
            quirkFrame(t);
        }
    }
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(QuirkTuneEar, DoMiSolMiIsHeardAndDancedOnceTheWhistleEndsOtherTunesAreNot) {
    struct Case {
        const char* what;
        float last;   // the fourth note
        double pause; // between the notes
        bool heard;
    };
    // The notes 60, 64, 67 and 64 lie 4, 7 and 4 semitones above the first. Ending on 69 gives 9
    // in the last place, another tune, and in the third row the notes are right but the pauses are
    // too long to hold them together.
    const Case cases[] = {
        {"C-E-G-E", 64.0f, 0.2, true},
        {"C-E-G-A", 69.0f, 0.2, false},
        {"C-E-G-E with a pause of a second", 64.0f, 1.0, false},
    };
    for (const Case& c : cases) {
        freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
        quirkFramesLogged(1.0, 0.3);
        std::string out = whistleNotes(1.3, {{60.0f, 0.4},
                                             {0.0f, c.pause},
                                             {64.0f, 0.4},
                                             {0.0f, c.pause},
                                             {67.0f, 0.4},
                                             {0.0f, c.pause},
                                             {c.last, 0.4},
                                             {0.0f, 0.2}});
        // The tune is logged as soon as it is heard, while the dance waits. The 0.2 s of silence
        // at the end is shorter than the third of a second that ends a whistle.
        EXPECT_EQ(quirkCountOf(out, "egg tune heard: do-mi-sol-mi, +4.0 / +7.0 / +4.0 semitones from 262 Hz in "),
                  c.heard ? 1 : 0)
            << c.what << "\n"
            << out;
        // The dance only once the whistle has ended a third of a second.
        EXPECT_EQ(quirkCountOf(out, "egg tune: do-mi-sol-mi;"), 0) << c.what;
        // Half a second of 0 Hz reports is enough to end the whistle, and then the dance may
        // start.
        out = whistleNotes(4.5, {{0.0f, 0.5}});
        EXPECT_EQ(quirkCountOf(out, "egg tune: do-mi-sol-mi; the squad dances (3 Zibbet)"), c.heard ? 1 : 0)
            << c.what << "\n"
            << out;
    }
}

TEST(QuirkTuneEar, ASecondTuneWithinFifteenSecondsOfTheDanceIsOnlyLogged) {
    freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
    quirkFramesLogged(1.0, 0.3);
    // The last pause is 0.8 s, long enough for the whistle to end within the call, so the dance
    // falls into the same output as the tune.
    const std::initializer_list<std::pair<float, double>> tune = {{60.0f, 0.4}, {0.0f, 0.2}, {64.0f, 0.4}, {0.0f, 0.2},
                                                                  {67.0f, 0.4}, {0.0f, 0.2}, {64.0f, 0.4}, {0.0f, 0.8}};
    std::string out = whistleNotes(1.3, tune);
    EXPECT_EQ(quirkCountOf(out, "egg tune: do-mi-sol-mi; the squad dances"), 1) << out;
    // The first tune is over by 4.3 and this one by 9.0, still well within the fifteen seconds. It
    // is logged as heard again and resting, and nobody dances.
    out = whistleNotes(6.0, tune);
    EXPECT_EQ(quirkCountOf(out, "egg tune heard again (do-mi-sol-mi, "), 1) << out;
    EXPECT_TRUE(out.find(" - resting, ") != std::string::npos) << out;
    EXPECT_EQ(quirkCountOf(out, "egg tune: do-mi-sol-mi;"), 0) << out;
}

namespace {

// A Zibbi a metre ahead whose leaf stands from 6 to 10 units above its head
// point (3 units up), well above the head the petting looks at.
void leafAhead() {
    freshQuirks({{"ZIBBET_VR_QUIRKS_SEED", "8"}, {"ZIBBET_VR_QUIRKS_LOG", "1"}});
    Game::BwNearbyZibbi& z = addQuirkZibbi(1, 1.0f, 0.0f);
    // Both ends of the leaf take x and z from the head, so it stands straight up and the palm can
    // meet it at the creature's own place.
    const float leafJoint[3] = {z.head[0], 9.0f, z.head[2]}, leafTip[3] = {z.head[0], 13.0f, z.head[2]};
    std::memcpy(z.leafJoint, leafJoint, sizeof leafJoint);
    std::memcpy(z.leafTip, leafTip, sizeof leafTip);
}

// The right hand open, its palm at the world point (the room 1:15.625 the
// world), moving at `speed` m/s along +z, its fingers pointing +z.
void rightHandAt(float x, float y, float z, float speed) {
    // Index 1 is the right hand. The world and the room position are set together, since a hand
    // that moved in one of them alone would not be a possible pose.
    QuirkVrHand& h = fakeQuirkWorld().frame.hands[1];
    h.tracked = true;
    h.palmWorld = {x, y, z};
    h.fingertipOpenWorld = {x, y, z + 1.25f};
    // Dividing by 15.625 turns world units into metres: the palm at z 15.625 is one metre ahead in
    // the room.
    h.roomPosition = {x / 15.625f, y / 15.625f, z / 15.625f};
    h.velocity[0] = h.velocity[1] = 0.0f;
    h.velocity[2] = speed;
}

// One tap: the palm onto the leaf's middle for a fifth of a second, then
// 2 m/s out of it by 0.12 m, from t.
std::string tapLeaf(double t, float speed) {
    // The creature is one metre ahead, so z is 15.625, and height 11 is halfway between the leaf's
    // joint at 9 and its tip at 13.
    const float x = 0.0f, z = 15.625f;
    rightHandAt(x, 11.0f, z - 5.0f, speed);
    std::string out = quirkFramesLogged(t, 0.1);
    rightHandAt(x, 11.0f, z, speed);
    out += quirkFramesLogged(t + 0.1, 0.2);
    // 1.9 units to the side are 1.9 / 15.625 = 0.12 m, just out of the leaf. The hand comes from
    // outside and leaves again, so that one tap is one touch.
    rightHandAt(x + 1.9f, 11.0f, z, speed);
    out += quirkFramesLogged(t + 0.3, 0.1);
    // Far away and at rest for 0.3 s, so the next tap starts from a hand that is clear of the
    // leaf.
    rightHandAt(x + 8.0f, 11.0f, z - 8.0f, 0.0f);
    out += quirkFramesLogged(t + 0.4, 0.3);
    return out;
}

} // namespace

TEST(QuirkLeafTaps, ThreeQuickTapsSpinTheCreatureTapsAtThreeMetresASecondDoNot) {
    struct Case {
        const char* what;
        float speed;
        double apart;
        int taps;
        bool spins;
    };
    // `apart` runs from the start of one tap to the start of the next, and a tap takes 0.7 s, so
    // 0.8 leaves a tenth between them. At 3 m/s the path is the same and no tap counts, so the
    // speed decides.
    const Case cases[] = {
        {"three quick taps", 1.0f, 0.8, 3, true},
        {"three taps 1.4 s apart", 1.0f, 1.4, 3, true},
        {"three taps 1.5 s apart", 1.0f, 1.5, 3, true},
        {"at 3 m/s", 3.0f, 0.8, 0, false},
    };
    for (const Case& c : cases) {
        leafAhead();
        quirkFramesLogged(1.0, 0.5);
        std::string out;
        for (int i = 0; i < 3; ++i) out += tapLeaf(1.5 + c.apart * i, c.speed);
        // The counter is checked besides the spin, to tell taps that were not felt from taps that
        // were felt but did not add up to three.
        EXPECT_EQ(bw_quirks_state().counters.leafTaps, c.taps) << c.what << "\n" << out;
        EXPECT_EQ(quirkCountOf(out, "egg leaf: three taps on its leaf - the blue Zibbet 1 spins"), c.spins ? 1 : 0)
            << c.what << "\n"
            << out;
    }
}

namespace {

// One step on the right hand's pad: touched at (x, y) for two frames, then
// let go; or, flicked, the stick pushed there for `held` seconds and back.
std::string padStep(double& t, float x, float y) {
    QuirkVrHand& h = fakeQuirkWorld().frame.hands[1];
    h.stick[0] = x, h.stick[1] = y;
    // The touch alone makes the step: it is let go after two frames, about 22 ms, with the stick
    // values back at zero in the same moment.
    h.padTouched = true;
    std::string out = quirkFramesLogged(t, 2.0 / 90.0);
    h.stick[0] = h.stick[1] = 0.0f;
    h.padTouched = false;
    out += quirkFramesLogged(t + 2.0 / 90.0, 0.2);
    // The frames above cover about 0.22 s and the time moves on by 0.25, so the next step starts
    // after the last frame and the clock does not run back.
    t += 0.25;
    return out;
}

std::string stickFlick(double& t, float x, float y, double held) {
    QuirkVrHand& h = fakeQuirkWorld().frame.hands[1];
    // The pad's touch flag is left alone here, so the movement has to be recognised by the stick
    // going out and coming back.
    h.stick[0] = x, h.stick[1] = y;
    std::string out = quirkFramesLogged(t, held);
    h.stick[0] = h.stick[1] = 0.0f;
    out += quirkFramesLogged(t + held, 0.15);
    // Moves past the held time and the 0.15 s of rest, with a little over, so the next flick
    // starts later than the last frame.
    t += held + 0.2;
    return out;
}

// Each pair is x and y: +0.9 in y is up and -0.9 in x is left, which makes up, up, down, down,
// left, right, left, right. At 0.9 the stick is close to its edge.
constexpr float kCodeSteps[8][2] = {{0, 0.9f},  {0, 0.9f}, {0, -0.9f}, {0, -0.9f},
                                    {-0.9f, 0}, {0.9f, 0}, {-0.9f, 0}, {0.9f, 0}};

} // namespace

TEST(QuirkStickCode, TheCodeByPadTouchesOrQuickFlicksDancesASlowPushDoesNot) {
    struct Case {
        const char* what;
        bool pad;
        double held;
        bool entered;
    };
    // The flicks and the slow pushes go through the same eight directions in the same order; the
    // time held, 0.15 or 0.7 s, is the difference. Ordinary walking with the stick must not enter
    // the code.
    const Case cases[] = {
        {"touches of the pad", true, 0.0, true},
        {"quick flicks of the stick", false, 0.15, true},
        {"pushes held 0.7 s", false, 0.7, false},
    };
    for (const Case& c : cases) {
        freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
        quirkFramesLogged(1.0, 0.3);
        double t = 1.3;
        std::string out;
        for (const auto& step : kCodeSteps)
            out += c.pad ? padStep(t, step[0], step[1]) : stickFlick(t, step[0], step[1], c.held);
        // The frames after the last step give the code time to be taken and the dance to start;
        // both lines are looked for in the one output.
        out += quirkFramesLogged(t, 0.6);
        EXPECT_EQ(quirkCountOf(out, "egg code: up up down down left right left right in "), c.entered ? 1 : 0)
            << c.what << "\n"
            << out;
        EXPECT_EQ(quirkCountOf(out, "egg code: up up down down left right left right; 3 Zibbet dance"),
                  c.entered ? 1 : 0)
            << c.what << "\n"
            << out;
    }
}

TEST(QuirkStickCode, ASecondCodeWithinThirtySecondsRestsAndAnOpenMenuHearsNothing) {
    freshQuirksWithThreeAhead({{"ZIBBET_VR_QUIRKS_SEED", "8"}});
    quirkFramesLogged(1.0, 0.3);
    double t = 1.3;
    std::string out;
    for (const auto& step : kCodeSteps) out += padStep(t, step[0], step[1]);
    out += quirkFramesLogged(t, 0.6);
    // More than the 0.6 s of frames just run, so the clock goes on forward. Eight steps take 2 s:
    // the first code ends at 3.3 and the second at 6.3, far inside the thirty seconds.
    t += 1.0;
    for (const auto& step : kCodeSteps) out += padStep(t, step[0], step[1]);
    EXPECT_EQ(quirkCountOf(out, "egg code: up up down down left right left right again - resting, "), 1) << out;
    fakeQuirkWorld().menuOpen = true;
    // The number is taken after the menu opens and before the steps. The code was resting anyway,
    // so a missing dance would prove nothing; the count of steps shows whether they were heard.
    const int steps = bw_quirks_state().counters.codeSteps;
    for (const auto& step : kCodeSteps) padStep(t, step[0], step[1]);
    EXPECT_EQ(bw_quirks_state().counters.codeSteps, steps);
}
