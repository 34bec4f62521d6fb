/*
 * Checks which folder the photos go to and the name shown for it. The choice depends on an
 * environment variable, the VR back end, the desktop's user-dirs file and the current directory,
 * and once made it is kept until the reset call. All of these must therefore be in place before
 * the folder's name or path is first asked for.
 */
#include <gtest/gtest.h>

#include "pc_port/photo/photo_folder.h"
#include "pc_port/vr/pcvr.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

// Each case sets the variables, the back end and the desktop's user-dirs file.
struct PhotoFolderCase {
    const char* name;
    const char* photoDir; // null: unset
    pcvr::Backend backend;
    bool picturesNamed;
    const char* expectName;
    const char* expectBelowTmp; // relative to the case's folder; null: the variable's value
};

class PhotoFolder : public zbtest::TempDirTest {
protected:
    // The back end and the kept choice belong to the process, not the fixture, and would carry
    // over into the next test.
    void TearDown() override {
        bw_vr_set_backend(pcvr::Backend::Flat);
        bw_photo_folder_reset_for_tests();
    }
};

TEST_F(PhotoFolder, ChoosesByVariableBackendAndPicturesFolder) {
    // The cases show the precedence: a set variable wins even under the emulator, the emulator
    // wins over a named Pictures folder, and the game's own folder is the last resort.
    const PhotoFolderCase cases[] = {
        {"the variable", "/srv/shots", pcvr::Backend::Emulated, true, "BRIMWATER_PHOTO_DIR", nullptr},
        {"an empty variable is unset", "", pcvr::Backend::Flat, true, "Pictures\\Project Brimwater 2",
         "home/Pics/Project Brimwater 2"},
        {"the emulator keeps the game's folder", nullptr, pcvr::Backend::Emulated, true,
         "photos (the game's folder: the emulator)", "game/photos"},
        {"the Pictures folder", nullptr, pcvr::Backend::SteamVr, true, "Pictures\\Project Brimwater 2",
         "home/Pics/Project Brimwater 2"},
        {"no Pictures folder", nullptr, pcvr::Backend::SteamVr, false, "photos (the game's folder)", "game/photos"},
    };
    std::filesystem::create_directories(tmp / "game");
    zbtest::ScopedCwd cwd(tmp / "game");
    // Read back after the change of directory, so the expected paths are spelled as the system
    // reports them, even where the temporary folder is reached through a symbolic link.
    const std::filesystem::path game = std::filesystem::current_path();
    const std::filesystem::path root = game.parent_path();
    zbtest::ScopedEnv home("HOME", (root / "home").string());
    zbtest::ScopedEnv config("XDG_CONFIG_HOME", (root / "config").string());
    zbtest::ScopedEnv probe("BRIMWATER_PHOTO_PROBE", nullptr);
    for (const PhotoFolderCase& c : cases) {
        bw_photo_folder_reset_for_tests();
        zbtest::ScopedEnv dir("BRIMWATER_PHOTO_DIR", c.photoDir);
        bw_vr_set_backend(c.backend);
        // Removes the file a former case wrote; otherwise the case without a Pictures folder would
        // still find one named.
        std::filesystem::remove_all(root / "config");
        if (c.picturesNamed) tmp.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pics\"\n");
        EXPECT_STREQ(bw_photo_folder_name(), c.expectName) << c.name;
        // A null expectBelowTmp goes with a case that sets photoDir, so the path is never built
        // from null.
        const std::filesystem::path expect = c.expectBelowTmp ? root / c.expectBelowTmp : c.photoDir;
        EXPECT_EQ(bw_photo_folder_path(), expect) << c.name;
    }
}

// The variable changes after the folder has been resolved, and the first value still holds.
TEST_F(PhotoFolder, ChoiceStaysForTheRun) {
    zbtest::ScopedEnv dir("BRIMWATER_PHOTO_DIR", (tmp / "a").string());
    bw_photo_resolve_folder();
    zbtest::ScopedEnv again("BRIMWATER_PHOTO_DIR", (tmp / "b").string());
    EXPECT_EQ(bw_photo_folder_path(), tmp / "a");
}

TEST_F(PhotoFolder, ProbeLooksAtThePicturesCaseOnce) {
    zbtest::ScopedEnv home("HOME", (tmp / "home").string());
    zbtest::ScopedEnv config("XDG_CONFIG_HOME", (tmp / "config").string());
    tmp.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pics\"\n");
    // The Pictures folder itself is made here because the probe reports whether it is there; the
    // choice in the first test is checked without it.
    std::filesystem::create_directories(tmp / "home/Pics");
    zbtest::ScopedEnv probe("BRIMWATER_PHOTO_PROBE", "");
    zbtest::ScopedEnv dir("BRIMWATER_PHOTO_DIR", (tmp / "shots").string());
    testing::internal::CaptureStdout();
    bw_photo_resolve_folder();
    // The comparison takes the whole output, so a second probe line from this repeated call would
    // fail it.
    bw_photo_resolve_folder();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "[VR photo] probe: a player's photos go to Pictures\\Project Brimwater 2 (its Pictures folder is "
              "there; this folder would be made at the first photo)\n");
    // The probe only reports: the folder in use is still the one from the variable.
    EXPECT_STREQ(bw_photo_folder_name(), "BRIMWATER_PHOTO_DIR");
}

} // namespace
