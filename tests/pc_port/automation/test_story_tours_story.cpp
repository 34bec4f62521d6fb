// The driver's story tours on a made-up game: the day's end from the first
// and a later day, the fourth area's landing with and without its preset,
// the last cave's boss and its twelve blows, and the final ending with and
// without its preset; each wait to its FAIL.
#include <gtest/gtest.h>

#include "pc_port/host/hooks/automation.h"
#include "story_fake.h"

namespace {

using namespace storyfake;

// Frames of the story driver until the tour is done or the time is over;
// each taken press is cleared as the pad hook would.
void frames(FakeStory& g, double seconds) {
    // The loop ends as soon as the tour is done, so the long times passed in are ceilings, and a
    // call made after the end runs no frame.
    for (double t = 0.0; t < seconds - 1e-6 && !tour().done; t += g.dt) {
        g.advance(g.dt);
        storytest_frame();
        // A press left at its full count would look as if the pad had never read it.
        if (press().framesLeft == kPressReads) press().framesLeft = 0;
    }
}

PelletView treasure(FakeStory& g, const char* name) {
    PelletView p;
    // The address only serves as a handle. It differs from the one wemsy() sets, so the two
    // pellets can be told apart.
    p.id = &g.goal;
    p.name = name;
    p.kind = kPelletTreasure;
    p.at = Vec{150.0f, 0.0f, 0.0f};
    return p;
}

// ---- the day's end

void dayendStage(FakeStory& g, int day) {
    g.switches({{"BRIMWATER_STORY_TOUR", "dayend"}});
    g.day = day;
    g.addSquad(3);
    g.pellets = {treasure(g, "coin")};
}

TEST(StoryDayendTour, FromTheFirstAndTheFifthDayToTheNextMorning) {
    struct Case {
        int day;      // the count from 0
        int startDay; // remembered
        const char* doneLine;
    };
    // The tour moves day 0 up to 1 but leaves day 4 alone. The DONE line prints the new count plus
    // one: from 1 the next morning is count 2, day 3; from 4 it is count 5, day 6.
    const Case cases[] = {
        {0, 1,
         "DONE: a day's end with a treasure (s01, NO s21, s02 and the results), and the next morning (day 3) in "
         "play\n"},
        {4, 4,
         "DONE: a day's end with a treasure (s01, NO s21, s02 and the results), and the next morning (day 6) in "
         "play\n"},
    };
    for (const Case& c : cases) {
        FakeStory g;
        dayendStage(g, c.day);
        frames(g, 4.0);
        EXPECT_EQ(g.day, c.startDay);
        EXPECT_EQ(tour().remembered, c.startDay);
        ASSERT_FALSE(g.carries.empty()) << g.all();
        g.ended = "|s10_suck_treasure|";
        frames(g, 2.0);
        EXPECT_EQ(g.count("the treasure is aboard; the clock to sundown"), 1) << g.all();
        frames(g, 2.0);
        // Ten seconds before the end hour at 720 s a turn: 19 - 10 / 30.
        EXPECT_NEAR(g.clockHours, 18.6667f, 0.001f);
        // A turn of 720 s for 24 hours is 30 s an hour, so ten seconds are a third of an hour and
        // 18.6667 prints as 18.67.
        EXPECT_EQ(g.count("the clock to 18.67 h (sundown at 19.00 h); the day's end"), 1) << g.all();
        frames(g, 5.0);
        EXPECT_EQ(tour().phase, 2); // the day goes on until its count moves
        // No s21 scene is put in the list, which is what the DONE line reports as "NO s21".
        g.ended += "s01_dayend|s02_dayend_result|";
        g.day = c.startDay + 1;
        // The new day is noticed even while paused, but play is not. Keeping the pause for 3 s
        // separates the two: the landing line is there and the play line is not yet.
        g.isPaused = true; // the landing's screens
        frames(g, 3.0);
        EXPECT_EQ(g.count("a new day: the next morning's landing"), 1);
        EXPECT_EQ(g.count("the next morning's play"), 0);
        g.isPaused = false;
        frames(g, 2.5);
        EXPECT_EQ(g.count(c.doneLine), 1) << g.all();
        EXPECT_TRUE(tour().done);
    }
}

TEST(StoryDayendTour, EachWaitFailsOnItsTimeOut) {
    struct Case {
        bool pellet, clock, delivered, dayEnds, playBack;
        const char* reason;
    };
    const Case cases[] = {
        {false, true, true, true, true, "dayend step 1: FAIL no treasure to carry on this stage"},
        {true, true, false, true, true, "dayend step 1: FAIL the treasure never reached the ship's beam in 150 s"},
        {true, false, true, true, true, "dayend step 2: FAIL no clock"},
        {true, true, true, false, true,
         "dayend step 2: FAIL the day never ended 150 s (of play) after the clock "
         "jumped"},
        {true, true, true, true, false, "dayend step 3: FAIL no play 150 s into the new day"},
    };
    for (const Case& c : cases) {
        FakeStory g;
        dayendStage(g, 0);
        if (!c.pellet) g.pellets.clear();
        g.timeMgr = c.clock;
        if (c.delivered) g.ended = "|s10_suck_treasure|";
        // The game's answers are given once a second, between short runs of frames, so each change
        // follows something the tour has already done. The 400 s ceiling leaves room for two waits
        // of 150 s in a row.
        for (double t = 0.0; t < 400.0 && !tour().done; t += 1.0) {
            frames(g, 1.0);
            // An hour above 0 is the sign that the tour has moved the clock. Only then may the day
            // end; an earlier change would skip the wait under test.
            if (c.dayEnds && g.clockHours > 0.0f && g.day == 1) g.day = 2;
            // State 7 is not play, and it is written again on each pass, so step 3 waits until its
            // time runs out.
            if (!c.playBack && g.day == 2) g.state = 7;
        }
        EXPECT_EQ(g.count(c.reason), 1) << c.reason << "\n" << g.all();
        EXPECT_EQ(g.count("DONE"), 0);
    }
}

// ---- the fourth area's landing

// The pad hook sees the fourth area open at the area select.
void revealAtTheAreaSelect(FakeStory& g) {
    g.fourthClosed = true;
    g.openCourses.push_back(3);
    // The hook must run while the state is 1, the area select, for the opening to be noticed
    // there. State 3 afterwards puts the game back in play for the frames that follow.
    g.state = 1;
    pc_pad_status pad{};
    storytest_pad_hook(&pad);
    g.state = 3;
}

TEST(StoryLongingTour, TheLandingWithAndWithoutItsPreset) {
    struct Case {
        int preset;
        bool revealed;
        const char* ended;
        int clear;
        const char* line;
    };
    // Preset 0 accepts a landing without the opening and merely leaves it out of the DONE line;
    // preset 2 fails without it. The clear value picks the other captain's name: 0 gives Wemmet, 1
    // the President.
    const Case cases[] = {
        {0, false, "|x01_coursein_last|", 0,
         "DONE: the Longing Heath's first landing (x01_coursein_last played) and play, the captain in control 0 "
         "(the other: Wemmet)\n"},
        {0, true, "|x01_coursein_last|", 1,
         "DONE: the Longing Heath's first landing (x01_coursein_last played), after it opened at the area select, and "
         "play, the captain in control 0 (the other: the President)\n"},
        {2, true, "|x01_coursein_last|", 1,
         "DONE: the Longing Heath's first landing (x01_coursein_last played), after it opened at the area select, and "
         "play, the captain in control 0 (the other: the President)\n"},
        {2, false, "|x01_coursein_last|", 1,
         "FAIL the Longing Heath never opened at the area select (BRIMWATER_STORY_STATE=longing)"},
        {0, false, "|", 0, "FAIL the first landing's scene never played (BRIMWATER_BOOT_DEMOS_OFF=34?)"},
    };
    for (const Case& c : cases) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TOUR", "longing"}});
        g.preset = c.preset;
        g.ended = c.ended;
        g.clear = c.clear;
        if (c.revealed) revealAtTheAreaSelect(g);
        frames(g, 3.0);
        EXPECT_EQ(g.count(c.line), 1) << c.line << "\n" << g.all();
        EXPECT_TRUE(tour().done);
    }
}

TEST(StoryLongingTour, NoPlayFails) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "longing"}});
    // The pause is never lifted, so the tour cannot leave step 0 and its 150 s run out within the
    // 155 s given.
    g.isPaused = true;
    frames(g, 155.0);
    EXPECT_EQ(g.count("longing step 0: FAIL no play 150 s into the Longing Heath"), 1) << g.all();
}

// ---- the last cave's boss and the second captain

EnemyView hoardmite(FakeStory& g) {
    EnemyView e;
    e.id = &g.bagAt;
    e.type = 73;
    // This is less than the 8000 of one blow, but health does not decide the fight here:
    // SlumberHollow removes the boss once the number of blows reaches fatalBlow.
    e.health = 3000.0f;
    e.state = 2;
    return e;
}

PelletView wemsy(FakeStory& g) {
    PelletView p = treasure(g, "wemsy");
    p.id = &g.redOnionAt;
    p.minCarriers = 1;
    return p;
}

// The last floor answering the tour as the game would: the boss falls at
// the blow that kills it, Wemmet's carry rescues him a moment later, the
// geyser's Yes takes the squad up.
struct SlumberHollow {
    FakeStory& g;
    // The defaults play the floor through to DONE. A test changes one of these members to break
    // one link and see which step reports it.
    int fatalBlow = 1;
    bool wemmetAppears = true;
    bool rescues = true;
    bool menuOpens = true;
    bool yesLeaves = true;
    bool playAbove = true;
    double carriedAt = -1.0;
    void run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-6 && !tour().done; t += g.dt) {
            g.advance(g.dt);
            storytest_frame();
            react();
        }
    }
    void react() {
        PressRequest& p = press();
        if (p.framesLeft == kPressReads) {
            if (p.label == "open the menu" && menuOpens) g.isPaused = true;
            if (p.label == "the menu: Yes (A)") {
                g.isPaused = false;
                // With yesLeaves false the menu closes but the captain stays in the cave, which is
                // how the wait after the Yes is made to run out.
                g.cave = !yesLeaves;
                if (!playAbove) g.state = 7;
            }
            p.framesLeft = 0;
        }
        // The check for a living boss makes the fall happen once; otherwise Wemmet's pellet would
        // be put back on every later frame. It also means that a floor without a boss never gets
        // the pellet.
        if (!g.foes.empty() && int(g.damages.size()) >= fatalBlow) {
            g.foes.clear();
            if (wemmetAppears) g.pellets = {wemsy(g)};
        }
        if (!g.carries.empty() && carriedAt < 0.0) carriedAt = clock_seconds();
        // The rescue is bit 0x4 of clear. Setting it with an or keeps the other bits and does no
        // harm when repeated on later frames.
        if (rescues && carriedAt >= 0.0 && clock_seconds() - carriedAt > 4.0) g.clear |= 0x4;
    }
};

// The geyser stands here from the start, although the tour turns to it only after the rescue, so a
// test can remove it in advance.
void slumberHollow(FakeStory& g) {
    g.switches({{"BRIMWATER_STORY_TOUR", "wemmet"}});
    g.cave = true;
    g.floor = 4;
    g.addSquad(4);
    g.foes = {hoardmite(g)};
    g.geysers = {ItemView{reinterpret_cast<Ref>(8), Vec{-80.0f, 0.0f, 0.0f}, false, true, false, ""}};
}

TEST(StoryWemmetTour, TheBossFallsWemmetIsRescuedAndTheSquadLeaves) {
    FakeStory g;
    slumberHollow(g);
    // The three scenes count as over from the start, so the tour need not wait for them. The
    // rescue itself still depends on the bit that react() sets.
    g.ended = "|g36_find_wemmet|g37_get_wemmet|s22_cv_suck_treasure|";
    SlumberHollow floor{g};
    floor.run(200.0);
    EXPECT_EQ(g.count("the blow 1: 8000 damage (its state 2)"), 1) << g.all();
    EXPECT_EQ(g.damages.size(), 1u);
    EXPECT_EQ(g.count("the captain 30 units from Wemmet"), 1);
    EXPECT_EQ(g.count("Wemmet is rescued (STORY_WemmetRescued); the pod's scene played"), 1);
    EXPECT_EQ(g.count("the geyser menu: Yes"), 1);
    EXPECT_EQ(g.count("DONE: the Grand Hoardmite (g36), Wemmet found (g37) and rescued (1), out of the Slumber "
                      "Hollow and play\n"),
              1)
        << g.all();
}

// A fatalBlow of 1000 is out of reach, so the tour has to stop by itself at twelve blows. The
// scene g36 is left out too: its absence is only noted after 25 s, while the living boss is what
// fails the tour.
TEST(StoryWemmetTour, TwelveBlowsAtMostThenTheBossThatLivesFails) {
    FakeStory g;
    slumberHollow(g);
    SlumberHollow floor{g};
    floor.fatalBlow = 1000;
    floor.run(400.0);
    EXPECT_EQ(g.damages.size(), 12u);
    EXPECT_EQ(g.count("the blow 12:"), 1);
    EXPECT_EQ(g.count("the blow 13:"), 0);
    EXPECT_EQ(g.count("no g36_find_wemmet 25 s at the Grand Hoardmite"), 1);
    EXPECT_EQ(g.count("wemmet step 2: FAIL the Grand Hoardmite still alive 60 s after the blow"), 1) << g.all();
}

TEST(StoryWemmetTour, EachMissingPieceFails) {
    struct Case {
        bool boss, pod, geyser, cave, wemmet, rescue;
        const char* reason;
        // These come after reason and default to true, so only the last three rows need to spell
        // them out.
        bool menu = true, leaves = true, play = true;
    };
    const Case cases[] = {
        {true, true, true, false, true, true, "wemmet step 0: FAIL no play on the cave floor 120 s in"},
        {false, true, true, true, true, true,
         "wemmet step 1: FAIL no Grand Hoardmite on this floor (BRIMWATER_FLOOR=99: the Slumber Hollow's last)"},
        {true, true, true, true, false, true,
         "wemmet step 3: FAIL no Wemmet (the \"wemsy\" treasure) after the Grand Hoardmite fell"},
        {true, false, true, true, true, true, "wemmet step 4: FAIL no pod on this floor"},
        {true, true, true, true, true, false, "wemmet step 4: FAIL Wemmet never reached the pod in 180 s"},
        {true, true, false, true, true, true,
         "wemmet step 5: FAIL no geyser on the Slumber Hollow's last floor after the boss"},
        {true, true, true, true, true, true, "wemmet step 5: FAIL the geyser's menu never opened", false},
        {true, true, true, true, true, true, "wemmet step 5: FAIL still in the cave 90 s after the geyser's Yes", true,
         false},
        {true, true, true, true, true, true,
         "wemmet step 6: FAIL not back in play on the surface 150 s after leaving the cave", true, true, false},
    };
    for (const Case& c : cases) {
        FakeStory g;
        slumberHollow(g);
        g.cave = c.cave;
        if (!c.boss) g.foes.clear();
        g.hasOnion = c.pod;
        if (!c.geyser) g.geysers.clear();
        g.ended = "|g36_find_wemmet|g37_get_wemmet|";
        SlumberHollow floor{g};
        floor.wemmetAppears = c.wemmet;
        floor.rescues = c.rescue;
        floor.menuOpens = c.menu;
        floor.yesLeaves = c.leaves;
        floor.playAbove = c.play;
        floor.run(400.0);
        EXPECT_EQ(g.count(c.reason), 1) << c.reason << "\n" << g.all();
    }
}

// ---- the final ending

TEST(StoryEndingTour, WithoutItsPresetEveryTreasureIsMarkedWithItTheHandOffMarks) {
    for (const int preset : {0, 4}) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TOUR", "ending"}});
        g.preset = preset;
        // Only the zero bytes are marked: {0, 6, 0} becomes {6, 6, 6} and {0, 2} becomes {6, 2}.
        // That is two treasures and one item, the 3 that treasureCount and the log line give. With
        // preset 4 the treasure bytes stay as they were.
        g.treasureBytes = {0, 6, 0};
        g.upgradeBytes = {0, 2};
        g.clear = 0x2;
        frames(g, 2.5);
        EXPECT_EQ(g.day, 1);
        if (preset == 0) {
            EXPECT_EQ(g.treasureBytes, (std::vector<std::uint8_t>{6, 6, 6}));
            EXPECT_EQ(g.upgradeBytes, (std::vector<std::uint8_t>{6, 2}));
            // The marks swap the bits: 0x2, set beforehand, is cleared and 0x1 is set.
            EXPECT_EQ(g.clear, 0x1);
            EXPECT_EQ(savedMarks().treasureCount, 3);
            EXPECT_EQ(g.count("day 2; the debt repaid and 3 treasures and items marked collected"), 1) << g.all();
        } else {
            EXPECT_EQ(g.treasureBytes, (std::vector<std::uint8_t>{0, 6, 0}));
            EXPECT_EQ(g.clear, 0x2);
            EXPECT_EQ(g.count("\"all treasures\" after the state's last treasure is aboard"), 1);
        }
    }
}

TEST(StoryEndingTour, TheScreenIsReadOnAndPostGamePlayEnds) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "ending"}});
    g.active = 1;
    frames(g, 2.5);
    g.isPaused = true;
    frames(g, 5.0);
    EXPECT_EQ(g.captures, std::vector<std::string>{"ending_all_treasures"});
    EXPECT_GE(tour().marker, 2);
    g.isPaused = false;
    g.day = 2;
    // With both bits set the DONE line reads "all treasures 1", and day count 2 is printed as day
    // 3.
    g.clear = 0x3;
    frames(g, 3.0);
    EXPECT_EQ(g.count("a new day after the ending: post-game play"), 1);
    EXPECT_EQ(g.count("DONE: the final ending (all treasures 1) and post-game play on day 3, the captain in control "
                      "1\n"),
              1)
        << g.all();
}

TEST(StoryEndingTour, EachWaitFailsOnItsTimeOut) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "ending"}});
    frames(g, 155.0);
    EXPECT_EQ(g.count("ending step 1: FAIL no all-treasures screen 150 s (of play) after the marks"), 1) << g.all();
    FakeStory s;
    s.switches({{"BRIMWATER_STORY_TOUR", "ending"}});
    // The setup has to finish first, so that the 2 written below is a change of day and moves the
    // tour to step 2, whose wait then runs out under the pause.
    frames(s, 2.5);
    s.isPaused = true; // the ending's screens, and never back in play
    s.day = 2;
    frames(s, 155.0);
    EXPECT_EQ(s.count("ending step 2: FAIL no post-game play 150 s into the new day"), 1) << s.all();
}

} // namespace
