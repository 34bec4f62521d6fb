// The library's own registration of the init data's banks and wave systems,
// and the start-up and requested loads of wave groups, whose completions run
// on the task thread.
#include <condition_variable>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "QSystem/QAudio/QAIBankWave.h"
#include "QSystem/QAudio/QASBank.h"
#include "QSystem/QAudio/QASWaveBank.h"
#include "tests/src/QSystem/QAudio/audio_interface_fixture.h"
#include "tests/support/assets_tree.h"
#include "tests/support/bank_file_writer.h"
#include "tests/support/wave_system_writer.h"

namespace {

using QAInter::BankWave;

// A gate the task thread waits at, so that a test sees the state between a
// load's start and its completion; and a drain that returns once every
// command queued before it has run.
struct TaskGate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    bool drained = false;
    int32_t seenTag = 0;
};
TaskGate gGate;

void waitAtGate(uintptr_t) {
    std::unique_lock<std::mutex> lock(gGate.mutex);
    gGate.cv.wait(lock, [] { return gGate.open; });
}
void noteTag(uintptr_t) {
    std::lock_guard<std::mutex> lock(gGate.mutex);
    gGate.seenTag = BankWave::getLastLoadedWaveTag();
}
void markDrained(uintptr_t) {
    std::lock_guard<std::mutex> lock(gGate.mutex);
    gGate.drained = true;
    gGate.cv.notify_all();
}

void closeGate() {
    std::lock_guard<std::mutex> lock(gGate.mutex);
    gGate.open = false;
    gGate.drained = false;
    ASSERT_TRUE(QASKernel::sendTask(0, nullptr, waitAtGate));
}
void openGate() {
    std::lock_guard<std::mutex> lock(gGate.mutex);
    gGate.open = true;
    gGate.cv.notify_all();
}
void drainTasks() {
    {
        std::lock_guard<std::mutex> lock(gGate.mutex);
        gGate.drained = false;
    }
    ASSERT_TRUE(QASKernel::sendTask(0, nullptr, markDrained));
    std::unique_lock<std::mutex> lock(gGate.mutex);
    gGate.cv.wait(lock, [] { return gGate.drained; });
}

zbtest::WaveRecord tinyWave() {
    zbtest::WaveRecord w;
    w.size = 64;
    w.sampleCount = 32;
    return w;
}

// A wave system of `groups` archives named <stem>_<g>.aw.
std::vector<uint8_t> waveSystem(const std::string& stem, int groups) {
    std::vector<zbtest::WaveGroupLayout> layout;
    for (int g = 0; g < groups; ++g) layout.push_back({stem + "_" + std::to_string(g) + ".aw", {tinyWave()}});
    return zbtest::wave_system_file(layout);
}

class BankRegistration : public zbtest::AssetsTreeTest {
protected:
    void writeArchives(const std::string& stem, int groups) {
        for (int g = 0; g < groups; ++g)
            tree.write("AudioRes/Banks/" + stem + "_" + std::to_string(g) + ".aw", std::vector<uint8_t>(64, 1));
    }
    // Wave systems w0, w1, ... with the given load times, their archives on
    // the disc.
    void initWithWaveSystems(const std::vector<uint32_t>& loadTimes, int groups = 1) {
        std::vector<zbtest::ListFile> files;
        for (size_t i = 0; i < loadTimes.size(); ++i) {
            const std::string stem = "w" + std::to_string(i);
            writeArchives(stem, groups);
            files.push_back({waveSystem(stem, groups), 0, loadTimes[i]});
        }
        zbtest::BankFileLayout bank;
        bank.instruments.push_back(zbtest::plain_instrument(0, 0));
        api.initWith(zbtest::InitDataWriter()
                         .bankFiles({{zbtest::bank_file(bank), 0, uint32_t(loadTimes.size() - 1)}})
                         .waveFiles(files)
                         .bytes());
        drainTasks();
    }
    qaitest::Interface api{qastest::TaskThread::Started};
};

TEST_F(BankRegistration, WithoutAWaveListNothingIsRegisteredAndTheHooksIdle) {
    api.initWith(zbtest::InitDataWriter().bytes());
    for (int frame = 0; frame < 3; ++frame) {
        BankWave::loadAtInit();
        api.basic->processFrame();
    }
    drainTasks();
    EXPECT_EQ(BankWave::getWaveBankCount(), 0);
    EXPECT_EQ(BankWave::getWaveList(), nullptr);
    EXPECT_EQ(QASWaveBankMgr::getWaveBank(0), nullptr);
    EXPECT_EQ(BankWave::getLastLoadedWaveTag(), BankWave::kNoTag);
}

TEST_F(BankRegistration, EachLoadTimeHasItsMomentAndOthersLoadOnlyOnRequest) {
    initWithWaveSystems({0, 1, 2});
    ASSERT_EQ(BankWave::getWaveBankCount(), 3);
    EXPECT_NE(QASWaveBankMgr::getWaveBank(2), nullptr);
    EXPECT_NE(QASBankMgr::getBank(0), nullptr);
    EXPECT_EQ(BankWave::getLoadStatus(0), BankWave::kLoaded);
    EXPECT_EQ(BankWave::getLoadStatus(1), BankWave::kNotLoaded);
    EXPECT_EQ(BankWave::getLoadedGroup(1), -1);

    api.basic->processFrame();
    drainTasks();
    EXPECT_EQ(BankWave::getLoadStatus(1), BankWave::kLoaded);
    EXPECT_EQ(BankWave::getLoadedGroup(1), 0);

    const int32_t tag = BankWave::getLastLoadedWaveTag();
    for (int frame = 0; frame < 3; ++frame) api.basic->processFrame();
    BankWave::loadAtInit(); // a second walk does nothing
    drainTasks();
    EXPECT_EQ(BankWave::getLastLoadedWaveTag(), tag);
    EXPECT_EQ(BankWave::getLoadStatus(2), BankWave::kNotLoaded);
    EXPECT_EQ(BankWave::getLoadedGroup(2), -1);

    BankWave::loadWaveGroup(2, 0);
    drainTasks();
    EXPECT_EQ(BankWave::getLoadStatus(2), BankWave::kLoaded);
    EXPECT_TRUE(QASWaveBankMgr::getWaveArc(2, 0)->isLoaded());
}

TEST_F(BankRegistration, TheTagIsUnsetBetweenALoadsStartAndItsCallbackThenEachInTurn) {
    initWithWaveSystems({2, 2, 2, 2}, 3);
    BankWave::loadWaveGroup(0, 0);
    drainTasks();
    ASSERT_EQ(BankWave::getLastLoadedWaveTag(), 0);

    closeGate();
    BankWave::loadWaveGroup(3, 2);
    EXPECT_EQ(BankWave::getLastLoadedWaveTag(), BankWave::kNoTag);
    EXPECT_EQ(BankWave::getLoadStatus(3), BankWave::kLoading);
    EXPECT_EQ(BankWave::getLoadedGroup(3), 2);
    ASSERT_TRUE(QASKernel::sendTask(0, nullptr, noteTag));
    BankWave::loadWaveGroup(1, 1);
    openGate();
    drainTasks();
    EXPECT_EQ(gGate.seenTag, 0x30002);
    EXPECT_EQ(BankWave::makeTag(3, 2), 0x30002);
    EXPECT_EQ(BankWave::getLoadStatus(3), BankWave::kLoaded);
    EXPECT_EQ(BankWave::getLastLoadedWaveTag(), 0x10001);
}

// The tag goes out so that waits end, but the bank stays "not loaded" so
// that asking again tries the read again.
TEST_F(BankRegistration, AFailedArchiveReadPublishesTheTagAndLeavesTheBankToRetry) {
    initWithWaveSystems({2});
    std::filesystem::remove(tree.assets() / "AudioRes/Banks/w0_0.aw");
    testing::internal::CaptureStderr();
    BankWave::loadWaveGroup(0, 0);
    drainTasks();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(BankWave::getLastLoadedWaveTag(), 0);
    EXPECT_EQ(BankWave::getLoadStatus(0), BankWave::kNotLoaded);

    writeArchives("w0", 1);
    BankWave::loadWaveGroup(0, 0);
    drainTasks();
    EXPECT_EQ(BankWave::getLoadStatus(0), BankWave::kLoaded);
}

TEST_F(BankRegistration, ListsLongerThanTheTablesStopAtTheirSizeWithOneLine) {
    const std::vector<uint8_t> file = waveSystem("many", 1);
    std::vector<zbtest::ListFile> files(BankWave::kTableEntries + 2, zbtest::ListFile{file, 0, 2});
    testing::internal::CaptureStderr();
    api.initWith(zbtest::InitDataWriter().waveFiles(files).bytes());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[qaudio] wave-system list of 258 entries: only the first 256 are registered"),
              std::string::npos)
        << err;
    EXPECT_NE(QASWaveBankMgr::getWaveBank(255), nullptr);
    EXPECT_EQ(BankWave::getWaveBankCount(), 258);
}

// Entries whose file lies outside the init data register nothing; nothing
// is read outside the data (the sanitizer trees would stop on it).
TEST_F(BankRegistration, EntriesOutsideTheDataAndCutFilesRegisterNothing) {
    testing::internal::CaptureStderr();
    api.initWith(zbtest::InitDataWriter().waveList({0xFFFFFF00u, 0, 2}).bankList({0x7FFFFFF0u, 0, 0}).bytes());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(BankWave::getWaveBankCount(), 1);
    EXPECT_EQ(QASWaveBankMgr::getWaveBank(0), nullptr);
    EXPECT_EQ(QASBankMgr::getBank(0), nullptr);
    BankWave::loadWaveGroup(0, 0); // a bank that is not there still completes
    drainTasks();
    EXPECT_EQ(BankWave::getLastLoadedWaveTag(), 0);
    EXPECT_EQ(BankWave::getLoadStatus(0), BankWave::kLoaded);
}

// A list's files carry no size: a file may run to the init data's end, so a
// cut one shows at the end of the data.
TEST_F(BankRegistration, AWaveSystemCutByTheDatasEndIsRefusedAndTheOthersRegister) {
    const std::vector<uint8_t> good = waveSystem("w0", 1);
    const std::vector<uint8_t> cut(good.begin(), good.begin() + 40);
    writeArchives("w0", 1);
    testing::internal::CaptureStderr();
    api.initWith(zbtest::InitDataWriter().waveFiles({{good, 0, 0}, {cut, 0, 2}}).bytes());
    testing::internal::GetCapturedStderr();
    drainTasks();
    ASSERT_NE(QASWaveBankMgr::getWaveBank(0), nullptr);
    EXPECT_EQ(BankWave::getLoadStatus(0), BankWave::kLoaded);
    EXPECT_EQ(QASWaveBankMgr::getWaveBank(1), nullptr);
}

TEST(BankWaveStops, TheUnusedGettersEndTheProgramWithTheirSignature) {
    EXPECT_DEATH(BankWave::getWaveGroupNumber(0),
                 "unimplemented \\(unused in original\\) function reached: s32 "
                 "QAInter::BankWave::getWaveGroupNumber\\(s32\\)");
    EXPECT_DEATH(BankWave::getWaveLoadStatus(0), "s32 QAInter::BankWave::getWaveLoadStatus\\(s32\\)");
}

} // namespace
