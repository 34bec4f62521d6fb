// The story autopilot's frame on a made-up game: the day-1 autopilot's
// switch and places, the switch lab, the camera watch, the music log, the
// hand-off, the tours with their closing, and the supply and near checks.
#include <gtest/gtest.h>

#include "story_fake.h"

namespace {

using namespace storyfake;

// Frames of `dt` for `seconds`, the fake clock running along.
void frames(FakeStory& g, double seconds) {
    // The margin of 1e-6 keeps rounding in the summed steps from adding a frame at the end. The
    // clock moves first, so each frame already sees its own time.
    for (double t = 0.0; t < seconds - 1e-6; t += g.dt) {
        g.advance(g.dt);
        storytest_frame();
    }
}

// Each row gets a fresh game and three seconds of frames, so an announcement repeated every frame
// would fail the count of one just as a missing one would.
TEST(StoryDriver, TheDayOneAutopilotAnnouncesItselfOnlyWhenOnAndInTheFirstArea) {
    struct Case {
        const char* test;
        bool cave;
        int course;
        int announcements;
    };
    const Case cases[] = {{"1", false, 0, 1}, {"0", false, 0, 0}, {"", false, 0, 0},
                          {"1", true, 0, 0},  {"1", false, 2, 0}, {"yes", false, 0, 1}};
    for (const Case& c : cases) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TEST", c.test}, {"BRIMWATER_STORY_TEST_SKIP", "0"}});
        g.cave = c.cave;
        g.courseIdx = c.course;
        frames(g, 3.0);
        EXPECT_EQ(g.count("[story test] day-1 autopilot on (every cutscene skipped with Start; the switch by the "
                          "game's Y)\n"),
                  c.announcements)
            << c.test << " " << c.cave << " " << c.course;
        // Nothing ran: no step was chosen and nothing moved.
        if (c.announcements == 0) {
            // A missing announcement alone would not prove the autopilot idle, so the rows that
            // expect none also check that no step was logged and no captain was moved.
            EXPECT_EQ(g.count("now ("), 0);
            EXPECT_TRUE(g.moves.empty());
        }
    }
}

TEST(StoryDriver, TheStepFollowsTheDemoFlags) {
    struct Case {
        std::vector<int> flags;
        int active;
        int day;
        const char* line;
    };
    // The flags alone do not decide the step. {35, 37} means the switch while captain 0 is in
    // control and the red Onion once captain 1 is. Days count from 0 in the game and from 1 in the
    // log, so day 1 in the last row prints as "day 2".
    const Case cases[] = {
        {{}, 0, 0, "meet the red Zibbet: now (Kestor in control, day 1)"},
        {{35}, 0, 0, "the first Dwarf Spottle: now (Kestor in control, day 1)"},
        {{35, 37}, 0, 0, "switch to Wemmet: now (Kestor in control, day 1)"},
        {{35, 37}, 1, 0, "Wemmet at the red Onion: now (Wemmet in control, day 1)"},
        {{35, 37, 36}, 1, 0, "the paper bag: now (Wemmet in control, day 1)"},
        {{35, 37, 36, 39}, 1, 0, "the first treasure: now (Wemmet in control, day 1)"},
        {{35, 37, 36, 39}, 0, 1, "done: now (Kestor in control, day 2)"},
    };
    for (const Case& c : cases) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TEST", "1"}});
        g.demoFlags = c.flags;
        g.active = c.active;
        g.day = c.day;
        // Two seconds is longer than the wait in play before the first step, which falls between
        // 1.4 and 1.6 s, and the count of one shows that a step is told once and not every frame.
        frames(g, 2.0);
        EXPECT_EQ(g.count(c.line), 1) << c.line << "\n" << g.all();
    }
}

TEST(StoryDriver, ThePlayClockWaitsForPlayBeforeTheFirstStep) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TEST", "1"}});
    g.movie = 5; // a cutscene holds play
    // Five seconds would be far more than enough if the cutscene counted as play.
    frames(g, 5.0);
    EXPECT_EQ(g.count("now ("), 0);
    g.movie = 0;
    // The two short runs bracket the wait: 1.4 s of play is too little, and 1.6 s is enough.
    // Changing the wait in the driver means moving both numbers.
    frames(g, 1.4);
    EXPECT_EQ(g.count("now ("), 0);
    frames(g, 0.2);
    EXPECT_EQ(g.count("now ("), 1);
}

// The captain the switch hands control to waits out the same time in play
// before his first step: his own cutscene starts a frame or two after the
// switch, and his step is told after it.
TEST(StoryDriver, ANewCaptainInControlWaitsForPlayAgain) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TEST", "1"}});
    g.demoFlags = {35, 37};
    frames(g, 2.0);
    ASSERT_EQ(g.count("switch to Wemmet: now"), 1) << g.all();
    // The test hands over control itself. Kestor's 2.0 s of play must not count for Wemmet, or his
    // step would show at once instead of between 1.4 and 1.6 s after the change.
    g.active = 1;
    frames(g, 1.4);
    EXPECT_EQ(g.count("Wemmet at the red Onion: now"), 0) << g.all();
    frames(g, 0.2);
    EXPECT_EQ(g.count("Wemmet at the red Onion: now (Wemmet in control, day 1)"), 1) << g.all();
}

TEST(StoryDriver, TheSwitchStepPressesYAndAgainEightSecondsLater) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TEST", "1"}});
    g.demoFlags = {35, 37};
    // The step is told after about 1.5 s and the first press must follow within these 3.5 s.
    frames(g, 3.5);
    EXPECT_EQ(g.count("switch to Wemmet: Kestor presses the game's Y (what the VR B tap sends)"), 1);
    EXPECT_EQ(press().label, "the captain switch");
    // Together with the 3.5 s before, this reaches 12 s: room for the one retry 8 s after the
    // first press, but not for a second retry.
    frames(g, 8.5);
    EXPECT_EQ(g.count("still not switched 8 s later: pressing Y again"), 1);
    EXPECT_EQ(g.count("presses the game's Y"), 2);
    // From here the step leaves the press to someone else. Ten more seconds is longer than the
    // retry time, so an autopilot that still pressed by itself would raise the count above 2.
    g.switches({{"BRIMWATER_STORY_TEST", "1"}, {"BRIMWATER_STORY_TEST_B", "1"}});
    frames(g, 10.0);
    EXPECT_EQ(g.count("waiting for the test script's B tap"), 1);
    EXPECT_EQ(g.count("presses the game's Y"), 2);
}

TEST(StoryDriver, TheRedOnionStepPlacesWemmetOrGivesUp) {
    // Both endings of the step are run. With an Onion the captain is placed, but no cutscene ever
    // plays in this game, so the 4 s limit is reached as well; without one the step stops before
    // any placement.
    for (const bool onion : {true, false}) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TEST", "1"}});
        g.demoFlags = {35, 37};
        g.active = 1;
        g.redOnion = onion;
        // Eight seconds has to hold the wait in play, the placement and the 4 s at the Onion.
        frames(g, 8.0);
        EXPECT_EQ(g.count("Wemmet stands 100 units from (500 0 0)"), onion ? 1 : 0);
        EXPECT_EQ(g.count("no x03_find_red_onyon 4 s at the Onion (the camera's captain change over; the first "
                          "Wemmet scene NOT played)"),
                  onion ? 1 : 0);
        EXPECT_EQ(g.count("no red Onion on this stage"), onion ? 0 : 1);
    }
}

TEST(StoryLab, MashPressesYFiveTimesThenWatchesTo25Seconds) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_SWITCH", "mash"}});
    // The presses lie only 0.15 to 0.25 s apart, so the frames are made 10 ms long to time them
    // within the 0.05 s tolerance.
    g.dt = 0.01f;
    std::vector<float> yAt;
    // 3500 frames of 10 ms are 35 s, well past the 25 s at which the watch ends, so watch lines
    // that went on too long would be counted too.
    for (int i = 0; i < 100 * 35; ++i) {
        g.advance(g.dt);
        storytest_frame();
        // A full framesLeft marks a press that nothing has read yet. Zeroing it plays the part of
        // the pad, so the same press is not recorded again in the next frame.
        if (press().framesLeft == kPressReads && press().buttons == kPadY) {
            yAt.push_back(storytest_lab_clock());
            press().framesLeft = 0; // the pad hook took it
        }
    }
    ASSERT_EQ(yAt.size(), 5u);
    const float expected[] = {0.0f, 0.15f, 0.40f, 0.65f, 0.90f};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(yAt[i], expected[i], 0.05f) << i; // a frame late at most at each step
    EXPECT_EQ(g.count("[story lab] case mash starts"), 1);
    EXPECT_EQ(g.count(" s before: in control Kestor (state 0, health 100), the other Wemmet (state 10, health 100); "
                      "camera change none; no cutscene"),
              1);
    // Once a second from 0.9 s until the lab clock passes 25 s.
    EXPECT_EQ(g.count(" s watch: "), 25);
}

TEST(StoryLab, KoWithoutACaptainOnlyLogs) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_SWITCH", "ko"}});
    // With -1 nobody is in control, so the case has no one to hit: it must still log the state and
    // go on watching, without a hurt or a press.
    g.active = -1;
    frames(g, 6.0);
    EXPECT_TRUE(g.hurts.empty());
    EXPECT_EQ(press().framesLeft, 0);
    EXPECT_EQ(g.count("before: in control nobody (state -1, health 0), the other ? (state -1, health 0)"), 1);
    EXPECT_GE(g.count(" s watch: "), 1);
    // The second game keeps its default captain and shows that the hit does land when there is
    // one. 110 is above the 100 health the lab logs for him, and it is dealt once in five seconds.
    FakeStory k;
    k.switches({{"BRIMWATER_STORY_SWITCH", "ko"}});
    frames(k, 5.0);
    ASSERT_EQ(k.hurts.size(), 1u);
    EXPECT_FLOAT_EQ(k.hurts[0].second, 110.0f);
    EXPECT_EQ(k.count("a lethal hit on the captain in control"), 1);
}

TEST(StoryCameraWatch, OnlyAChangeOverThreeSecondsOfPlayIsReported) {
    // The two times lie on either side of the 3 s limit. A change of 2.5 s must pass without a
    // word, both while it is pending and when it ends.
    for (const double pending : {2.5, 4.0}) {
        FakeStory g;
        g.changing = true;
        frames(g, pending);
        g.changing = false;
        // The watch notices the end only when a frame runs after the change is over. The time it
        // then reports is the whole 4.0 s, not the second since the warning.
        frames(g, 0.1);
        const bool long_ = pending > 3.0;
        EXPECT_EQ(g.count("[story] WARNING: the camera's captain change has been pending 3.0 s in play (Kestor's "
                          "camera -1, Wemmet's -1, the end-of-change call waiting)"),
                  long_ ? 1 : 0);
        EXPECT_EQ(g.count("[story] the camera's captain change ended after 4.0 s of play"), long_ ? 1 : 0);
    }
}

TEST(StoryMusic, ALineOnlyWhenTheListChanges) {
    FakeStory g;
    frames(g, 0.1);
    EXPECT_TRUE(g.lines.empty()); // no sound scene
    g.hasScene = true;
    frames(g, 0.5);
    // Five entries go in and three come out. Kind 5 is left out and so is the entry whose third
    // field is false; kind 1 is written as a stream, with "silent" taken from the fourth field.
    g.music = {MusicSeq{0, "bgm_day", true, false}, MusicSeq{5, "se", true, false}, MusicSeq{1, "s", true, true},
               MusicSeq{0, "", true, false}, MusicSeq{0, "off", false, false}};
    frames(g, 0.5);
    // Two lines for a full second of frames: one when the scene appears with no music, one when
    // the list fills. The frames in between, with nothing changed, add none.
    EXPECT_EQ(g.lines.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the line and leaves the changing time after "t=" unchecked.
    EXPECT_EQ(g.lines[0].rfind("[story] music: none (was ?; t=", 0), 0u) << g.lines[0];
    EXPECT_EQ(g.lines[1].rfind("[story] music: bgm_day, a stream (silent), ? (was none; t=", 0), 0u) << g.lines[1];
}

TEST(StoryHandOff, TheDebtPresetSendsATreasureAndReadsOfZeroWithoutTheRecord) {
    FakeStory g;
    g.preset = 1;
    g.applied = true;
    g.purse = 9999;
    g.addSquad(12);
    PelletView p;
    p.id = &g;
    p.name = "gold";
    p.kind = kPelletTreasure;
    p.minCarriers = 2;
    p.at = Vec{0.0f, 0.0f, 500.0f};
    g.pellets = {p};
    frames(g, 4.0);
    EXPECT_EQ(g.count("debt: 9999 Brasks of 0 - gold's beam-up pays the debt"), 1) << g.all();
    // The treasure needs 2 carriers and gets 4, two more than its minimum, although the squad has
    // 12.
    EXPECT_EQ(g.carries.size(), 4u);
    // Ten more seconds with the same preset and the treasure still in the field must not start the
    // hand-off again.
    frames(g, 10.0);
    EXPECT_EQ(g.count("Brasks of"), 1);
}

TEST(StoryHandOff, TheEndingLendsMarksOfAllButTheChosenOne) {
    FakeStory g;
    g.preset = 4;
    g.applied = true;
    g.addSquad(12);
    // Treasure 1 already has a mark of its own, and crown is treasure 2. So only treasure 0 and
    // the single upgrade are lent a 6, which gives the 2 in the log; the existing 2 is not
    // overwritten.
    g.treasureBytes = {0, 2, 0};
    g.upgradeBytes = {0};
    PelletView p;
    p.id = &g;
    p.name = "crown";
    p.kind = kPelletTreasure;
    p.configIndex = 2;
    g.pellets = {p};
    frames(g, 4.0);
    EXPECT_EQ(g.treasureBytes, (std::vector<std::uint8_t>{6, 2, 0}));
    EXPECT_EQ(g.upgradeBytes, (std::vector<std::uint8_t>{6}));
    EXPECT_EQ(g.count("ending: 2 treasures and upgrades marked collected (the test's marks), all but crown"), 1);
    // The bytes from before the lending are kept aside with their count, so that they can be put
    // back later. Treasure 1 is checked because its value is not zero, which a copy never made
    // would show.
    EXPECT_EQ(savedMarks().treasureCount, 3);
    EXPECT_EQ(savedMarks().treasures[1], 2);
}

TEST(StoryTours, AnUnknownTourEndsAndTheQuitComesThreeSecondsLater) {
    struct Case {
        const char* quit; // null: unset
        int quits;
    };
    for (const Case c : {Case{nullptr, 0}, Case{"", 1}, Case{"1", 1}}) {
        FakeStory g;
        std::vector<std::pair<const char*, const char*>> env = {{"BRIMWATER_STORY_TOUR", "nowhere"}};
        if (c.quit) env.emplace_back("BRIMWATER_STORY_TOUR_QUIT", c.quit);
        g.switches(env);
        // The unknown name has to be found out within the first tenth of a second, because the
        // time to the quit starts at the end of the tour.
        frames(g, 0.1);
        EXPECT_EQ(g.count("nowhere step 0: on (cutscenes watched)"), 1);
        EXPECT_EQ(g.count("nowhere step 0: unknown tour (cave1, dayend, debt, longing, wemmet, ending, zukan, "
                          "firsts, upgrade; challenge and battle run in the pad hook)"),
                  1);
        EXPECT_TRUE(tour().done);
        // This brings the total to 2.9 s, just short of the three seconds. The next five go well
        // past them and also show that the quit is asked for once, not in every later frame.
        frames(g, 2.8);
        EXPECT_EQ(g.quits, 0);
        frames(g, 5.0);
        EXPECT_EQ(g.quits, c.quits);
        EXPECT_EQ(g.count("[story tour] the game closes (BRIMWATER_STORY_TOUR_QUIT)"), c.quits);
    }
}

TEST(StoryNextMorning, ReportedOnceAfterTheDaysResultsInPlay) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TEST", "1"}, {"BRIMWATER_STORY_TEST_NEXTDAY", "1"}});
    g.day = 1;
    frames(g, 3.0);
    EXPECT_EQ(g.count("the next morning"), 0);
    // The results scene having ended is not enough by itself: while the state is 7 the report is
    // held back, and it comes only after the state becomes 3.
    g.ended = "|s02_dayend_result|";
    g.state = 7;
    frames(g, 3.0);
    EXPECT_EQ(g.count("the next morning"), 0);
    g.state = 3;
    frames(g, 3.0);
    EXPECT_EQ(g.count("[story test] the next morning: play on day 2 (t="), 1);
    frames(g, 3.0);
    EXPECT_EQ(g.count("the next morning"), 1);
}

TEST(StoryFirstSeed, OneLineOnceTheRedOnionsSeedIsDown) {
    FakeStory g;
    // The sprout is there from the start, but the line waits for the Onion's scene to be on the
    // list of ended ones.
    g.sprouts = {SproutView{}};
    frames(g, 0.1);
    g.ended = "|x03_find_red_onyon|";
    frames(g, 1.0);
    EXPECT_EQ(g.count("[story] the red Onion's first seed is in the ground (1 sprout(s); t="), 1);
}

TEST(StorySupply, OneExtinctionAndACountAfterEachSupply) {
    struct Case {
        const char* value;
        int extinctions;
    };
    for (const Case c : {Case{"0", 0}, Case{"", 0}, Case{"1", 1}}) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TEST_SUPPLY", c.value}});
        g.movie = 5;
        // The third field is the colour: 0 is counted as blue, 1 as red and 2 as yellow. The last
        // field differs in one of the three, yet all three are counted.
        g.sprouts = {SproutView{nullptr, {}, 0, true}, SproutView{nullptr, {}, 2, true},
                     SproutView{nullptr, {}, 1, false}};
        frames(g, 1.0);
        g.movie = 0;
        for (int supply = 0; supply < 2; ++supply) {
            // The end of a supply is signalled anew in each pass, and 3.5 s leaves room for the
            // count that follows 3 s later. Two passes give two counts but must not give a second
            // extinction.
            g.supplyEnded = true;
            frames(g, 3.5);
        }
        g.movie = 5;
        frames(g, 1.0);
        EXPECT_EQ(g.extinctions, c.extinctions) << c.value;
        EXPECT_EQ(g.count("[story test] supply: 3 s after s13_zibbet_supply: 3 sprouts in the ground (blue 1, red "
                          "1, yellow 1)"),
                  c.extinctions ? 2 : 0)
            << c.value;
    }
}

TEST(StoryNear, TheDistanceComesFromTheRequest) {
    struct Case {
        const char* request;
        float distance;
    };
    // A distance after the colon is used as given, a bare name falls back to 70 units, and a colon
    // with nothing behind it means 0, not the fallback.
    for (const Case c : {Case{"Spottle:120", 120.0f}, Case{"Spottle:", 0.0f}, Case{"Spottle", 70.0f}}) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TEST_NEAR", c.request}});
        EnemyView far_, near_, other;
        far_.id = reinterpret_cast<Ref>(1);
        far_.name = "Dwarf Spottle";
        far_.at = Vec{900.0f, 0.0f, 0.0f};
        near_ = far_;
        near_.id = reinterpret_cast<Ref>(2);
        near_.at = Vec{300.0f, 0.0f, 0.0f};
        other.id = reinterpret_cast<Ref>(3);
        other.name = "Wollyhop";
        other.at = Vec{10.0f, 0.0f, 0.0f};
        // The farther Spottle is listed first, so taking the first match would fail. The Wollyhop
        // is closest of all but its name does not contain the request.
        g.foes = {far_, near_, other};
        frames(g, 3.5);
        // For a request of 120 the captain stands at 300 - 120 = 180, measured from the Spottle at
        // 300 and not from the one at 900.
        EXPECT_NEAR(g.captains[0].at.x, 300.0f - c.distance, 1e-3) << c.request;
        EXPECT_EQ(
            g.count("near: t=3.0 the captain " + std::to_string(int(c.distance)) + " units from Dwarf Spottle (flat)"),
            1)
            << g.all();
    }
}

TEST(StoryNear, ItsClockRunsOnlyInPlayAndADeadEnemyEndsTheReports) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TEST_NEAR", "Spottle"}});
    EnemyView e;
    e.id = &g;
    e.name = "Dwarf Spottle";
    e.viewFlags = 0x4;
    g.foes = {e};
    frames(g, 3.5);
    g.isPaused = true;
    // Twenty seconds would be enough for both the reports and the hit if the pause did not stop
    // the clock.
    frames(g, 20.0);
    EXPECT_TRUE(g.damages.empty());
    EXPECT_EQ(g.count("visible 1, a Zibbet in its cell 0, sound culled 0"), 0);
    g.isPaused = false;
    frames(g, 10.0);
    ASSERT_EQ(g.damages.size(), 1u);
    EXPECT_FLOAT_EQ(g.damages[0].second, 1.0f);
    EXPECT_EQ(g.count("a light hit on it (it wakes)"), 1);
    EXPECT_GE(g.count("Dwarf Spottle at 70 units: visible 1, a Zibbet in its cell 0, sound culled 0, state -1"), 9);
    // With the enemy off the list the reports must stop silently, so the number of lines is
    // compared rather than a certain text.
    g.foes.clear();
    const std::size_t before = g.lines.size();
    frames(g, 5.0);
    EXPECT_EQ(g.lines.size(), before);
    FakeStory none;
    none.switches({{"BRIMWATER_STORY_TEST_NEAR", "Hoardmite"}});
    frames(none, 10.0);
    // The whole log is compared, so a search repeated during the ten seconds, or any second line,
    // would fail here.
    EXPECT_EQ(none.all(), "[story test] near: no living Hoardmite on this stage\n");
}

} // namespace
