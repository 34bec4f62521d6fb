/*
 * Hands parse_user_dir short texts in the form of the XDG user folder settings, with a variable
 * name and a home folder, and compares the path it returns. An empty path means no usable folder,
 * so a caller cannot tell a malformed line from a missing one or from one that names the home
 * folder itself.
 */
#include <gtest/gtest.h>

#include "pc_port/platform/platform.h"

namespace {

TEST(UserDirs, ReadsTheNamedFolderInItsForms) {
    struct Case {
        const char* text;
        const char* expect; // empty: none
    } cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/p/Pictures"},
        {"# a comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR = \"/data/pics\"\r\n", "/data/pics"},
        {"XDG_PICTURES_DIR=\"$HOME/My\\\"Pics\"\n", "/home/p/My\"Pics"},
        {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"", "/home/p/B"}, // the later line wins
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},                                       // the home folder: none
        {"XDG_PICTURES_DIR=\"$HOME\"\n", ""},
        {"XDG_PICTURES_DIR=\"/home/p\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEx/Pics\"\n", ""},
        {"XDG_PICTURES_DIR=\"relative/Pics\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""}, // not quoted
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\n", ""}, // the quote never closes
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\" trailing\n", ""},
        {"XDG_PICTURES_DIRS=\"/x\"\n", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Paths compare by their text and nothing here has to exist on disk.
        EXPECT_EQ(pcplat::parse_user_dir(c.text, "XDG_PICTURES_DIR", "/home/p"), std::filesystem::path(c.expect))
            << c.text;
    }
}

TEST(UserDirs, WithoutAHomeOnlyAbsoluteFoldersCount) {
    // Putting an empty home in place of $HOME would leave /Pictures, an absolute path to the wrong
    // place, so the line must give no folder.
    EXPECT_EQ(pcplat::parse_user_dir("XDG_PICTURES_DIR=\"$HOME/Pictures\"", "XDG_PICTURES_DIR", {}),
              std::filesystem::path());
    EXPECT_EQ(pcplat::parse_user_dir("XDG_PICTURES_DIR=\"/p\"", "XDG_PICTURES_DIR", {}), std::filesystem::path("/p"));
}

} // namespace
