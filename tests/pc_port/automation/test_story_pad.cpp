// The autopilot's pad hook on a made-up game: the press request's three
// reads, its pad lines, the cutscene skip, the results, the landing from the
// area select, and what it does with no autopilot switch at all.
#include <gtest/gtest.h>

#include "pc_port/host/hooks/automation.h"
#include "story_fake.h"

namespace {

using namespace storyfake;

constexpr double kRead = 1.0 / 60.0;

struct Reads {
    std::vector<pc_pad_status> pads;
};

// `n` pad reads `kRead` apart, each on a fresh record.
Reads readPads(FakeStory& g, int n) {
    Reads r;
    for (int i = 0; i < n; ++i) {
        pc_pad_status pad{};
        storytest_pad_hook(&pad);
        r.pads.push_back(pad);
        g.advance(kRead);
    }
    return r;
}

TEST(StoryPadHook, ARequestHoldsThreeReadsAndAForcesTheAnalogue) {
    struct Case {
        std::uint16_t buttons;
        std::uint8_t analogue;
    };
    for (const Case c : {Case{kPadA, 255}, Case{kPadA | kPadUp, 255}, Case{kPadY, 0}, Case{kPadStart, 0}}) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TEST", "1"}});
        ASSERT_TRUE(request_press(c.buttons, "test"));
        EXPECT_FALSE(request_press(kPadB, "second"));
        const Reads r = readPads(g, 4);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r.pads[i].buttons, c.buttons) << i;
            EXPECT_EQ(r.pads[i].analog_a, c.analogue) << i;
        }
        EXPECT_EQ(r.pads[3].buttons, 0);
        EXPECT_EQ(press().buttons, 0);
    }
}

TEST(StoryPadHook, TwoRequestsInAFrameTheFirstWins) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TEST", "1"}});
    request_press(kPadY, "the captain switch");
    request_press(kPadA, "open the menu");
    pc_pad_status pad{};
    pad.buttons = 0x0001; // what the keyboard held stays
    storytest_pad_hook(&pad);
    EXPECT_EQ(pad.buttons, 0x0001 | kPadY);
    EXPECT_EQ(g.all(), "[story test] pad: Y  (the captain switch)\n");
}

TEST(StoryPadHook, TheSameButtonsPrintOnceWithinFiveSeconds) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TEST", "1"}});
    struct Press {
        double after;
        std::uint16_t buttons;
        int linesAfter;
    };
    const Press steps[] = {
        {0.0, kPadA, 1}, {1.0, kPadA, 1}, {1.0, kPadB, 2}, {1.0, kPadA, 3}, {5.5, kPadA, 4}, {0.1, kPadA | kPadUp, 5},
    };
    for (const Press& s : steps) {
        g.advance(s.after);
        request_press(s.buttons, "x");
        readPads(g, 3);
        EXPECT_EQ(int(g.lines.size()), s.linesAfter);
    }
    EXPECT_EQ(g.lines[1], "[story test] pad: B  (x)\n");
    EXPECT_EQ(g.lines[4], "[story test] pad: A Up  (x)\n");
}

// A cutscene with text playing.
void playScene(FakeStory& g, const char* name, bool skippable) {
    g.scene = name;
    ++g.starts;
    g.firstSeen = -1.0;
    g.movie = 5;
    g.messages = true;
    g.flags = 0x1 | (skippable ? 0x80000000u : 0);
}

int countPresses(const Reads& r, std::uint16_t button) {
    int n = 0;
    bool held = false;
    for (const pc_pad_status& p : r.pads) {
        const bool on = p.buttons & button;
        n += on && !held;
        held = on;
    }
    return n;
}

TEST(StoryPadHook, SkipZeroSkipsACutsceneAtMostTwiceOnlyWhileItMayBeSkipped) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TEST", "1"}, {"BRIMWATER_STORY_TEST_SKIP", "0"}});
    playScene(g, "x02_watch_red_zibbet", false);
    EXPECT_EQ(countPresses(readPads(g, 120), kPadStart), 0);
    g.flags |= 0x80000000u;
    EXPECT_EQ(countPresses(readPads(g, 600), kPadStart), 2);
    EXPECT_EQ(g.count("(skip the cutscene)"), 1); // the same buttons within 5 s
    playScene(g, "x04_exp_y", true);
    EXPECT_EQ(countPresses(readPads(g, 600), kPadStart), 2);
}

// The day's results scene plays on behind the result pages after its two
// skips: the results presses go on from there.
TEST(StoryPadHook, AfterTheResultsScenesTwoSkipsTheResultsArePressedThrough) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TEST", "1"}, {"BRIMWATER_STORY_TEST_SKIP", "0"}});
    g.state = 7;
    playScene(g, "s02_dayend_result", true);
    const Reads r = readPads(g, 60 * 12);
    EXPECT_EQ(countPresses(r, kPadStart), 2);
    EXPECT_GE(countPresses(r, kPadA), 3);
    EXPECT_GE(g.count("the day's results and the save"), 1);
}

TEST(StoryPadHook, TextBoxesAreFinishedWithBThenReadOnWithA) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TEST", "1"}});
    playScene(g, "g03_meet_redzibbet", true);
    g.textBox = true;
    std::vector<std::string> labels;
    for (int i = 0; i < 240; ++i) {
        readPads(g, 1);
        if (press().framesLeft == kPressReads - 1) labels.push_back(press().label);
    }
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[0], "a text box: finish its typing");
    EXPECT_EQ(labels[1], "a text box: read on");
    EXPECT_EQ(labels[2], "a text box: finish its typing");
}

TEST(StoryPadHook, NoResultsPressOutsideTheResults) {
    for (const int state : {3, 1, 7, 8}) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TEST", "1"}});
        g.state = state;
        const Reads r = readPads(g, 60 * 6);
        const bool results = state == 7 || state == 8;
        EXPECT_EQ(countPresses(r, kPadA) > 0, results) << state;
        EXPECT_EQ(g.count("the day's results and the save"), results ? 1 : 0) << state;
        // The first press waits 2.5 s after the results began.
        for (int i = 0; i < 150; ++i) EXPECT_EQ(r.pads[i].buttons, 0) << state << " " << i;
    }
}

// The results' first press waits 2.5 s and the presses come 0.6 s apart, on
// the play clock: a starved unpaced run (a second of the clock a read) and a
// quick one (a millisecond) press at the same reads as a paced run.
TEST(StoryPadHook, TheResultsPressesGoByThePlayClock) {
    struct Case {
        const char* what;
        double wallPerRead;
    };
    const Case cases[] = {{"paced", kRead}, {"starved", 1.0}, {"quick", 0.001}};
    for (const Case& c : cases) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TEST", "1"}});
        g.state = 7;
        Reads r;
        for (int i = 0; i < 60 * 5; ++i) {
            pc_pad_status pad{};
            storytest_pad_hook(&pad);
            r.pads.push_back(pad);
            g.advanceStarved(c.wallPerRead, kRead);
        }
        std::vector<int> pressedAt;
        for (size_t i = 0; i < r.pads.size(); ++i)
            if ((r.pads[i].buttons & kPadA) && (i == 0 || !(r.pads[i - 1].buttons & kPadA)))
                pressedAt.push_back(int(i));
        // 2.5 s of play is read 150; then one press each 0.6 s (36 reads) or more.
        ASSERT_GE(pressedAt.size(), 2u) << c.what;
        EXPECT_GE(pressedAt[0], 150) << c.what;
        EXPECT_LE(pressedAt[0], 190) << c.what;
        for (size_t k = 1; k < pressedAt.size(); ++k) EXPECT_GE(pressedAt[k] - pressedAt[k - 1], 36) << c.what;
        EXPECT_LE(pressedAt.size(), 5u) << c.what << ": 2.5 s of play hold at most four or five presses";
    }
}

TEST(StoryPadHook, WithoutASwitchMarksComeBackAndTheFourthAreaIsToldButNothingIsPressed) {
    FakeStory g;
    g.treasureBytes.assign(3, 6);
    savedMarks().treasureCount = 3;
    savedMarks().upgradeCount = 0;
    g.state = 7; // left the play state before the beam-up
    g.fourthClosed = true;
    request_press(kPadA, "nobody carries it out");
    Reads r = readPads(g, 3);
    EXPECT_EQ(g.treasureBytes, (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(g.count("the stage changed before the last treasure was aboard"), 1);
    g.state = 1;
    r = readPads(g, 2);
    EXPECT_EQ(g.count("the Longing Heath"), 0); // course 3 still shut
    g.openCourses.push_back(3);
    r = readPads(g, 2);
    EXPECT_EQ(g.count("the area select: the Longing Heath is open now"), 1);
    for (const pc_pad_status& p : r.pads) EXPECT_EQ(p.buttons, 0);
    EXPECT_EQ(countPresses(readPads(g, 600), kPadA), 0);
    EXPECT_EQ(g.count("pad:"), 0);
}

TEST(StoryPadHook, TheEndingKeepsTheLentMarksUntilTheAreaSelect) {
    FakeStory g;
    g.treasureBytes.assign(2, 6);
    savedMarks().treasureCount = 2;
    for (const int state : {3, 11, 3, 7}) {
        g.state = state;
        readPads(g, 1);
    }
    EXPECT_EQ(g.lines.size(), 0u);
    g.state = 1;
    readPads(g, 1);
    EXPECT_EQ(g.count("ending: the area select after the ending"), 1);
}

TEST(StoryPadHook, TheNextMorningLandsFromTheAreaSelectAndTriesAgain) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TEST", "1"}, {"BRIMWATER_STORY_TEST_NEXTDAY", "1"}});
    g.state = 1;
    const Reads r = readPads(g, 60 * 12);
    EXPECT_EQ(g.count("[story test] the area select (after the day's end): landing where its cursor stands"), 1);
    EXPECT_EQ(g.count("the area select: land here (A)"), 1);
    EXPECT_EQ(g.count("the area select: Yes (up)"), 1);
    EXPECT_EQ(g.count("[story test] the area select: Land here? Yes\n"), 1);
    EXPECT_EQ(countPresses(r, kPadUp), 1);
    EXPECT_EQ(countPresses(r, kPadA), 2);
    readPads(g, 150);
    EXPECT_EQ(g.count("still at the area select 8 s after Yes: again"), 1);
    EXPECT_TRUE(g.captures.empty()); // no tour: no frames
}

// A starved unpaced run: a frame a second on the clock, each frame a 30th of
// a second of the game's time. Every landing wait runs on the game's time
// too, so the presses and the retry come as late in the game as on a quick
// machine: Up 1.5 s of play after the map's A, Yes 0.6 s after that, and no
// retry before the map had 8 s of play to land.
Reads readStarvedPads(FakeStory& g, int n) {
    Reads r;
    for (int i = 0; i < n; ++i) {
        pc_pad_status pad{};
        storytest_pad_hook(&pad);
        r.pads.push_back(pad);
        g.advanceStarved(1.0, kRead * 2.0);
    }
    return r;
}

TEST(StoryPadHook, OnAStarvedRunTheLandingWaitsForTheGamesOwnTime) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TOUR", "dayend"}});
    g.state = 1;
    // From the arrival, in frames of a 30th of a second: the map's A after
    // 3 s (read 91), Up 1.5 s later (137), Yes 0.6 s after that (156), the
    // retry 8 s later (397). On the clock alone all of it would have come
    // by read 20.
    struct After {
        int reads;
        int a, up, retries;
    };
    const After table[] = {
        {85, 0, 0, 0},  {95, 1, 0, 0},  {131, 1, 0, 0}, {141, 1, 1, 0},
        {150, 1, 1, 0}, {160, 2, 1, 0}, {390, 2, 1, 0}, {405, 2, 1, 1},
    };
    Reads all;
    for (const After& after : table) {
        const Reads more = readStarvedPads(g, after.reads - int(all.pads.size()));
        all.pads.insert(all.pads.end(), more.pads.begin(), more.pads.end());
        EXPECT_EQ(countPresses(all, kPadA), after.a) << "by read " << after.reads;
        EXPECT_EQ(countPresses(all, kPadUp), after.up) << "by read " << after.reads;
        EXPECT_EQ(g.count("still at the area select 8 s after Yes: again"), after.retries) << "by read " << after.reads;
    }
}

} // namespace
