// Wave banks from wave-system files, their archives loaded whole into
// auxiliary RAM on the task thread, and refusals of damaged files.
#include <condition_variable>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QASHost.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/wave_system_writer.h"

namespace {

using zbtest::WaveGroupLayout;
using zbtest::WaveRecord;

// Each wave is 64 bytes long, so offset 64 means bytes 64 to 127. The archive sizes in the tests
// below count on this: two waves at 0 and 64 need a file of 128 bytes.
WaveRecord wave(uint16_t id, uint32_t offset) {
    WaveRecord w;
    w.id = id;
    w.offset = offset;
    w.size = 64;
    w.sampleCount = 32;
    return w;
}

// Hand-over between the test's thread and the task thread. `done` is read and written only with
// `mutex` held.
struct Drain {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
};
Drain gDrain;

// Runs as the task's function and ignores its argument. Setting the flag under the lock means a
// waiter cannot check it, miss the notification and then sleep for good.
void drained(uintptr_t) {
    std::lock_guard<std::mutex> lock(gDrain.mutex);
    gDrain.done = true;
    gDrain.cv.notify_all();
}

// Commands run in order: once this one has run, every load before it has.
void waitForTaskThread() {
    {
        // The flag is cleared before the task is sent. Cleared afterwards, it could wipe out the
        // signal of a task that had already run, and the wait below would not end.
        std::lock_guard<std::mutex> lock(gDrain.mutex);
        gDrain.done = false;
    }
    // A failed ASSERT here leaves only this helper; the calling test carries on with its next
    // line.
    ASSERT_TRUE(QASKernel::sendTask(0, nullptr, drained));
    std::unique_lock<std::mutex> lock(gDrain.mutex);
    // The predicate covers both a task that finished before the wait began and a wake-up without a
    // notification.
    gDrain.cv.wait(lock, [] { return gDrain.done; });
}

class WaveBanks : public zbtest::AssetsTreeTest {
protected:
    // Runs after the members are constructed, so the kernel and its task thread exist before the
    // four bank places are made. The tests below use bank numbers 0 to 2.
    void SetUp() override { QASWaveBankMgr::init(4); }
    // An archive file of `bytes` bytes counting up from `first`.
    void writeArchive(const std::string& name, size_t bytes, uint8_t first) {
        std::vector<uint8_t> data(bytes);
        // The cast wraps at 256, so a byte tells its position and its archive as long as the file
        // is no longer than 256 bytes: with `first` 100, offset 128 holds 228.
        for (size_t i = 0; i < bytes; ++i) data[i] = uint8_t(first + i);
        tree.write("Banks/" + name, data);
    }
    qastest::AudioKernel kernel{qastest::TaskThread::Started};
};

TEST_F(WaveBanks, AGroupsWavesHaveHandlesOnlyWhileItIsLoadedAndTheLastLoadedWins) {
    writeArchive("grp_a.aw", 256, 0);
    writeArchive("grp_b.aw", 256, 100);
    // Wave 2 is in both groups at different offsets, 64 and 128, so the offset and the first byte
    // show which group answered.
    const auto file = zbtest::wave_system_file({WaveGroupLayout{"grp_a.aw", {wave(1, 0), wave(2, 64)}},
                                                WaveGroupLayout{"grp_b.aw", {wave(2, 128), wave(3, 0)}}});
    ASSERT_TRUE(QASWaveBankMgr::registWaveBankWS(0, file.data(), file.size()));
    QASWaveBank* bank = QASWaveBankMgr::getWaveBank(0);
    ASSERT_NE(bank, nullptr);
    // With two groups the bank has no handles until a group is loaded; a bank of a single group
    // behaves differently, as the next test shows.
    EXPECT_EQ(bank->getWaveHandle(1), nullptr);

    ASSERT_TRUE(QASWaveBankMgr::loadWave(0, 0, nullptr));
    EXPECT_FALSE(QASWaveBankMgr::loadWave(0, 0, nullptr)); // loading or loaded
    waitForTaskThread();
    QASWaveHandle* one = bank->getWaveHandle(1);
    ASSERT_NE(one, nullptr);
    QASWaveHandle* twoOfA = bank->getWaveHandle(2);
    ASSERT_NE(twoOfA, nullptr);
    EXPECT_EQ(twoOfA->getWaveInfo()->offset, 64u);
    EXPECT_EQ(bank->getWaveHandle(3), nullptr);
    const uint8_t* data = QASHost::aramPointer(twoOfA->getWavePtr(), 64);
    ASSERT_NE(data, nullptr);
    // Archive A counts up from 0, so the byte at offset 64 is 64.
    EXPECT_EQ(data[0], 64);
    EXPECT_FALSE(QASWaveBankMgr::loadWave(0, 0, nullptr));

    ASSERT_TRUE(QASWaveBankMgr::loadWave(0, 1, nullptr));
    waitForTaskThread();
    QASWaveHandle* twoOfB = bank->getWaveHandle(2);
    ASSERT_NE(twoOfB, nullptr);
    EXPECT_EQ(twoOfB->getWaveInfo()->offset, 128u);
    // Archive B counts up from 100: 100 + 128 = 228. Archive A would have given 128 at the same
    // offset.
    EXPECT_EQ(QASHost::aramPointer(twoOfB->getWavePtr(), 1)[0], 228);

    ASSERT_TRUE(QASWaveBankMgr::eraseWave(0, 1));
    // Compares with the very pointer taken before group 1 was loaded: group 0 stayed loaded while
    // covered, and its handle object was kept.
    EXPECT_EQ(bank->getWaveHandle(2), twoOfA); // uncovered again
    EXPECT_EQ(bank->getWaveHandle(3), nullptr);
    ASSERT_TRUE(QASWaveBankMgr::eraseWave(0, 0));
    EXPECT_EQ(bank->getWaveHandle(1), nullptr);
}

TEST_F(WaveBanks, OneGroupMakesASingleArchiveBankWhoseHandlesExistBeforeLoading) {
    writeArchive("single.aw", 128, 7);
    const auto file = zbtest::wave_system_file({WaveGroupLayout{"single.aw", {wave(4, 32)}}});
    ASSERT_TRUE(QASWaveBankMgr::registWaveBankWS(1, file.data(), file.size()));
    QASWaveBank* bank = QASWaveBankMgr::getWaveBank(1);
    // The number of groups in the file decides the class of the bank, which callers see only
    // through the base pointer.
    ASSERT_NE(dynamic_cast<QASSimpleWaveBank*>(bank), nullptr);
    QASWaveHandle* h = bank->getWaveHandle(4);
    ASSERT_NE(h, nullptr);
    // An address of 0 means the wave is not in auxiliary RAM yet. The same handle is asked again
    // after the load, so a caller may keep it from before.
    EXPECT_EQ(h->getWavePtr(), 0u);
    // The bank has one archive, at index 0; an index past it gives null.
    EXPECT_EQ(bank->getWaveArc(1), nullptr);
    ASSERT_TRUE(QASWaveBankMgr::loadWave(1, 0, nullptr));
    waitForTaskThread();
    ASSERT_NE(h->getWavePtr(), 0u);
    // The archive counts up from 7, and the wave starts 32 bytes in, so its first byte is 39.
    EXPECT_EQ(QASHost::aramPointer(h->getWavePtr(), 1)[0], 7 + 32);
    // The wave's own offset is 32, so its address is a multiple of 32 exactly when the archive's
    // start is.
    EXPECT_EQ(h->getWavePtr() % 32, 0u); // the archive starts on 32 bytes
}

// An archive file cut short of its waves is damaged: the log names it once
// as the wave-system file is read, and a wave past its end has no address
// (its notes are dropped) while the waves inside it play.
TEST_F(WaveBanks, AnArchiveShorterThanItsWavesIsNamedOnceAndItsLostWavesHaveNoAddress) {
    struct Case {
        const char* name;
        std::vector<WaveGroupLayout> groups;
    };
    // One group and two groups give different bank classes, so the same damaged archive is put
    // through both.
    const Case cases[] = {
        {"one group", {WaveGroupLayout{"cut.aw", {wave(1, 0), wave(2, 64)}}}},
        {"two groups",
         {WaveGroupLayout{"cut.aw", {wave(1, 0), wave(2, 64)}}, WaveGroupLayout{"whole.aw", {wave(3, 0)}}}},
    };
    int bankIndex = 0;
    for (const Case& c : cases) {
        // At 96 bytes, wave 1 (0 to 63) fits while wave 2 (64 to 127) starts inside the file and
        // ends outside it. A wave counts as lost when its end is missing, not only when its start
        // is.
        writeArchive("cut.aw", 96, 0);
        // Exactly the 64 bytes wave 3 needs: an archive that ends where its last wave ends must
        // not be reported.
        writeArchive("whole.aw", 64, 0);
        const auto file = zbtest::wave_system_file(c.groups);
        // Only the registration is captured, so the line has to come from reading the wave-system
        // file and not from the load further down.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(QASWaveBankMgr::registWaveBankWS(bankIndex, file.data(), file.size())) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string line =
            "[qaudio] wave archive /Banks/cut.aw is damaged: it holds 96 bytes, its waves reach 128";
        EXPECT_NE(err.find(line), std::string::npos) << c.name << ": " << err;
        // Searches again from one character past the first match. If there was no first match,
        // npos + 1 wraps to 0, the whole text is searched and this check passes, leaving the
        // failure to the check above.
        EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << c.name << ": told once";
        EXPECT_EQ(err.find("whole.aw"), std::string::npos) << c.name << ": " << err;
        // The damaged archive is still accepted for loading, since the waves that lie whole inside
        // it can be used.
        ASSERT_TRUE(QASWaveBankMgr::loadWave(bankIndex, 0, nullptr)) << c.name;
        waitForTaskThread();
        QASWaveBank* bank = QASWaveBankMgr::getWaveBank(bankIndex);
        ASSERT_NE(bank, nullptr);
        ASSERT_NE(bank->getWaveHandle(1), nullptr) << c.name;
        EXPECT_NE(bank->getWaveHandle(1)->getWavePtr(), 0u) << c.name;
        // A lost wave keeps its handle; only the address is 0. Callers therefore have to check the
        // address as well as the handle.
        ASSERT_NE(bank->getWaveHandle(2), nullptr) << c.name;
        EXPECT_EQ(bank->getWaveHandle(2)->getWavePtr(), 0u) << c.name << ": past the file's end";
        // Every case registers under a number of its own, so group 0 has not been loaded there
        // yet.
        ++bankIndex;
    }
}

TEST_F(WaveBanks, AFailedReadLeavesTheArchiveFreeToLoadAgain) {
    writeArchive("gone.aw", 96, 0);
    const auto file = zbtest::wave_system_file({WaveGroupLayout{"gone.aw", {wave(0, 0)}}});
    ASSERT_TRUE(QASWaveBankMgr::registWaveBankWS(2, file.data(), file.size()));
    QASWaveArc* arc = QASWaveBankMgr::getWaveArc(2, 0);
    ASSERT_NE(arc, nullptr);
    // The file is there while the bank is registered and gone before the load, so it is the read
    // itself that fails.
    std::filesystem::remove(tree.assets() / "Banks/gone.aw");

    testing::internal::CaptureStderr();
    // True here only says the load was taken on; the read happens later on the task thread, and
    // its failure shows in the status.
    ASSERT_TRUE(arc->load(nullptr));
    // The capture stays open across this wait, because the failure is found on the task thread and
    // its message may come at any moment until the task has run.
    waitForTaskThread();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[PC Port] Audio: no se pudo cargar el archivo de ondas"), std::string::npos) << err;
    EXPECT_EQ(arc->getStatus(), QASWaveArc::kNotLoaded);
    // A failed load must also give back its place in the heap, or the status would say not loaded
    // while the memory stayed taken.
    EXPECT_FALSE(arc->getHeapNode().isPlaced());

    writeArchive("gone.aw", 96, 0);
    // The same archive object loads the restored file with no new registration.
    ASSERT_TRUE(arc->load(nullptr));
    waitForTaskThread();
    EXPECT_EQ(arc->getStatus(), QASWaveArc::kLoaded);
}

TEST(QASWaveBankMgr, TheWaveDirectoryGetsItsSlashAndALongOneIsRefused) {
    // The directory is shared by the whole process, so it is put back to its default both before
    // and after the test.
    QASWaveBankMgr::resetForTests();
    EXPECT_STREQ(QASWaveBankMgr::getWaveDir(), "/Banks/");
    EXPECT_TRUE(QASWaveBankMgr::setWaveDir("/AudioRes/Banks"));
    EXPECT_STREQ(QASWaveBankMgr::getWaveDir(), "/AudioRes/Banks/");
    const std::string fits(62, 'a'); // with "/" and the terminator: 64
    EXPECT_TRUE(QASWaveBankMgr::setWaveDir(fits.c_str()));
    testing::internal::CaptureStderr();
    // One character more than the longest that fits: 63, the slash and the terminator make 65.
    EXPECT_FALSE(QASWaveBankMgr::setWaveDir(std::string(63, 'b').c_str()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("wave directory too long"), std::string::npos);
    // A refused directory changes nothing; the last accepted one stays in use.
    EXPECT_EQ(QASWaveBankMgr::getWaveDir(), fits + "/");
    QASWaveBankMgr::resetForTests();
}

// The scenes' banks are read into solid heaps, which take nothing back: the
// read frees nothing, the archives' paths included (names too long for a
// string's own buffer), and each archive still finds its file.
TEST(QASWSParser, ABankReadIntoASolidHeapFreesNothing) {
    zbtest::AssetsTree tree;
    tree.write("Banks/a_long_archive_name_one.aw", std::vector<uint8_t>(128));
    tree.write("Banks/a_long_archive_name_two.aw", std::vector<uint8_t>(128));
    const auto file =
        zbtest::wave_system_file({WaveGroupLayout{"a_long_archive_name_one.aw", {wave(1, 0), wave(2, 64)}},
                                  WaveGroupLayout{"a_long_archive_name_two.aw", {wave(3, 0)}}});
    // Runs in a child because it replaces the current heap and the parser's heap, which would
    // otherwise stay set for the tests that follow.
    const zbtest::ChildResult r = heaptest::inChild([&file] {
        QASWaveBankMgr::resetForTests();
        QASWaveBankMgr::init(1);
        QKRSolidHeap* heap = QKRSolidHeap::create(1u << 20, qastest::processRoot(), false);
        heap->becomeCurrentHeap();
        QASWSParser::setHeap(heap);
        QASBasicWaveBank* bank = QASWSParser::createBasicWaveBank(file.data(), file.size());
        HCHECK(bank != nullptr);
        // The loop below goes through the bank's pointer, so a null bank ends the child's work
        // here, after the check above has noted it.
        if (!bank) return;
        // A size of 128 shows that each archive's path was kept whole and led to the file on disk.
        for (int arc = 0; arc < 2; ++arc) HCHECK(bank->getWaveArc(arc) && bank->getWaveArc(arc)->getFileSize() == 128);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_EQ(r.out.find("cannot free"), std::string::npos) << r.out;
}

// A path longer than the archive's place for it names no file, with a line.
TEST(QASWSParser, AnArchiveNameTooLongForItsPathNamesNoFile) {
    zbtest::AssetsTree tree;
    // As many characters as the path's whole buffer has bytes, so the name alone leaves no room
    // for the terminator, whatever the directory in front of it.
    const std::string name(QASWaveArc::kPathBytes, 'n');
    QASWaveBankMgr::resetForTests();
    QASWaveArc arc;
    testing::internal::CaptureStderr();
    arc.setFileName(name.c_str());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("wave archive name too long"), std::string::npos);
    // -1 is the entry of an archive without a file.
    EXPECT_EQ(arc.getEntry(), -1);
}

TEST(QASWSParser, TruncatedCorruptAndOversizedFilesAreRefused) {
    qastest::AudioKernel kernel;
    QASWaveBankMgr::init(1);
    const auto good = zbtest::wave_system_file(
        {WaveGroupLayout{"x.aw", {wave(1, 0), wave(2, 64)}}, WaveGroupLayout{"y.aw", {wave(3, 0)}}});
    // Proves the uncut file is accepted. Without this, the loop below would also pass on a file
    // that was never valid.
    ASSERT_GE(QASWSParser::getGroupCount(good.data(), good.size()), 2);
    // Every cut of the file loses a record or the last name's terminator.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        std::vector<uint8_t> part(good.begin(), good.begin() + long(cut));
        ASSERT_EQ(QASWSParser::getGroupCount(part.data(), part.size()), -1) << cut;
    }
    struct Damage {
        const char* name;
        size_t at;
        uint32_t value;
    };
    // Bytes 20 to 23 hold the group list's offset, highest byte first. It is read from the good
    // file because the last two kinds of damage are placed relative to that list.
    const uint32_t groupList = uint32_t(good[20]) << 24 | uint32_t(good[21]) << 16 | uint32_t(good[22]) << 8 | good[23];
    // Each case overwrites one 32-bit field. Setting the group list to good.size() tries the first
    // offset outside the file; the very large values check that the bounds hold when offsets and
    // counts are added or multiplied.
    for (const Damage d : {Damage{"archive list past the end", 16, 0xFFFFFFF0u},
                           Damage{"group list past the end", 20, uint32_t(good.size())},
                           Damage{"group count huge", groupList + 8, 0x40000000u},
                           Damage{"a group record outside", groupList + 12, 0x7FFFFFFFu}}) {
        std::vector<uint8_t> bad = good;
        // Written highest byte first, as the file stores it: 0x40000000 becomes 40 00 00 00.
        bad[d.at] = uint8_t(d.value >> 24);
        bad[d.at + 1] = uint8_t(d.value >> 16);
        bad[d.at + 2] = uint8_t(d.value >> 8);
        bad[d.at + 3] = uint8_t(d.value);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(QASWaveBankMgr::registWaveBankWS(0, bad.data(), bad.size())) << d.name;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("[qaudio] wave-system file refused"), std::string::npos)
            << d.name;
        // A refused file leaves the place empty, with no half-built bank in it. The second attempt
        // below uses the same number.
        EXPECT_EQ(QASWaveBankMgr::getWaveBank(0), nullptr) << d.name;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(QASWaveBankMgr::registWaveBankWS(0, bad.data(), bad.size(), "/AudioRes/ZSound.aaf")) << d.name;
        EXPECT_NE(testing::internal::GetCapturedStderr().find(
                      "[qaudio] wave-system file in /AudioRes/ZSound.aaf refused: a record lies outside the file\n"),
                  std::string::npos)
            << d.name << ": the file it came from is named";
    }
}

} // namespace
