/*
 * Writes different user-dirs.dirs files into a temporary config folder and checks which pictures
 * folder pcplat::pictures_dir reads from them, an empty path meaning none.
 */
#include <gtest/gtest.h>

#include "pc_port/platform/platform.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

class PicturesDir : public zbtest::TempDirTest {};

// The last of two entries wins and a trailing slash is dropped, so A then B/ gives B. The expected
// folders are not created first, so they need not exist.
TEST_F(PicturesDir, ComesFromTheUserDirsFileUnlessItIsTheHomeFolder) {
    struct Case {
        const char* file; // null: no user-dirs file
        const char* expectBelowHome;
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pics\"\n", "Pics"},
        {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B/\"\n", "B"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", nullptr}, // turned off
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", nullptr},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", nullptr},
        {nullptr, nullptr},
    };
    zbtest::ScopedEnv home("HOME", (tmp / "home").string());
    zbtest::ScopedEnv config("XDG_CONFIG_HOME", (tmp / "config").string());
    for (const Case& c : cases) {
        // Removes the previous case's file, which the null case would otherwise still find.
        std::filesystem::remove_all(tmp / "config");
        if (c.file) tmp.write("config/user-dirs.dirs", c.file);
        const std::filesystem::path expect =
            c.expectBelowHome ? tmp / "home" / c.expectBelowHome : std::filesystem::path();
        EXPECT_EQ(pcplat::pictures_dir(), expect) << (c.file ? c.file : "(no file)");
    }
}

} // namespace
