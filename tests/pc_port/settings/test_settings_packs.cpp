/*
 * Presses texture-pack rows through settings_texture_pack_action and reads the outcome from the
 * settings, the pack state and the toast. Row 0 starts an install on a worker, and row n from 1 up
 * stands for packs[n - 1]. The worker's result reaches the pack state and the toast when the main
 * thread joins or polls, so a test joins before it reads that result. The working directory is a
 * temporary one, which is where the written settings file is looked for.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_packs.h"
#include "tests/support/temp_dir.h"

namespace {

class TexturePackRowTest : public zbtest::TempDirTest {
protected:
    void SetUp() override {
        // Comes first, so that a settings file saved by a row press lands in the temporary
        // directory.
        cwd = std::make_unique<zbtest::ScopedCwd>(tmp.path());
        settings_set_language(0);
        settings_apply_load_defaults(settings_store);
        // The menu edits its own copy; both start equal so that a row press can be seen to change
        // the two together.
        settings_menu_copy = settings_store;
        f1menu_pack_state() = PackState{};
        f1menu_show_toast(ToastKind::Notice, "");
        ::unsetenv("ZIBBET_TEST_PICK_FILE");
    }
    void TearDown() override {
        // Join before the reset: taking a worker's end writes the pack state and the toast, which
        // must not happen after the state was cleared for the next test.
        settings_texture_pack_join();
        f1menu_pack_state() = PackState{};
    }
    // Presses one row; what the action prints is captured and dropped, as these tests look at
    // state alone.
    void act(int row) {
        testing::internal::CaptureStdout();
        settings_texture_pack_action(row, packs);
        testing::internal::GetCapturedStdout();
    }
    // Rows 1 to 3. The control byte in the third name makes it the one that the folder name rules
    // refuse.
    const std::vector<std::string> packs{"Crisp", "Soft", "bad\x01name"};
    // Destroyed before the base fixture's members, so it ends while the temporary directory still
    // exists.
    std::unique_ptr<zbtest::ScopedCwd> cwd;
};

} // namespace

TEST_F(TexturePackRowTest, APackRowSwitchesThePackOnAndOff) {
    act(2);
    EXPECT_STREQ(settings_store.texturePack, "Soft");
    EXPECT_EQ(settings_menu_copy.texturePackEnabled, 1);
    EXPECT_TRUE(f1menu_pack_state().restartAsked);
    // The newlines at both ends make the match cover two whole, neighbouring lines of the saved
    // file.
    EXPECT_NE(zbtest::TempDir::read(tmp / kSettingsFileName).find("\ntexturePack = Soft\ntexturePackEnabled = 1\n"),
              std::string::npos);
    act(1); // another pack: switches to it
    EXPECT_STREQ(settings_store.texturePack, "Crisp");
    act(1); // the active one: off
    EXPECT_STREQ(settings_store.texturePack, "");
    EXPECT_EQ(settings_store.texturePackEnabled, 0);
    EXPECT_EQ(f1menu_toast().text, "Pack desactivado. Se aplica al reiniciar.");
    // Row 4 would be packs[3], one past the three names, so the index must be checked before use.
    act(4); // past the list: nothing
    EXPECT_STREQ(settings_store.texturePack, "");
}

TEST_F(TexturePackRowTest, NoSwitchWhileAnInstallRunsNorToAFolderNameTheRulesRefuse) {
    // The flag alone is set, with no worker behind it: the refusal depends on the flag, not on a
    // running thread.
    f1menu_pack_state().installing = true;
    act(1);
    EXPECT_STREQ(settings_store.texturePack, "");
    EXPECT_EQ(f1menu_toast().text, "Wait: the pack is still being installed.");
    EXPECT_EQ(f1menu_toast().kind, ToastKind::Error);
    ::setenv("ZIBBET_TEST_PICK_FILE", "/tmp/pack.zip", 1);
    act(0); // the install row does nothing while one runs
    EXPECT_EQ(f1menu_toast().text, "Wait: the pack is still being installed.");
    f1menu_pack_state().installing = false;
    act(3);
    EXPECT_STREQ(settings_store.texturePack, "");
    EXPECT_EQ(f1menu_toast().kind, ToastKind::Error);
}

TEST_F(TexturePackRowTest, TheInstallRowPicksAZipAndTellsWhatTheInstallSaid) {
    ::setenv("ZIBBET_TEST_PICK_FILE", "", 1);
    act(0); // the dialog cancelled, no message: nothing shown
    EXPECT_FALSE(f1menu_pack_state().installing);
    EXPECT_EQ(f1menu_toast().text, "");
    ::setenv("ZIBBET_TEST_PICK_FILE", "/tmp/pack.zip", 1);
    act(0);
    // Waits for the worker and takes its end too, which is why the flag and the toast can be read
    // straight after.
    settings_texture_pack_join();
    EXPECT_FALSE(f1menu_pack_state().installing);
    EXPECT_EQ(f1menu_toast().text, "Not a readable .zip file.");
    EXPECT_EQ(f1menu_toast().kind, ToastKind::Error); // nothing installed
    EXPECT_STREQ(settings_store.texturePack, "");
}

// The install runs on a worker: the row says so until the main thread has
// taken the worker's end, whenever the worker itself finishes.
TEST_F(TexturePackRowTest, TheInstallRunsOffTheMainThreadUntilThePollTakesItsEnd) {
    ::setenv("ZIBBET_TEST_PICK_FILE", "/tmp/pack.zip", 1);
    act(0);
    EXPECT_TRUE(f1menu_pack_state().installing) << "the row shows \"Installing...\"";
    EXPECT_EQ(f1menu_toast().text, "") << "the result shows once taken";
    act(0); // a second press while it runs starts nothing
    act(1);
    EXPECT_EQ(f1menu_toast().text, "Wait: the pack is still being installed.");
    settings_texture_pack_join();
    EXPECT_FALSE(f1menu_pack_state().installing);
    EXPECT_EQ(f1menu_toast().text, "Not a readable .zip file.");
    settings_texture_pack_poll(); // nothing left to take
    EXPECT_EQ(f1menu_toast().text, "Not a readable .zip file.");
    // The press refused a moment ago now works, so the earlier refusal left nothing behind that
    // blocks the row.
    act(1);
    EXPECT_STREQ(settings_store.texturePack, "Crisp") << "the packs switch again";
}
