/*
 * Saves small known pictures through savePhoto into a temporary folder and checks the files,
 * names, log lines and notes that come out. savePhoto hands the pixels to a writer thread and
 * returns, so a test calls bw_photo_wait_for_writers before it looks at the folder or pops notes.
 * A fixed clock and time zone make the file names predictable. The cases in which a process ends
 * early run in a forked child, and the parent then inspects the folder it left.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include <csignal>
#include <filesystem>

#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/photo/photo_folder.h"
#include "pc_port/photo/photo_testing.h"
#include "pc_port/photo/photo_writer.h"
#include "tests/pc_port/photo/photo_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using pcvr::photo::Note;
using pcvr::photo::savePhoto;

// 2027-01-01 12:00:00 in the test's own zone (TZ=UTC below).
std::time_t photoWriterTestNow() { return 1798804800; }
constexpr const char* kPhotoWriterTestStamp = "20270101_120000";

std::string stampedName(const char* suffix) {
    return std::string("brimwater2_") + kPhotoWriterTestStamp + suffix + ".png";
}

// RGBA rows bottom first whose pixel (x, row-from-bottom) is known.
std::vector<unsigned char> photoRgba(int w, int h) {
    std::vector<unsigned char> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // Column, row and their xor make a flipped row order or swapped channels visible:
            // pixel (5, 3) is 5, 3, 6, 255. Red and green wrap after 255 in larger pictures.
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x ^ y);
            p[3] = 255;
        }
    }
    return px;
}

class PhotoWriter : public zbtest::TempDirTest {
protected:
    void SetUp() override {
        // The cases share one stamp, so state kept from an earlier case could change the names
        // this one expects.
        bw_photo_folder_reset_for_tests();
        bw_photo_testing_forget();
        bw_photo_testing_set_clock(photoWriterTestNow);
    }
    void TearDown() override {
        // The hold is lifted before the wait, because a held writer stays in flight and the wait
        // is for the writers to finish.
        bw_photo_testing_hold_writers(false);
        bw_photo_wait_for_writers();
        // A null target discards the note. With the writers done, no new note can arrive behind
        // this loop.
        while (bw_photo_pop_note(nullptr)) {}
        bw_photo_testing_set_clock(nullptr);
        bw_photo_folder_reset_for_tests();
    }
    std::vector<Note> popAll() {
        std::vector<Note> notes;
        Note n;
        while (bw_photo_pop_note(&n)) notes.push_back(std::move(n));
        return notes;
    }
    // As a member this is in force from before SetUp until after TearDown, and forked children
    // inherit it. The 120000 in the stamp holds for this zone.
    zbtest::ScopedEnv tz_{"TZ", "UTC"};
};

// A 4x4 RGBA picture needs 4 * 4 * 4 = 64 bytes, so 63 is one short; the other two rows have bytes
// enough but a zero or negative side.
TEST_F(PhotoWriter, RefusesBadSizesAndLeavesThePixels) {
    zbtest::ScopedEnv dir("BRIMWATER_PHOTO_DIR", tmp.path().string());
    struct Case {
        int w, h;
        size_t bytes;
    } cases[] = {{0, 4, 64}, {4, -1, 64}, {4, 4, 63}};
    for (const Case& c : cases) {
        std::vector<unsigned char> px(c.bytes, 7);
        EXPECT_FALSE(savePhoto(std::move(px), c.w, c.h, 1)) << c.w << "x" << c.h;
        // std::move by itself takes nothing. The vector keeps its size because savePhoto empties
        // it on acceptance and not on refusal, so a caller can try again with the same pixels.
        EXPECT_EQ(px.size(), c.bytes);
    }
    EXPECT_EQ(bw_photo_writers_in_flight(), 0);
}

TEST_F(PhotoWriter, AFourthInFlightIsRefusedAndOneSecondNumbersItsNames) {
    zbtest::ScopedEnv dir("BRIMWATER_PHOTO_DIR", tmp.path().string());
    // Holding the writers makes the fourth call meet three in flight, however fast the disk is.
    bw_photo_testing_hold_writers(true);
    for (int i = 1; i <= 3; ++i) {
        std::vector<unsigned char> px = photoRgba(8, 6);
        EXPECT_TRUE(savePhoto(std::move(px), 8, 6, i));
        EXPECT_TRUE(px.empty());
    }
    std::vector<unsigned char> fourth = photoRgba(8, 6);
    EXPECT_FALSE(savePhoto(std::move(fourth), 8, 6, 4));
    EXPECT_EQ(fourth.size(), 8u * 6u * 4u);
    EXPECT_EQ(bw_photo_writers_in_flight(), 3);
    // Compared as a difference, so photos counted before this point do not matter.
    const int savedBefore = bw_photo_saved_count();
    // The capture starts before the hold is lifted and ends after the wait, so the writers' log
    // lines fall inside it.
    testing::internal::CaptureStdout();
    bw_photo_testing_hold_writers(false);
    bw_photo_wait_for_writers();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(bw_photo_writers_in_flight(), 0);
    EXPECT_EQ(bw_photo_saved_count(), savedBefore + 3);
    EXPECT_EQ(zbtest::listTree(tmp.path()),
              (std::vector<std::string>{stampedName(""), stampedName("_2"), stampedName("_3")}));
    // The log shows the variable's name in place of the folder it holds, so the user's real path
    // stays out of the log.
    EXPECT_NE(log.find(" saved: BRIMWATER_PHOTO_DIR\\brimwater2_"), std::string::npos) << log;
    EXPECT_NE(log.find(" (8x6, "), std::string::npos) << log;
    // Once a writer is done the next is taken.
    EXPECT_TRUE(savePhoto(std::move(fourth), 8, 6, 4));
}

// The first photo finds the plain name taken on disk and becomes _2. That file is then deleted,
// yet the second photo becomes _3: a name given out in this run stays used even when its file is
// gone.
TEST_F(PhotoWriter, AFileOfAnEarlierRunAndANameOfThisRunAreNotReused) {
    zbtest::ScopedEnv dir("BRIMWATER_PHOTO_DIR", tmp.path().string());
    tmp.write(stampedName(""), "earlier");
    EXPECT_TRUE(savePhoto(photoRgba(4, 4), 4, 4, 1));
    bw_photo_wait_for_writers();
    EXPECT_EQ(zbtest::TempDir::read(tmp / stampedName("")), "earlier");
    std::filesystem::remove(tmp / stampedName("_2"));
    EXPECT_TRUE(savePhoto(photoRgba(4, 4), 4, 4, 2));
    bw_photo_wait_for_writers();
    EXPECT_EQ(zbtest::listTree(tmp.path()), (std::vector<std::string>{stampedName(""), stampedName("_3")}));
}

TEST_F(PhotoWriter, TheFileReadsBackTopRowFirst) {
    zbtest::ScopedEnv dir("BRIMWATER_PHOTO_DIR", tmp.path().string());
    const int w = 20, h = 12;
    ASSERT_TRUE(savePhoto(photoRgba(w, h), w, h, 1));
    bw_photo_wait_for_writers();
    const std::string file = zbtest::TempDir::read(tmp / stampedName(""));
    int rw = 0, rh = 0, n = 0;
    stbi_uc* back =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()), int(file.size()), &rw, &rh, &n, 3);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    // The file's top row is the pixels' last (bottom-first) row.
    for (int row = 0; row < h; ++row) {
        // Looks at column 5, three bytes a pixel. In file row 0 green must be 12 - 1 - 0 = 11 and
        // blue 5 ^ 11 = 14; in the last row green is 0.
        const stbi_uc* p = back + size_t(row) * size_t(w) * 3 + 5 * 3;
        EXPECT_EQ(p[0], 5);
        EXPECT_EQ(p[1], h - 1 - row);
        EXPECT_EQ(p[2], 5 ^ (h - 1 - row));
    }
    stbi_image_free(back);
    const auto notes = popAll();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_TRUE(notes[0].saved);
    EXPECT_EQ(notes[0].title, "Photo saved");
    EXPECT_EQ(notes[0].second, "BRIMWATER_PHOTO_DIR");
    EXPECT_EQ(notes[0].third, stampedName(""));
    // The picture in the note is 720 * 204 * 4 = 587520 bytes although the photo is 20x12, so its
    // size does not follow the photo's.
    EXPECT_EQ(notes[0].picture.size(), 720u * 204u * 4u);
}

// Waiting after each save fixes the order of the notes. The queue keeps four, so the fifth pushes
// out number 1, and the rest come out oldest first.
TEST_F(PhotoWriter, FiveNotesLeaveTheLastFour) {
    zbtest::ScopedEnv dir("BRIMWATER_PHOTO_DIR", tmp.path().string());
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(savePhoto(photoRgba(2, 2), 2, 2, i));
        bw_photo_wait_for_writers();
    }
    std::vector<int> numbers;
    for (const Note& n : popAll()) numbers.push_back(n.number);
    EXPECT_EQ(numbers, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_FALSE(bw_photo_pop_note(nullptr));
}

TEST_F(PhotoWriter, AnUnwritableFolderSaysSoAndLeavesNoFile) {
    // A folder below a plain file can be neither made nor written, for any user.
    tmp.write("blocked", "a file");
    zbtest::ScopedEnv dir("BRIMWATER_PHOTO_DIR", (tmp / "blocked/photos").string());
    const int savedBefore = bw_photo_saved_count();
    testing::internal::CaptureStdout();
    // The save is still accepted: true means a writer took the pixels, not that a file exists. The
    // failure shows later, in the log and in the note.
    ASSERT_TRUE(savePhoto(photoRgba(4, 4), 4, 4, 9));
    bw_photo_wait_for_writers();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[VR photo] photo 9 could not be written: BRIMWATER_PHOTO_DIR\\" + stampedName("")),
              std::string::npos)
        << log;
    EXPECT_EQ(bw_photo_saved_count(), savedBefore);
    const auto notes = popAll();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_FALSE(notes[0].saved);
    EXPECT_EQ(notes[0].title, "Photo not saved");
    EXPECT_EQ(notes[0].second, "Could not write to BRIMWATER_PHOTO_DIR");
    EXPECT_EQ(notes[0].third, stampedName(""));
    EXPECT_EQ(zbtest::listTree(tmp.path()), (std::vector<std::string>{"blocked"}));
}

TEST_F(PhotoWriter, AQuitDuringAWriteLeavesTheWholeFile) {
    // The quit path ends the process without its exit handlers: it must wait
    // for the writer itself.
    zbtest::ChildOptions opt;
    opt.env["BRIMWATER_PHOTO_DIR"] = tmp.path().string();
    const zbtest::ChildResult r = zbtest::run_forked(
        [] {
            bw_photo_testing_set_clock(photoWriterTestNow);
            // This picture is much larger than the other cases', so the quit is more likely to
            // come while the writer is busy. Exit code 3 tells a refused save from a clean quit
            // with 0.
            if (!savePhoto(photoRgba(512, 384), 512, 384, 1)) return 3;
            pc_os_quit_now();
        },
        opt);
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_EQ(zbtest::listTree(tmp.path()), (std::vector<std::string>{stampedName("")}));
    const std::string file = zbtest::TempDir::read(tmp / stampedName(""));
    int w = 0, h = 0, n = 0;
    stbi_uc* back =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.data()), int(file.size()), &w, &h, &n, 3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 384);
    stbi_image_free(back);
}

// The threads of this process.
size_t threadCount() {
    size_t n = 0;
    // Linux lists one entry here for each thread of the process, including one that is still
    // ending.
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

TEST_F(PhotoWriter, AfterTheWaitNoWriterThreadIsLeft) {
    // A writer that had counted itself done but was still ending made the
    // process many-threaded when the next case forked its child.
    zbtest::ScopedEnv dir("BRIMWATER_PHOTO_DIR", tmp.path().string());
    const size_t before = threadCount();
    for (int number = 1; number <= 3; ++number) ASSERT_TRUE(savePhoto(photoRgba(64, 48), 64, 48, number));
    bw_photo_wait_for_writers();
    EXPECT_EQ(threadCount(), before);
    EXPECT_EQ(bw_photo_writers_in_flight(), 0);
}

// SIGKILL cannot be caught, so no handler, destructor or cleanup runs after it.
void killHere() { raise(SIGKILL); }

TEST_F(PhotoWriter, AKillBeforeTheRenameLeavesAPartTheNextRunsFirstPhotoRemoves) {
    zbtest::ChildOptions opt;
    opt.env["BRIMWATER_PHOTO_DIR"] = tmp.path().string();
    auto photoStoppedBeforeTheRename = [] {
        bw_photo_testing_set_clock(photoWriterTestNow);
        // The hook runs once the part file is written and before it gets its final name. Were it
        // not called, the child would return 4 and the check for a signal would fail.
        bw_photo_testing_set_part_written_hook(killHere);
        if (!savePhoto(photoRgba(8, 6), 8, 6, 1)) return 3;
        bw_photo_wait_for_writers();
        return 4;
    };
    const zbtest::ChildResult killed = zbtest::run_forked(photoStoppedBeforeTheRename, opt);
    ASSERT_TRUE(killed.signaled && killed.signal == SIGKILL) << killed.status << killed.err;
    const std::string part = stampedName("") + ".part";
    ASSERT_EQ(zbtest::listTree(tmp.path()), (std::vector<std::string>{part}));
    // The part is whole and synced: only the rename is missing.
    EXPECT_EQ(zbtest::TempDir::read(tmp / part).substr(1, 3), "PNG");
    // Another file's part is not the writer's to remove.
    tmp.write("notes.txt.part", "someone else's");

    zbtest::ScopedEnv dir("BRIMWATER_PHOTO_DIR", tmp.path().string());
    // This process plays the next run. Its first photo clears the dead child's part and can then
    // take the plain name, since the killed run never made a file of that name.
    ASSERT_TRUE(savePhoto(photoRgba(8, 6), 8, 6, 2));
    bw_photo_wait_for_writers();
    EXPECT_EQ(zbtest::listTree(tmp.path()), (std::vector<std::string>{stampedName(""), "notes.txt.part"}));
}

} // namespace
