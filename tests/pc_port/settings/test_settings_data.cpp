/*
 * Tests the log excerpt a player pastes into a bug report, the scrub that takes personal details
 * out of it, and the marker file that activates a texture pack. The excerpt tests write logs into
 * a temporary folder, set their age or the faked game log path, and let copyLog return the
 * delivered text and its header. The toast and the fakes are shared state, so the fixture resets
 * them before and after each test.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "pc_port/settings/file/settings_data.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/settings/hooks/crash.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Each line is padded with dots to the width and ends in CR and LF, so it takes width + 2 bytes:
// 12 at the default width. The number must fit, since resize would cut a longer line.
std::string numberedLines(int count, int width = 10) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        std::string line = "line " + std::to_string(i);
        line.resize(std::size_t(width), '.');
        text += line + "\r\n";
    }
    return text;
}

class SettingsDataTest : public zbtest::TempDirTest {
protected:
    void SetUp() override {
        cwd = std::make_unique<zbtest::ScopedCwd>(tmp.path());
        ::setenv("ZIBBET_TEST_HIDDEN", "1", 1);
        // The toasts are compared word for word in English, so the language is fixed first.
        settings_set_language(0);
        settings_apply_load_defaults(settings_store);
        settings_menu_copy = settings_store;
        zbtest::fake::reset_all();
    }
    void TearDown() override { zbtest::fake::reset_all(); }
    // The excerpt delivered by "Copy the Log", without its header line.
    std::string copyLog(std::string* header = nullptr) {
        testing::internal::CaptureStdout();
        settings_copy_log_excerpt();
        testing::internal::GetCapturedStdout();
        // The excerpt is read back from a file in the temporary folder, so the tests see the text
        // as it was delivered.
        const std::string text = zbtest::TempDir::read(tmp / "report-excerpt-test.txt");
        const std::size_t nl = text.find('\n');
        if (header) *header = text.substr(0, nl);
        // Without a line break the whole text is the header. The check is needed because npos + 1
        // wraps to 0, and substr would then return the header as the excerpt.
        return nl == std::string::npos ? std::string() : text.substr(nl + 1);
    }
    std::unique_ptr<zbtest::ScopedCwd> cwd;
};

// Moves the file's modification time back, which is what decides whether a crash report counts as
// recent: 10 minutes is recent in the test below, 20 is not.
void ageFile(const fs::path& path, std::chrono::minutes age) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

} // namespace

TEST_F(SettingsDataTest, ARecentCrashReportIsTakenWholeAndAnOldOneIsNot) {
    tmp.write("zibbet2.log", numberedLines(200));
    // At width 20 a line takes 22 bytes with its CR and LF, so the last 16000 bytes hold 727 whole
    // lines (15994 bytes); the 6 bytes of a cut line before them are dropped.
    const std::string crash = numberedLines(2000, 20); // 42000 bytes
    tmp.write("zibbet2_crash.log", crash);
    ageFile(tmp / "zibbet2_crash.log", std::chrono::minutes(10));
    std::string header;
    std::string got = copyLog(&header);
    EXPECT_EQ(header, "Project Brimwater 2, the last crash's report:");
    // The last 16000 bytes of the file from a line start, then without the
    // carriage returns: 727 lines of 21 bytes.
    EXPECT_EQ(got.size(), 727u * 21u);
    EXPECT_EQ(got.substr(got.size() - 21), "line 2000...........\n");
    EXPECT_EQ(got.rfind("line ", 0), 0u); // starts at a line start
    EXPECT_EQ(got.find('\r'), std::string::npos);
    EXPECT_EQ(f1menu_toast().text, "The crash report is copied (" +
                                       std::to_string(std::count(got.begin(), got.end(), '\n')) +
                                       " lines): paste it into the form.");

    // Only the age changes: the same crash report is now passed over and the game's log is copied,
    // under the other header.
    ageFile(tmp / "zibbet2_crash.log", std::chrono::minutes(20));
    got = copyLog(&header);
    EXPECT_EQ(header, "Project Brimwater 2, the end of the game's log:");
    EXPECT_EQ(got.rfind("line 51.", 0), 0u); // the last 150 of 200 lines
    EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 150);
}

// The game log's own file is what the player means: this run's game-log.txt
// over the console's "zibbet2.log", and a crash report it announced is taken
// whole, under the crash's words.
TEST_F(SettingsDataTest, TheGameLogsOwnFileIsCopiedBeforeTheConsolesLog) {
    tmp.write("zibbet2.log", numberedLines(10));
    tmp.write("game-log.txt", "this run\r\n");
    // A reference into the fake, so setting the path here changes what the code under test is
    // told.
    auto& kept = zbtest::fake::settings::game_log_file();
    kept.path = (tmp / "game-log.txt").string();
    std::string header;
    EXPECT_EQ(copyLog(&header), "this run\n");
    EXPECT_EQ(header, "Project Brimwater 2, the end of the game's log:");

    tmp.write("report.txt", numberedLines(200));
    // The second value marks the file as a crash report. Its 200 lines of 12 bytes make 2400
    // bytes, well under the 16000-byte limit, so nothing is cut.
    kept = {(tmp / "report.txt").string(), true};
    const std::string got = copyLog(&header);
    EXPECT_EQ(header, "Project Brimwater 2, the last crash's report:");
    EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), 200); // no 150-line cut
    EXPECT_EQ(f1menu_toast().text, "The crash report is copied (200 lines): paste it into the form.");
}

TEST_F(SettingsDataTest, AShortLogIsTakenWholeAndNoLogGivesTheErrorNotice) {
    // 150 lines is just at the line limit and 1800 bytes is below the byte limit, so both modes
    // must return the same text.
    const std::string whole = settings_excerpt_of(numberedLines(150), false);
    EXPECT_EQ(whole, settings_excerpt_of(numberedLines(150), true));
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 150);
    testing::internal::CaptureStdout();
    // Nothing has been written to the temporary folder, so the search for a log ends in the error
    // toast.
    settings_copy_log_excerpt();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[PC Settings] bug report: no log at zibbet2.log"), std::string::npos);
    EXPECT_EQ(f1menu_toast().text, "No game log found to copy.");
    EXPECT_EQ(f1menu_toast().kind, ToastKind::Error);
}

TEST_F(SettingsDataTest, TheScrubTakesOutNamesFoldersAndAddresses) {
    ::setenv("HOME", "/home/Marguerite", 1);
    ::setenv("USER", "marguerite", 1);
    ::setenv("LOGNAME", "marguerite", 1);
    ::setenv("USERPROFILE", "C:\\Users\\Marguerite", 1);
    // Zero-filled and passed one byte short, so the name stays terminated even if gethostname cuts
    // it.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    struct Case {
        std::string in;
        std::string out;
    } const cases[] = {
        {"open /HOME/marguerite/x.iso", "open ~/x.iso"},
        {"c:/users/marguerite/save", "%USERPROFILE%/save"},
        {"C:\\Users\\Marguerite\\save", "%USERPROFILE%\\save"},
        {"peer 192.168.1.20:16834 ok", "peer <address>:16834 ok"},
        {"v1.2.3.4 and 1.2.3.4.5 and 1.2.3.256 and 1234.1.1.1", "v1.2.3.4 and 1.2.3.4.5 and 1.2.3.256 and 1234.1.1.1"},
        {"[fe80::1c2a:3bff:fe4d:5e6f]:80 and ::1", "[<address>]:80 and <address>"},
        {"2001:db8:85a3:0:0:8a2e:370:7334", "<address>"},
        {"at 22:05:08 Game::Navi std::move", "at 22:05:08 Game::Navi std::move"},
        {std::string("on ") + host, "on <computer>"},
    };
    for (const Case& c : cases) {
        // The scrub edits its argument in place, so each case works on a copy and the input stays
        // for the failure message.
        std::string text = c.in;
        settings_scrub_excerpt(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
    std::string shortName = "a b";
    text_replace_all_nocase(shortName, "a", "<x>"); // one character: left alone
    EXPECT_EQ(shortName, "a b");
}

TEST_F(SettingsDataTest, ThePackMarkerActivatesARightNameAndIsAlwaysRemoved) {
    // Only the first line counts, without its trailing blanks and CR. Path parts, a backslash, a
    // control character and a 64-character name, one more than is accepted, are refused.
    struct Case {
        std::string marker;
        const char* pack;
        int enabled;
    } const cases[] = {
        {"Crisp  \r\nsecond line\n", "Crisp", 1}, {"", "", 0},           {"../escape\n", "", 0}, {"a\\b\n", "", 0},
        {std::string(64, 'p') + "\n", "", 0},     {"bell\x07\n", "", 0},
    };
    for (const Case& c : cases) {
        // Without this the Crisp of the first case would stay in the store and hide whether a
        // later marker was refused.
        settings_apply_load_defaults(settings_store);
        tmp.write(kPackMarkerPath, c.marker);
        testing::internal::CaptureStdout();
        settings_apply_pending_pack_marker();
        testing::internal::GetCapturedStdout();
        EXPECT_STREQ(settings_store.texturePack, c.pack) << c.marker;
        EXPECT_EQ(settings_store.texturePackEnabled, c.enabled) << c.marker;
        EXPECT_FALSE(fs::exists(tmp / kPackMarkerPath)) << c.marker;
    }
    // The loop resets only the store, so Crisp here and in the file also shows that the refused
    // markers changed neither.
    EXPECT_STREQ(settings_menu_copy.texturePack, "Crisp"); // the first case copied the store whole
    EXPECT_NE(zbtest::TempDir::read(tmp / kSettingsFileName).find("\ntexturePack = Crisp\n"), std::string::npos);
}
