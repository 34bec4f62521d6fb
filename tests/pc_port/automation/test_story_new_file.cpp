// The day-1 autopilot's way from the warning screen to a new file's first play on a
// made-up game whose screens answer the pad hook's presses as the game's
// do: the whole way in order, the waits before each screen's first press
// (on both clocks), presses again on a screen that stays, the end of the
// way once play runs, and no presses without the day-1 switch or with a
// tour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_port/host/hooks/automation.h"
#include "story_fake.h"

namespace {

using namespace storyfake;

// The game's screens in the order a new file meets them, each left by the
// press that answers it; the card's question first takes the cursor to
// Yes, the New Game screen its Up to Start before its A.
enum class Step { Warning, PressStart, Menu, Captains, Question, Message, Plates, NewGame, Play };
// What the file state's view shows at each step.
constexpr FrontScreen kFrontOf[] = {FrontScreen::None,       FrontScreen::None,         FrontScreen::None,
                                    FrontScreen::Captains,   FrontScreen::CardQuestion, FrontScreen::CardMessage,
                                    FrontScreen::FilePlates, FrontScreen::NewGame,      FrontScreen::None};

struct MenuGame {
    MenuGame(FakeStory& game, Step first = Step::Warning) : g(game), step(first) {}
    FakeStory& g;
    Step step;
    bool newGameOnStart = false;
    std::vector<std::string> labels;

    void show() {
        g.boot = step == Step::Warning;
        g.title = step == Step::PressStart || step == Step::Menu;
        g.titleScreen = step == Step::PressStart ? kTitlePressStart : step == Step::Menu ? kTitleMenu : -1;
        g.system = step == Step::Play;
        g.movie = 0;
        g.front = {kFrontOf[int(step)]};
    }
    // The press that leaves a step for the next, and what the others do.
    void answer(std::uint16_t b) {
        if (step == Step::Menu && (b & kPadUp)) g.titleRow = std::max(0, g.titleRow - 1);
        if (step == Step::Question && (b & kPadLeft)) g.front.yesChosen = true;
        if (step == Step::NewGame && (b & kPadUp)) newGameOnStart = true;
        const bool ready = (step != Step::Menu || g.titleRow == 0) && (step != Step::Question || g.front.yesChosen) &&
                           (step != Step::NewGame || newGameOnStart);
        if ((b & kPadA) && ready && step != Step::Play) step = Step(int(step) + 1);
        const bool yes = g.front.yesChosen;
        show();
        if (step == Step::Question) g.front.yesChosen = yes;
    }
    // Pad reads at 60 a second; each new press is answered as it is made.
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60.0); ++i) {
            pc_pad_status pad{};
            storytest_pad_hook(&pad);
            if (press().framesLeft == kPressReads - 1) {
                labels.push_back(press().label);
                answer(press().buttons);
            }
            g.advance(1.0 / 60.0);
        }
    }
};

TEST(StoryNewFile, TheWayGoesFromPressStartToPlayAsAPlayerPresses) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TEST", "1"}});
    g.titleRow = 2;
    MenuGame menus{g};
    menus.show();
    menus.run(40.0);
    EXPECT_EQ(menus.step, Step::Play) << g.all();
    const std::vector<std::string> want = {
        "the warning screen: A",
        "the title: Press Start (A)",
        "the title menu: up a row",
        "the title menu: up a row",
        "the title menu: the story (A)",
        "the Captains screen: Start (A)",
        "the card's question: to Yes (left)",
        "the card's question: Yes (A)",
        "the card's message: read on (A)",
        "the file plates: file 1 (A)",
        "the New Game screen: up to Start",
        "the New Game screen: Start (A)",
    };
    EXPECT_EQ(menus.labels, want);
    for (const char* screen :
         {"the warning screen", "the title's press start", "the title menu", "the Captains screen",
          "the card's question: make the save file?", "the card's message", "the file plates", "the New Game screen"})
        EXPECT_EQ(g.count(std::string(" new file: ") + screen + "\n"), 1) << screen << "\n" << g.all();
}

// Each screen stands a while before its first press: a press the game's
// screen takes before it is ready is lost.
TEST(StoryNewFile, EachScreensFirstPressWaitsForItToStand) {
    struct Case {
        Step step;
        double wait;
        const char* label;
    };
    const Case cases[] = {
        {Step::Warning, 2.0, "the warning screen: A"},
        {Step::PressStart, 2.0, "the title: Press Start (A)"},
        {Step::Captains, 1.5, "the Captains screen: Start (A)"},
        {Step::Question, 0.8, "the card's question: to Yes (left)"},
        {Step::Message, 1.0, "the card's message: read on (A)"},
        {Step::Plates, 1.5, "the file plates: file 1 (A)"},
        {Step::NewGame, 1.5, "the New Game screen: up to Start"},
    };
    for (const Case& c : cases) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TEST", "1"}});
        MenuGame menus{g, c.step};
        menus.show();
        menus.run(c.wait - 0.1);
        EXPECT_EQ(menus.labels, std::vector<std::string>{}) << c.label;
        menus.run(0.2);
        EXPECT_EQ(menus.labels, std::vector<std::string>{c.label});
    }
}

// The waits go by the game's own time: on a starved machine the frames
// come seconds apart and nothing is pressed before the game's time has
// passed; on a fast one the frames come quickly and the press comes once
// the game's time has passed, however little of the clock went by.
TEST(StoryNewFile, TheWaitsGoByThePlayClock) {
    struct Case {
        const char* what;
        double wallPerRead, gamePerRead;
        int reads;
        bool pressed;
    };
    const Case cases[] = {
        {"starved: 10 s of the clock, 1 s of play", 1.0, 0.1, 10, false},
        {"fast: 0.2 s of the clock, 2 s of play", 0.002, 0.02, 100, true},
    };
    for (const Case& c : cases) {
        FakeStory g;
        g.switches({{"BRIMWATER_STORY_TEST", "1"}});
        MenuGame menus{g, Step::Captains};
        menus.show();
        std::vector<std::string> labels;
        for (int i = 0; i < c.reads; ++i) {
            pc_pad_status pad{};
            storytest_pad_hook(&pad);
            if (press().framesLeft == kPressReads - 1) labels.push_back(press().label);
            g.advanceStarved(c.wallPerRead, c.gamePerRead);
        }
        EXPECT_EQ(labels,
                  c.pressed ? std::vector<std::string>{"the Captains screen: Start (A)"} : std::vector<std::string>{})
            << c.what;
    }
}

// A screen that does not take the press is pressed again at its pace; the
// New Game screen's round of Up and A cycles its rows. After twelve
// presses the way stops with a line.
TEST(StoryNewFile, AScreenThatStaysIsPressedAgainUntilTheWayGivesUp) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TEST", "1"}});
    g.system = false;
    g.front.screen = FrontScreen::NewGame;
    std::vector<std::string> labels;
    for (int i = 0; i < 60 * 40; ++i) {
        pc_pad_status pad{};
        storytest_pad_hook(&pad);
        if (press().framesLeft == kPressReads - 1) labels.push_back(press().label);
        g.advance(1.0 / 60.0);
    }
    ASSERT_EQ(labels.size(), 12u) << g.all();
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i], i % 2 ? "the New Game screen: Start (A)" : "the New Game screen: up to Start") << i;
    EXPECT_EQ(g.count("new file: still on the New Game screen after 12 presses: the way stops here\n"), 1) << g.all();
}

// The boot's logos after the warning take no key: its presses end after
// twelve, and the way goes on at the title.
TEST(StoryNewFile, TheBootsPressesEndWithoutEndingTheWay) {
    FakeStory g;
    g.switches({{"BRIMWATER_STORY_TEST", "1"}});
    g.system = false;
    g.boot = true;
    int presses = 0;
    for (int i = 0; i < 60 * 30; ++i) {
        pc_pad_status pad{};
        storytest_pad_hook(&pad);
        if (press().framesLeft == kPressReads - 1) presses += press().label == "the warning screen: A";
        g.advance(1.0 / 60.0);
    }
    EXPECT_EQ(presses, 12);
    EXPECT_EQ(g.count("the way stops here"), 0) << g.all();
    MenuGame menus{g, Step::PressStart};
    menus.show();
    menus.run(2.5);
    EXPECT_EQ(menus.labels, std::vector<std::string>{"the title: Press Start (A)"});
}

TEST(StoryNewFile, NothingIsPressedOncePlayRanOrWithoutTheDayOneAutopilot) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> switches;
        bool playFirst;
    };
    const Case cases[] = {
        {"no switch", {}, false},
        {"switched off", {{"BRIMWATER_STORY_TEST", "0"}}, false},
        {"a tour", {{"BRIMWATER_STORY_TEST", "1"}, {"BRIMWATER_STORY_TOUR", "dayend"}}, false},
        {"after play", {{"BRIMWATER_STORY_TEST", "1"}}, true},
    };
    for (const Case& c : cases) {
        FakeStory g;
        g.switches(c.switches);
        MenuGame menus{g, Step::Play};
        menus.show();
        if (c.playFirst) menus.run(0.5);
        menus.step = Step::PressStart;
        menus.show();
        menus.run(5.0);
        EXPECT_EQ(menus.labels, std::vector<std::string>{}) << c.name;
        EXPECT_EQ(g.count(" new file: "), 0) << c.name << g.all();
    }
}

} // namespace
