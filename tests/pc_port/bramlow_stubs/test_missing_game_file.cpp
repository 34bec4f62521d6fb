// What the player is told when a game file is missing from the installation.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/disc/missing_game_file.h"
#include "tests/support/assets_tree.h"
#include "tests/support/child_process.h"

using namespace zbtest;

TEST_F(AssetsTreeTest, AMissingOrDamagedGameFileIsNamedWithTheWayToRepairIt) {
    tree.write("user/Tervane/zibbi/zibbis.szs", "not an archive");
    struct Case {
        const char* disc_path;
        const char* host_path;
        bool present;
        const char* text;
    } cases[] = {
        {"/new_screen/eng/res_hiscoreTexture.szs", "assets/new_screen/eng/res_hiscoreTexture.szs", false,
         "Zibbet 2 had to stop: the game file /games/PB2/assets/new_screen/eng/res_hiscoreTexture.szs is missing.\n"
         "The installation lacks game files. To repair it, install the game again from your disc: "
         "\"/games/PB2/ProjectBrimwater2\" --game YOUR-DISC-IMAGE (the missing and damaged files come back; your saves "
         "stay)."},
        // Found in another case on the disc's own spelling, but unusable.
        {"/USER/tervane/zibbi/ZIBBIS.szs", "assets/user/Tervane/zibbi/zibbis.szs", true,
         "Zibbet 2 had to stop: the game file /games/PB2/assets/user/Tervane/zibbi/zibbis.szs is damaged.\n"
         "The installation holds a damaged game file. To repair it, install the game again from your disc: "
         "\"/games/PB2/ProjectBrimwater2\" --game YOUR-DISC-IMAGE (the missing and damaged files come back; your saves "
         "stay)."},
    };
    for (const Case& c : cases) {
        const PcMissingGameFile f = pc_missing_game_file(c.disc_path);
        EXPECT_EQ(f.host_path, c.host_path);
        EXPECT_EQ(f.present, c.present) << c.disc_path;
        EXPECT_EQ(pc_missing_game_file_text(f, "/games/PB2"), c.text);
    }
}

TEST_F(AssetsTreeTest, TheTellingGoesToBothStreamsLineByLine) {
    setenv("ZIBBET_TEST_HIDDEN", "1", 1); // no message box; the switch is read at each telling
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    pc_tell_missing_game_file("/data/timg/warning.bti");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string want = "[PC Port] Zibbet 2 had to stop: the game file " +
                             (std::filesystem::current_path() / "assets/data/timg/warning.bti").string() +
                             " is missing.\n"
                             "[PC Port] The installation lacks game files. To repair it, install the game again "
                             "from your disc: \"" +
                             std::filesystem::current_path().string() +
                             "/ProjectBrimwater2\" --game YOUR-DISC-IMAGE (the missing and damaged files come back; "
                             "your saves stay).\n";
    EXPECT_EQ(out, want);
    EXPECT_EQ(err, want);
}

// Both streams going to one place (a terminal, or a log that takes both) get
// each line once.
TEST_F(AssetsTreeTest, StreamsThatGoToOnePlaceGetTheTellingOnce) {
    ChildOptions o;
    o.env = {{"ZIBBET_TEST_HIDDEN", "1"}};
    const ChildResult r = run_forked(
        [] {
            if (dup2(1, 2) < 0) return 90;
            pc_tell_missing_game_file("/data/timg/warning.bti");
            return 0;
        },
        o);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    const std::string line = "[PC Port] Zibbet 2 had to stop: the game file ";
    ASSERT_NE(r.out.find(line), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(line, r.out.find(line) + 1), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
}

TEST(BoxWrap, LinesBreakAtBlanksAndLongPathsAfterAFolder) {
    struct Case {
        const char* text;
        int columns;
        const char* lines;
    } const cases[] = {
        {"fits in one", 20, "fits in one"},
        {"one two three four five", 9, "one two\nthree\nfour five"},
        {"exactly nine", 12, "exactly nine"},       // a line may be as long as the limit
        {"two  blanks", 20, "two blanks"},          // a run of blanks breaks once
        {"kept\nline ends", 20, "kept\nline ends"}, // the text's own lines stay
        {"at /games/Project/assets/data/timg/warning.bti now", 16,
         "at\n/games/Project/\nassets/data/\ntimg/warning.bti\nnow"},  // a path breaks after a folder
        {"abcdefghijklmnop", 6, "abcdef\nghijkl\nmnop"},               // no folder: at the limit
        {"/abcdefghij", 4, "/abc\ndefg\nhij"},                         // a leading '/' is no folder break
        {"caf\xC3\xA9 caf\xC3\xA9", 9, "caf\xC3\xA9 caf\xC3\xA9"},     // a UTF-8 sequence is one character
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9\n\xC3\xA9"}, // and is never cut
        {"", 10, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(pc_wrap_to_columns(c.text, c.columns), c.lines) << c.text;
}

// A deep installation folder: no line of the box runs past its width, every
// word is still there, and each line of the telling is a paragraph.
TEST_F(AssetsTreeTest, TheBoxKeepsEveryLineWithinItsWidth) {
    const std::string folder = "/home/player/Games/" + std::string(90, 'x') + "/Project Brimwater 2";
    const std::string text = pc_missing_game_file_text(pc_missing_game_file("/data/timg/warning.bti"), folder);
    const std::string box = pc_missing_game_file_box_text(text);
    std::string words, boxWords;
    size_t longest = 0, start = 0;
    while (start <= box.size()) {
        size_t end = box.find('\n', start);
        if (end == std::string::npos) end = box.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    EXPECT_LE(longest, size_t(kBoxColumns)) << box;
    for (char c : text) words += c == ' ' || c == '\n' ? "" : std::string(1, c);
    for (char c : box) boxWords += c == ' ' || c == '\n' ? "" : std::string(1, c);
    EXPECT_EQ(boxWords, words);
    EXPECT_NE(box.find("missing.\n\nThe installation lacks game files."), std::string::npos) << box;
}
