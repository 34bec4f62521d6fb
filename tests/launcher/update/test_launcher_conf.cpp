#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include "launcher/platform/version.h"
#include "launcher/update/launcher_conf.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

namespace {

class LauncherConf : public TempDirTest {
protected:
    fs::path conf() const { return tmp / "launcher.conf"; }
    void put(const std::string& text) const { tmp.write("launcher.conf", text); }
    std::string contents() const { return TempDir::read(conf()); }
};

const std::string kHeader =
    "# Project Brimwater 2 launcher settings.\n"
    "# update_check: on = when the launcher opens, read " +
    std::string(kProjectSiteHost) +
    "/brimwater2/latest.json to see if a\n"
    "# newer version is out (no identifier, no cookie; nothing is downloaded); off = never.\n"
    "# shortcuts: added or declined = the launcher asked once about a desktop shortcut and a menu entry.\n";

} // namespace

TEST_F(LauncherConf, WithoutAFileTheCheckIsOnAndTurningItOffStartsTheFile) {
    EXPECT_TRUE(updateCheckEnabled(tmp.path()));
    EXPECT_EQ(readLauncherSetting(tmp.path(), "shortcuts"), "");
    ASSERT_TRUE(setUpdateCheck(tmp.path(), false));
    EXPECT_EQ(contents(), kHeader + "update_check = off\n");
    EXPECT_FALSE(updateCheckEnabled(tmp.path()));
    EXPECT_FALSE(fs::exists(tmp / "launcher.conf.part"));
}

TEST_F(LauncherConf, HowTheUpdateCheckSettingReads) {
    const struct {
        const char* file;
        bool on;
    } cases[] = {
        {"update_check=OFF\n", false},
        {"  \tupdate_check = False  \n", false},
        {"update_check = 0\n", false},
        {"update_check = no\r\n", false},
        {"update_check = off now\n", true},
        {"update_check = yes\n", true},
        {"update_check =\n", true},
        {"update_check: off\n", true}, // the comments' wording is no setting
        {"Update_Check = off\n", true},
        {"# update_check = off\n", true},
        {"update_check = off\nupdate_check = on\n", true}, // the last line decides
        {"update_check = on\nupdate_check = off", false},
        {"", true},
    };
    for (const auto& c : cases) {
        put(c.file);
        EXPECT_EQ(updateCheckEnabled(tmp.path()), c.on) << c.file;
    }
}

TEST_F(LauncherConf, ReadingASettingTakesTheLastTrimmedValue) {
    put("shortcuts = declined\r\n x = a=b \nshortcuts=added\nshortcutsadded\n");
    EXPECT_EQ(readLauncherSetting(tmp.path(), "shortcuts"), "added");
    EXPECT_EQ(readLauncherSetting(tmp.path(), "x"), "a=b");
    EXPECT_EQ(readLauncherSetting(tmp.path(), "X"), "");
    EXPECT_EQ(readLauncherSetting(tmp / "elsewhere", "x"), "");
}

TEST_F(LauncherConf, WritingKeepsEveryOtherLineInItsPlace) {
    const struct {
        const char* before;
        const char* key;
        const char* value;
        const char* after;
    } cases[] = {
        // The first line of the key is rewritten, later ones vanish.
        {"update_check = off\nupdate_check = on\n", "update_check", "off", "update_check = off\n"},
        // Blank lines only: no header, the setting goes after them.
        {"\n\n", "update_check", "off", "\n\nupdate_check = off\n"},
        // Comments, other keys and lines without "=" stay; the rewritten
        // line loses its leading blanks.
        {"# mine\nshortcuts = added\n  update_check = on\nother words\n", "update_check", "off",
         "# mine\nshortcuts = added\nupdate_check = off\nother words\n"},
        // CRLF in, LF out.
        {"# c\r\nupdate_check = on\r\nshortcuts = declined\r\n", "update_check", "off",
         "# c\nupdate_check = off\nshortcuts = declined\n"},
        // A missing key is appended; a last line without LF gets one.
        {"update_check = on", "shortcuts", "declined", "update_check = on\nshortcuts = declined\n"},
    };
    for (const auto& c : cases) {
        put(c.before);
        ASSERT_TRUE(writeLauncherSetting(tmp.path(), c.key, c.value)) << c.before;
        EXPECT_EQ(contents(), c.after) << c.before;
    }
}

TEST_F(LauncherConf, WritingIntoAMissingFolderFailsAndCreatesNothing) {
    EXPECT_FALSE(setUpdateCheck(tmp / "no such folder", true));
    EXPECT_FALSE(fs::exists(tmp / "no such folder"));
}

TEST_F(LauncherConf, AWriteThatFailsAtTheCloseKeepsTheOldFile) {
    const std::string old = "# the user's own notes\nupdate_check = on\nshortcuts = added\n";
    put(old);
    // The new file is only written out at its close; with the file size
    // limit below, that is where it fails, as on a full disk.
    auto r = run_forked([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{8, 8};
        setrlimit(RLIMIT_FSIZE, &limit);
        return setUpdateCheck(tmp.path(), false) ? 1 : 0;
    });
    ASSERT_TRUE(r.exited_with(0)) << "the write reported success";
    EXPECT_EQ(contents(), old);
    EXPECT_FALSE(fs::exists(tmp / "launcher.conf.part"));
}
