// The status file outside tools read: its line, its whole replacement, and
// the thread that rewrites it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pc_port/vr/vr_status.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

void bw_vr_status_thread_stop();

namespace {

TEST(VrStatus, TheLineNamesFocusWearAndTime) {
    EXPECT_EQ(pcvr::status_line(true, false, 1700000000), "focus=1 hmd_on=0 t=1700000000\n");
    EXPECT_EQ(pcvr::status_line(false, true, 0), "focus=0 hmd_on=1 t=0\n");
}

class VrStatusFile : public zbtest::TempDirTest {};

TEST_F(VrStatusFile, IsReplacedWholeAndLeavesNoTemporaryFile) {
    const fs::path file = tmp / "vr-status.txt";
    zbtest::writeFile(file, std::string(200, 'x'));
    // A second name of the old file: a writer that rewrote the file in place
    // would change what it reads too; one that moves a new file over it does not.
    fs::create_hard_link(file, tmp / "old-view.txt");

    ASSERT_TRUE(pcvr::write_status_file(file.string(), true, true, 42));
    EXPECT_EQ(zbtest::readFile(file), "focus=1 hmd_on=1 t=42\n");
    EXPECT_EQ(zbtest::readFile(tmp / "old-view.txt"), std::string(200, 'x'));
    EXPECT_FALSE(fs::exists(tmp / "vr-status.txt.tmp"));
}

TEST_F(VrStatusFile, AFolderThatCannotBeWrittenLeavesNoTemporaryFile) {
    // The folder is a plain file: nothing can be created below it.
    zbtest::writeFile(tmp / "not-a-folder", "x");
    const fs::path file = tmp / "not-a-folder" / "vr-status.txt";
    EXPECT_FALSE(pcvr::write_status_file(file.string(), true, false, 1));
    EXPECT_EQ(zbtest::listTree(tmp.path()), (std::vector<std::string>{"not-a-folder"}));
}

TEST_F(VrStatusFile, AFailedMoveDeletesTheTemporaryFile) {
    // The status file's name is taken by a folder with something in it, so
    // the move over it fails after the line was written.
    zbtest::writeFile(tmp / "vr-status.txt" / "keep", "x");
    EXPECT_FALSE(pcvr::write_status_file((tmp / "vr-status.txt").string(), false, false, 1));
    EXPECT_FALSE(fs::exists(tmp / "vr-status.txt.tmp"));
    EXPECT_TRUE(fs::is_directory(tmp / "vr-status.txt"));
}

class VrStatusThread : public zbtest::TempDirTest {
protected:
    void SetUp() override { bw_vr_status_set_folder_for_tests(tmp.path().string()); }
    void TearDown() override {
        bw_vr_status_thread_stop();
        bw_vr_status_set_folder_for_tests("");
    }
    static std::string report(bool worn, bool focus, const char* name = "vr-status.txt") {
        testing::internal::CaptureStdout();
        bw_vr_status_update(worn, focus, name);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(VrStatusThread, TwoReportsWithTheSameValuesLogOneLine) {
    EXPECT_EQ(report(true, true), "[VR] status (vr-status.txt): focus 1, headset on a head\n");
    EXPECT_TRUE(bw_vr_status_thread_running());
    EXPECT_EQ(report(true, true), "");
    EXPECT_EQ(report(false, true), "[VR] status (vr-status.txt): focus 1, headset off or idle\n");
}

TEST_F(VrStatusThread, StoppingDeletesTheFileAndTheNextReportStartsAgain) {
    report(true, false);
    bw_vr_status_thread_stop();
    EXPECT_FALSE(bw_vr_status_thread_running());
    EXPECT_FALSE(fs::exists(tmp / "vr-status.txt"));
    EXPECT_FALSE(fs::exists(tmp / "vr-status.txt.tmp"));
    // The same values log again: the thread did not run.
    EXPECT_EQ(report(true, false, "vr-status-test.txt"),
              "[VR] status (vr-status-test.txt): focus 0, headset on a head\n");
    EXPECT_TRUE(bw_vr_status_thread_running());
}

} // namespace
