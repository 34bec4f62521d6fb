// The randomizer's test keys on the test's keyboard and clock: nothing and
// no hint without the switch, in a speedrun or outside the story; one F5
// batch a press and the "already 100" report; F6's three reports; F7 taking
// the cave entrances in turn; F7 in a cave and F8 above ground doing
// nothing; F8's hole, covered hole, geyser and neither; the hint back to the
// key list 4 seconds after a report.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "Game/hooks/modes.h"
#include "hooks/game.h"
#include "hooks/modes.h"
#include "pc_port/modes/randomizer_keys.h"
#include "pc_port/modes/speedrun.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/hooks/game.h"
#include "tests/support/temp_dir.h"

namespace {

// Shown while the keys work and no recent report takes its place. The hint tests compare it
// character for character.
constexpr const char* kKeyList = "Test keys: F5 Zibbet  F6 collect nearest treasure  F7 next cave  F8 next floor";

// Stands in for the keyboard and the clock. Time moves only when a test adds to `now`, so a press
// and its release happen at the same moment.
struct Keyboard {
    bool down[SDL_NUM_SCANCODES] = {};
    std::uint32_t now = 1000;
};
// Global because the platform callbacks are plain functions without a context argument, so they
// have no other way to reach the test's state.
Keyboard g_board;
// The range check comes first, so an odd scancode reads as not pressed instead of indexing outside
// the array.
bool boardDown(int scancode) { return scancode >= 0 && scancode < SDL_NUM_SCANCODES && g_board.down[scancode]; }
std::uint32_t boardTicks() { return g_board.now; }
// It is handed over by address and has static storage, so the pointer stays valid from one test to
// the next.
constexpr RndDebugPlatform kBoard = {boardDown, boardTicks};

struct RandomizerKeysTest : ::testing::Test {
    // Builds the one state in which the keys work: switch on, play data present, story mode. Tests
    // then take one condition away and expect silence.
    void SetUp() override {
        zbtest::fake::reset_all();
        g_board = Keyboard{};
        setenv("ZIBBI_RND_DEBUG", "1", 1);
        rnd_debug_reset_for_tests();
        rnd_debug_set_platform(&kBoard);
        game().randomizerState.present = true;
        game().randomizerState.story = true;
    }
    void TearDown() override {
        // The environment belongs to the whole process, so the switch would otherwise stay on for
        // tests that run later.
        unsetenv("ZIBBI_RND_DEBUG");
        rnd_debug_reset_for_tests();
    }
    static zbtest::fake::game::Figures& game() { return zbtest::fake::game::game(); }
    // One frame with the key held (`where`: 0 above ground, 1 in a cave);
    // what the keys printed.
    static std::string frame(int scancode, int where = 0) {
        // A negative scancode presses nothing new. Keys set by an earlier frame stay down until
        // the test clears them, which is how holding is played.
        if (scancode >= 0) g_board.down[scancode] = true;
        ::testing::internal::CaptureStdout();
        rnd_debug_keys(where);
        return ::testing::internal::GetCapturedStdout();
    }
    // One full press: a frame with the key down, then one with it up. Without the second frame the
    // next press of the same key would look like holding and do nothing.
    static std::string press(int scancode, int where = 0) {
        const std::string said = frame(scancode, where);
        g_board.down[scancode] = false;
        frame(-1, where);
        return said;
    }
};

TEST_F(RandomizerKeysTest, TheKeysAreOffWithoutTheSwitchInASpeedrunOrOutsideTheStory) {
    struct Case {
        const char* what;
        void (*set)();
    } cases[] = {
        {"no switch", [] { unsetenv("ZIBBI_RND_DEBUG"); }},
        {"switch 0", [] { setenv("ZIBBI_RND_DEBUG", "0", 1); }},
        {"switch empty", [] { setenv("ZIBBI_RND_DEBUG", "", 1); }},
        {"outside the story", [] { zbtest::fake::game::game().randomizerState.story = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called again by hand for each case, so that the condition broken by the one before is
        // whole again and just one is missing at a time.
        SetUp();
        c.set();
        EXPECT_EQ(press(SDL_SCANCODE_F5), "");
        EXPECT_TRUE(game().birthColours.empty());
        EXPECT_EQ(rnd_debug_hint(), nullptr);
    }
    SetUp();
    EXPECT_STREQ(rnd_debug_hint(), kKeyList);
    // A timed run (its records in a folder of the test's own).
    zbtest::TempDir records;
    speedrun_set_folder(records.path().string().c_str());
    speedrun_reset_state(true);
    EXPECT_EQ(press(SDL_SCANCODE_F5), "");
    EXPECT_EQ(rnd_debug_hint(), nullptr);
    // The hint comes back once the timed run is over, so a speedrun silences the keys for its
    // duration and does not switch them off for good.
    speedrun_reset_state(false);
    // The folder is given up while `records` still exists, so the speedrun code is not left
    // pointing at a directory whose object is gone.
    speedrun_set_folder(nullptr);
    EXPECT_STREQ(rnd_debug_hint(), kKeyList);
}

TEST_F(RandomizerKeysTest, HoldingF5GivesOneBatchAndAFullFieldSaysSo) {
    game().zibbiField = 0;
    EXPECT_EQ(frame(SDL_SCANCODE_F5), "rnd-debug: F5: 100 Zibbet born\n");
    // A batch is recorded as one entry per colour and not one per Zibbet: five entries for the 100
    // born, in this order.
    const std::vector<RndZibbiColour> colours = {RndZibbiColour::kRed, RndZibbiColour::kBlue, RndZibbiColour::kYellow,
                                                 RndZibbiColour::kPurple, RndZibbiColour::kWhite};
    EXPECT_EQ(game().birthColours, colours);
    EXPECT_EQ(frame(SDL_SCANCODE_F5), "") << "held: no second batch";
    // The release frame re-arms the key, so the next press is a new one and its 0 comes from the
    // full field.
    g_board.down[SDL_SCANCODE_F5] = false;
    frame(-1);
    EXPECT_EQ(press(SDL_SCANCODE_F5), "rnd-debug: F5: 0 Zibbet born (already 100 on the field)\n");
    // The hint repeats the report without the "rnd-debug: " prefix and the line break.
    EXPECT_STREQ(rnd_debug_hint(), "F5: 0 Zibbet born (already 100 on the field)");
    game().keysCaptain = false;
    EXPECT_EQ(press(SDL_SCANCODE_F5), "") << "no controlled captain";
}

TEST_F(RandomizerKeysTest, F6SendsTheNearestTreasureOrSaysWhyNot) {
    struct Case {
        RndDebugSend answer;
        const char* name;
        const char* line;
    } cases[] = {
        {RndDebugSend::kSent, "key", "rnd-debug: F6: key goes to the ship/pod\n"},
        {RndDebugSend::kSent, "", "rnd-debug: F6: ? goes to the ship/pod\n"},
        {RndDebugSend::kNoTreasure, "", "rnd-debug: F6: no loose treasure on this map\n"},
        {RndDebugSend::kNoHome, "", "rnd-debug: F6: no ship or pod here\n"},
    };
    for (const Case& c : cases) {
        game().sendAnswer = c.answer;
        game().sentName = c.name;
        // Each case presses twice, above ground and then in a cave. The release inside press()
        // lets the second one count.
        EXPECT_EQ(press(SDL_SCANCODE_F6), c.line);
        EXPECT_EQ(press(SDL_SCANCODE_F6, 1), c.line) << "in a cave too";
    }
}

TEST_F(RandomizerKeysTest, F7VisitsEveryCaveEntranceInTurnAndOnlyAboveGround) {
    EXPECT_EQ(press(SDL_SCANCODE_F7), "rnd-debug: F7: no cave entrances here\n");
    RndDebugPlace a, b;
    // The x values tell the two entrances apart in the recorded warps, as the tags do in the
    // printed lines.
    a.x = 10;
    std::snprintf(a.tag, sizeof a.tag, "t_01");
    b.x = 20;
    std::snprintf(b.tag, sizeof b.tag, "f_02");
    game().caveEntrances = {a, b};
    EXPECT_EQ(press(SDL_SCANCODE_F7), "rnd-debug: F7: next to cave t_01 (press A to enter)\n");
    EXPECT_EQ(press(SDL_SCANCODE_F7), "rnd-debug: F7: next to cave f_02 (press A to enter)\n");
    EXPECT_EQ(press(SDL_SCANCODE_F7), "rnd-debug: F7: next to cave t_01 (press A to enter)\n");
    // An assertion that stops the test, because the next line indexes the list. Three warps for
    // four presses: the one without entrances moved nobody.
    ASSERT_EQ(game().warps.size(), 3u);
    EXPECT_EQ(game().warps[1].x, 20.0f);
    // The entrances are still listed, so being in a cave is what stops the key.
    EXPECT_EQ(press(SDL_SCANCODE_F7, 1), "") << "in a cave";
    EXPECT_EQ(game().warps.size(), 3u);
}

TEST_F(RandomizerKeysTest, F8FindsTheWayDownAndOnlyInACave) {
    struct Case {
        RndDebugExit exit;
        bool covered;
        const char* line;
        bool warps;
    } cases[] = {
        {RndDebugExit::kHole, false, "rnd-debug: F8: next to the hole (press A)\n", true},
        {RndDebugExit::kHole, true, "rnd-debug: F8: next to the hole (press A) - covered by a rock\n", true},
        {RndDebugExit::kGeyser, false, "rnd-debug: F8: next to the geyser (press A)\n", true},
        {RndDebugExit::kNone, false, "rnd-debug: F8: no hole or geyser yet\n", false},
    };
    for (const Case& c : cases) {
        game().floorExit = c.exit;
        game().floorExitPlace.covered = c.covered;
        // The recorded warps pile up over the cases, so each case compares with the count just
        // before it. Its two presses may add one warp at most, from the press in the cave.
        const std::size_t warps = game().warps.size();
        EXPECT_EQ(press(SDL_SCANCODE_F8), "") << "above ground";
        EXPECT_EQ(press(SDL_SCANCODE_F8, 1), c.line);
        EXPECT_EQ(game().warps.size(), warps + (c.warps ? 1 : 0));
    }
}

TEST_F(RandomizerKeysTest, TheHintShowsTheReportForFourSeconds) {
    EXPECT_STREQ(rnd_debug_hint(), kKeyList);
    press(SDL_SCANCODE_F7);
    EXPECT_STREQ(rnd_debug_hint(), "F7: no cave entrances here");
    // The report was made at 1000. At 4999 it still shows, and at 5000 the key list is back.
    g_board.now += 3999;
    EXPECT_STREQ(rnd_debug_hint(), "F7: no cave entrances here");
    g_board.now += 1;
    EXPECT_STREQ(rnd_debug_hint(), kKeyList);
}

// Story mode and the switch are still on here, so the missing play data alone must be enough to
// stop F5.
TEST_F(RandomizerKeysTest, NoKeyWithoutPlayData) {
    game().keysPlay = false;
    EXPECT_EQ(press(SDL_SCANCODE_F5), "");
    EXPECT_TRUE(game().birthColours.empty());
}

} // namespace
