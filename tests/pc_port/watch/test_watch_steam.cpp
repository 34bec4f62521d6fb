// Whether the game runs on SteamOS without Steam's start, and the note.
#include <gtest/gtest.h>

#include <string>

#include "pc_port/watch/watch_steam.h"

// Checks the decision on whether the game needs Steam's start, first as a table of explicit
// environments, then through the process's own variables. The table passes each environment
// straight to the decision and compares both the answer and the printed line. The second test goes
// through the note, whose decision is kept between calls, so it must be forgotten first.
TEST(WatchSteamStart, DecidesFromTheSteamVariables) {
    struct Case {
        const char* what;
        SteamStartEnv env;
        bool needed;
        const char* line; // null: no line
    };
    // In the fifth row the empty test switch does not override SteamOS 1, and game id 0 counts as
    // none even beside app id 777, so a start is needed.
    const Case cases[] = {
        {"test switch 0 over SteamOS 1", {"0", "1", nullptr, nullptr, nullptr}, false, nullptr},
        {"test switch 2, no Steam ids",
         {"2", nullptr, nullptr, nullptr, nullptr},
         true,
         "[SteamOS] started outside Steam: its controllers need Steam's start (the box, the card)\n"},
        {"the Deck started as the client",
         {nullptr, nullptr, "1", nullptr, "250820"},
         true,
         "[SteamOS] started outside Steam: its controllers need Steam's start (the box, the card)\n"},
        {"the Deck with a game id", {nullptr, nullptr, "1", "1234", "250820"}, false, "[SteamOS] started from Steam\n"},
        {"a game id of 0 and an app id",
         {"", "1", nullptr, "0", "777"},
         true,
         "[SteamOS] started outside Steam: its controllers need Steam's start (the box, the card)\n"},
        {"SteamOS the word true", {nullptr, "true", nullptr, nullptr, nullptr}, false, nullptr},
        {"nothing set", {}, false, nullptr},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(bw_watch_steam_decide(c.env), c.needed) << c.what;
        const std::string log = testing::internal::GetCapturedStdout();
        // A null line becomes an empty string, because comparing a std::string with a null pointer
        // is undefined.
        EXPECT_EQ(log, c.line ? c.line : "") << c.what;
    }
}

TEST(WatchSteamStart, TheNoteIsOfferedOnlyWhenNeeded) {
    bw_watch_steam_forget_for_tests();
    setenv("BRIMWATER_TEST_STEAMOS", "2", 1);
    // A test run launched from Steam would inherit these ids.
    unsetenv("SteamGameId");
    unsetenv("SteamAppId");
    testing::internal::CaptureStdout();
    std::string title, body;
    ASSERT_TRUE(bw_watch_steam_start_note(&title, nullptr));
    EXPECT_TRUE(bw_watch_steam_start_note(nullptr, &body));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(title, "Start Project Brimwater 2 from Steam");
    // Searching backwards from position 0 can match only at the start, making this a prefix check.
    EXPECT_EQ(body.rfind("On SteamOS the controllers\nonly work", 0), 0u);
    // Decided once: one line however often it is asked.
    EXPECT_EQ(log, "[SteamOS] started outside Steam: its controllers need Steam's start (the box, the card)\n");
}
