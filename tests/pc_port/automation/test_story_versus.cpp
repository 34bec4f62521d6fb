// The challenge and battle tours on a made-up game, run by the pad hook on
// every pad read: the challenge flag on each read, the title's choice, the
// play, the battle's pause menu (opened again when it did not take), the
// results' presses, the DONE lines, the close and the time-outs.
#include <gtest/gtest.h>

#include "pc_port/host/hooks/automation.h"
#include "story_fake.h"

namespace {

using namespace storyfake;

// Plays the game's part for two tours: each case sets fields on a fresh FakeStory, lets the pad
// hook run for a stretch of simulated time, then checks the log lines, captures and press labels
// that came of it. Time passes through PadReads alone, so a state set between two runs is first
// seen by the next run's first read. The order of sets and runs is therefore the script of the
// scene, and the durations are part of what is tested: shortening one can cut off a press or a
// time-out.
constexpr int kVsSelect = 0;
constexpr int kVsPlay = 2;
// The tests also use the bare numbers 1, which the log calls a stage loading, and 3. State 0 is
// worded by the tour: the level select for challenge, the arena select for battle.
constexpr int kVsResults = 4;

// Pad reads at 60 a second; each new press request's label is kept.
struct PadReads {
    FakeStory& g;
    std::vector<std::string> labels;
    void run(double seconds) {
        // The product is cut to a whole number of reads: 0.5 s gives 30, and 1.0 / 60.0 gives the
        // single read that the title test steps by.
        for (int i = 0; i < int(seconds * 60.0); ++i) {
            pc_pad_status pad{};
            storytest_pad_hook(&pad);
            // One below kPressReads means this very read was the request's first, so a press held
            // over many reads gives one label. The check has to come straight after the hook,
            // before another read lowers the count.
            if (press().framesLeft == kPressReads - 1) labels.push_back(press().label);
            g.advance(1.0 / 60.0);
        }
    }
    int count(const std::string& label) const {
        int n = 0;
        for (const std::string& l : labels) n += l == label;
        return n;
    }
};

TEST(StoryVersusTour, ChallengeModeIsOpenedOnEveryReadEvenBeforeTheTitle) {
    for (const char* name : {"challenge", "battle"}) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TOUR", name}});
        g.system = false;
        PadReads reads{g, {}};
        reads.run(0.5);
        // 0.5 s is 30 reads and the flag is opened once on each; the battle tour must never open
        // it, hence 0.
        EXPECT_EQ(g.challengeOpened, std::string(name) == "challenge" ? 30 : 0) << name;
    }
}

TEST(StoryVersusTour, TheTitleMenuIsWalkedToTheModesRow) {
    struct Case {
        const char* tour;
        int row;
        int downs;
        const char* line;
    };
    const Case cases[] = {
        {"challenge", 2, 2, "challenge: the title menu: Challenge Mode (its option 2), A"},
        {"battle", 1, 1, "battle: the title menu: 2-P Battle (its option 1), A"},
    };
    for (const Case& c : cases) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TOUR", c.tour}});
        g.system = false;
        g.title = true;
        g.titleScreen = 2;
        PadReads reads{g, {}};
        reads.run(2.5);
        // Screen 2 takes one press and no more in 2.5 s. The menu is shown only after this, so its
        // rows cannot mix with the first label.
        ASSERT_EQ(reads.labels, std::vector<std::string>{"the title: Press Start (A)"}) << c.tour;
        g.titleScreen = 3;
        // Single reads let the cursor follow each down request as the real menu would. For
        // challenge the row goes up twice and the A comes at row 2; moving it late would draw
        // further downs.
        for (int i = 0; i < 8 * 60; ++i) {
            const std::size_t before = reads.labels.size();
            reads.run(1.0 / 60.0);
            if (reads.labels.size() > before && reads.labels.back() == "the title menu: down a row") ++g.titleRow;
        }
        EXPECT_EQ(reads.count("the title menu: down a row"), c.downs) << c.tour;
        EXPECT_EQ(reads.count("the title menu: the item (A)"), 1);
        EXPECT_EQ(g.count(c.line), 1) << g.all();
    }
}

TEST(StoryVersusTour, ARowNeverReachedStopsAfterTenMoves) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "challenge"}});
    g.system = false;
    g.title = true;
    g.titleScreen = 3; // the cursor never moves
    PadReads reads{g, {}};
    // Twenty seconds leave time for more than ten moves, so the count shows a limit and not the
    // end of the run. No A may follow, since it would choose whichever row the cursor is stuck on.
    reads.run(20.0);
    EXPECT_EQ(reads.count("the title menu: down a row"), 10);
    EXPECT_EQ(reads.count("the title menu: the item (A)"), 0);
}

TEST(StoryVersusTour, ChallengePlaysToItsTimeUpResultsAndTheLevelSelect) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "challenge"}, {"BRIMWATER_STORY_TOUR_QUIT", ""}});
    g.versus = kVsSelect;
    PadReads reads{g, {}};
    reads.run(1.0);
    g.versus = kVsPlay;
    g.addSquad(7);
    reads.run(16.0);
    EXPECT_EQ(g.count("challenge: play: the captain in control (Kestor), 7 Zibbet on the map, the stage's clock 300 s"),
              1)
        << g.all();
    EXPECT_EQ(g.count("the stage's clock from 300 s to 12 s (the test's: its time-up and the results come sooner)"), 1);
    // The tour writes the shortened clock into the game itself; the log line alone would not prove
    // that.
    EXPECT_EQ(g.stageSeconds, 12.0f);
    reads.run(21.0); // the time-up's screen over play
    EXPECT_EQ(reads.count("the time-up: read on (A)"), 2);
    g.versus = kVsResults;
    reads.run(40.0);
    // Two presses from the time-up, five that read on, then down and A in turn: 2 + 5 + 4 = 11
    // labels. The turns go on after these, so only the start of the list is compared.
    const std::vector<std::string> expected = {
        "the time-up: read on (A)",       "the time-up: read on (A)",       "the results: read on (A)",
        "the results: read on (A)",       "the results: read on (A)",       "the results: read on (A)",
        "the results: read on (A)",       "the results: Don't Save (down)", "the results: Don't Save (A)",
        "the results: Don't Save (down)", "the results: Don't Save (A)",
    };
    // Must stop the test when labels are too few, because the range built next would run past the
    // end of the vector.
    ASSERT_GE(reads.labels.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(reads.labels.begin(), reads.labels.begin() + long(expected.size())), expected);
    // Long enough for the results' presses to reach their limit, after which the total stays at
    // 39.
    reads.run(200.0);
    EXPECT_EQ(reads.count("the results: read on (A)") + reads.count("the results: Don't Save (down)") +
                  reads.count("the results: Don't Save (A)"),
              39); // 40 with the first look, which presses nothing
    g.versus = kVsSelect;
    reads.run(1.0);
    EXPECT_EQ(g.count("DONE: Challenge Mode in VR - the level, play, the time-up, the results (40 A) and the level "
                      "select again"),
              1)
        << g.all();
    EXPECT_EQ(g.captures, (std::vector<std::string>{"challenge_play", "challenge_play2", "challenge_timeup",
                                                    "challenge_results", "challenge_after"}));
    // The close waits a while after DONE: none at 1 s after the level select, one by 4.5 s, and
    // still one 5 s later, so it is asked for once.
    EXPECT_EQ(g.quits, 0);
    reads.run(3.5);
    EXPECT_EQ(g.count("[story tour] the game closes (BRIMWATER_STORY_TOUR_QUIT)\n"), 1);
    EXPECT_EQ(g.quits, 1);
    reads.run(5.0);
    EXPECT_EQ(g.quits, 1);
}

TEST(StoryVersusTour, ABattlesPauseMenuThatDidNotTakeIsOpenedAgain) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "battle"}});
    g.versus = kVsPlay;
    PadReads reads{g, {}};
    reads.run(26.0);
    // The whole list is compared, so any other press during the first 26 s of play fails here.
    EXPECT_EQ(reads.labels, std::vector<std::string>{"the stage: the pause menu (Start)"});
    reads.run(13.0); // the Quit did not take: still in play
    EXPECT_EQ(g.count("still playing 12 s after the pause menu: again"), 1) << g.all();
    EXPECT_EQ(reads.count("the stage: the pause menu (Start)"), 2);
    EXPECT_EQ(reads.count("the pause menu: its second item (down)"), 2);
    // The second round has got as far as its down but not its A; the 4 s run below brings that A,
    // making two full rounds.
    EXPECT_EQ(reads.count("the pause menu: the second item (A)"), 1);
    EXPECT_EQ(g.count("battle: play: the captain in control"), 1); // play went on
    reads.run(4.0);
    EXPECT_EQ(reads.count("the pause menu: the second item (A)"), 2);
    EXPECT_EQ(g.count("battle: the pause menu: Quit (A)"), 2);
    g.versus = kVsSelect;
    reads.run(1.0);
    EXPECT_EQ(g.count("battle: DONE: 2-P Battle in VR - the arena, play, the pause menu's Quit and the arena select "
                      "again, no crash"),
              1)
        << g.all();
    EXPECT_EQ(g.count("2-P Battle's state: the arena select"), 1);
}

TEST(StoryVersusTour, EachScreenThatNeverComesFailsAfterTwoMinutes) {
    struct Case {
        const char* tour;
        int stateAfter;
        const char* line;
    };
    // State 2 is play that never ends, and state 0 is the level select reached without results,
    // which must not pass for a finished tour. The number in brackets is the state at the
    // time-out.
    const Case cases[] = {
        {"battle", 3, "battle: FAIL no arena select after the pause menu's Quit 120 s on (state 3)"},
        {"challenge", 3, "challenge: FAIL no results after the time-up 120 s on (state 3)"},
        {"challenge", 2, "challenge: FAIL no results after the time-up 120 s on (state 2)"},
        {"challenge", 0, "challenge: FAIL no results after the time-up 120 s on (state 0)"},
    };
    for (const Case& c : cases) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TOUR", c.tour}});
        g.versus = kVsPlay;
        PadReads reads{g, {}};
        reads.run(26.0);
        g.versus = c.stateAfter;
        // 130 s outlasts the 120 s wait named in the lines, with some room for when the wait
        // began.
        reads.run(130.0);
        EXPECT_EQ(g.count(c.line), 1) << c.line << "\n" << g.all();
        EXPECT_EQ(g.count("DONE"), 0);
    }
}

TEST(StoryVersusTour, TheModesStateIsToldOncePerChangeAlsoForNone) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "challenge"}});
    PadReads reads{g, {}};
    // Repeats such as 0, 0 add no line. The last two values share the wording "none" but differ as
    // numbers, so the change is judged by the number and the line comes twice.
    for (const int state : {0, 0, 1, 1, 2, -1, -1, 7}) {
        g.versus = state;
        g.isPaused = true; // no play: only the state lines
        reads.run(0.1);
    }
    EXPECT_EQ(g.count("Challenge Mode's state: the level select"), 1);
    EXPECT_EQ(g.count("Challenge Mode's state: a stage loading"), 1);
    EXPECT_EQ(g.count("Challenge Mode's state: play"), 1);
    EXPECT_EQ(g.count("Challenge Mode's state: none"), 2); // -1, then 7
}

} // namespace
