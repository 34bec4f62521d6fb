// The memory-card manager over the save file's layout, on a card held in
// memory (and, end to end, on the host's folder card): the file a new card
// gets, the block each save lands in, the statuses the front end sees, the
// listing and the options.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Game/PlayData/CommonSaveData.h"
#include "Game/PlayData/MemoryCard.h"
#include "Game/PlayData/PlayData.h"
#include "hooks/modes.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRThread.h"
#include "pc_port/bramlow_stubs/disc/missing_game_file.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/modes/randomizer.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/card_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/memory_card_image.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/save_image.h"

namespace mc = Game::MemoryCard;
using zbtest::MemoryCardImage;
using zbtest::SaveImage;

namespace {

class CardMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        card.attach(mgr);
        mgr.init();
        Game::gameSystemClock() = Game::GameSystemClock{};
    }

    // Queues nothing itself: runs what the requests queued.
    void run() { mgr.runQueued(); }
    void create() {
        ASSERT_TRUE(mgr.createSaveFile());
        run();
        ASSERT_EQ(mgr.getCardStatus(), 2u);
    }
    // The block holding a valid copy of file n, or -1 (-2 for two).
    int validBlockOf(int n) const { return SaveImage::validPlayerBlock(card.file.data(), std::uint8_t(n)); }
    void save(int n) {
        ASSERT_TRUE(mgr.savePlayer(n));
        run();
        ASSERT_EQ(mgr.getCardStatus(), 2u) << "save of file " << n;
    }
    void list(mc::PlayerInfoHeader* entries) {
        ASSERT_TRUE(mgr.getPlayerHeaders(entries));
        run();
    }

    MemoryCardImage card;
    Game::CommonSaveData common;
    mc::Mgr mgr{&common};
};

TEST(SaveChecksum, TwoBytesGiveTheDocumentedWord) {
    const std::uint8_t bytes[2] = {0x01, 0x00};
    EXPECT_EQ(MemoryCardMgr::calcCheckSum(bytes, 2), 0x0001FFFEu);
    EXPECT_EQ(SaveImage::checksum(bytes, 2), 0x0001FFFEu);
    EXPECT_EQ(MemoryCardMgr::calcCheckSum(bytes, 1), 0u);
    std::vector<std::uint8_t> block(8188);
    for (std::size_t i = 0; i < block.size(); i++) block[i] = std::uint8_t(i * 31);
    EXPECT_EQ(MemoryCardMgr::calcCheckSum(block.data(), 8188), SaveImage::checksum(block.data(), 8188));
}

// A new file: the layout the builder writes from the description, one valid
// options copy chosen by the counter's parity, four empty player blocks.
TEST_F(CardMgrTest, FileCreatedOnAnEmptyCardMatchesTheLayout) {
    create();
    ASSERT_EQ(card.file.size(), SaveImage::kSize);
    SaveImage want = SaveImage::fresh();
    want.options(1, 1, SaveImage::optionsStream(0, 255, 255));
    for (std::uint32_t at = 0x2000; at < SaveImage::kSize; at += 0x2000) {
        const bool playerTail = at >= 0x6000 && (at - 0x6000) % SaveImage::kPlayer != 0;
        if (playerTail) continue; // the rest of an empty block keeps what it held
        EXPECT_EQ(0, std::memcmp(card.file.data() + at, want.bytes().data() + at, SaveImage::kBlock))
            << "block at 0x" << std::hex << at;
    }
    const char* comment = reinterpret_cast<const char*>(card.file.data() + 6144);
    EXPECT_STREQ(comment, "ZIBBET 2");
    EXPECT_STREQ(comment + 32, "01/00/0000 00:00:00");
    // Pictures filled when the header archive is not loaded.
    EXPECT_EQ(card.file[3071], 0);
    EXPECT_EQ(card.file[3072], 0xFF);
    EXPECT_EQ(card.file[5631], 0);
    EXPECT_EQ(card.file[5632], 0xFF);
    ASSERT_TRUE(card.statusStored);
    EXPECT_EQ(card.status.bannerFormat & 7, 5);
    EXPECT_EQ(card.status.iconAddr, 0u);
    EXPECT_EQ(card.status.iconFormat, 5);
    EXPECT_EQ(card.status.iconSpeed, 15);
    EXPECT_EQ(card.status.commentAddr, 6144u);
    EXPECT_EQ(common.optionsCounter, 1u);
    EXPECT_TRUE(common.isCardSerialKnown());
}

TEST_F(CardMgrTest, SavesRotateThroughTheSpareBlock) {
    create();
    const int file1[3] = {2, 0, 2};
    for (int want : file1) {
        save(1);
        EXPECT_EQ(validBlockOf(1), want);
    }
    save(0);
    EXPECT_EQ(validBlockOf(0), 1);
    save(0);
    EXPECT_EQ(validBlockOf(0), 0);
    EXPECT_EQ(validBlockOf(1), 2);
    // The stale block of file 1 stays empty with its number.
    EXPECT_EQ(card.file[SaveImage::playerAt(1) + 8], 0);
    EXPECT_EQ(std::memcmp(card.file.data() + SaveImage::playerAt(1), "nIlP", 4), 0);
}

TEST_F(CardMgrTest, SaveWritesTheHeaderFieldsAndALoadTakesThemBack) {
    create();
    Game::PlayData& play = Game::playData();
    play.reset();
    play.mMoney = 1234;
    play.mCaveSaveData.mInCave = true;
    play.mCaveSaveData.mCaveId = 0x61626364;
    play.mCaveSaveData.mFloor = 2;
    for (int i = 0; i < 5; i++) play.mCaveSaveData.mSquad.getCount(i, 0) = 10 + i;
    Game::gameSystemClock().dayCount = 6;
    common.carriedValue = 0x4321;
    save(2);
    const std::uint8_t* b = card.file.data() + SaveImage::playerAt(validBlockOf(2));
    SaveImage image;
    image.bytes() = card.file;
    const std::uint32_t at = SaveImage::playerAt(validBlockOf(2));
    EXPECT_EQ(image.le32(at + 4), SaveImage::kPlayerVersion);
    EXPECT_EQ(b[13] & 1, 1);
    EXPECT_EQ(image.le32(at + 20), 7u);                  // day + 1
    const std::uint32_t order[5] = {11, 10, 12, 14, 13}; // colours 1, 0, 2, 4, 3
    for (int i = 0; i < 5; i++) EXPECT_EQ(image.le32(at + 24 + 4 * i), order[i]);
    EXPECT_EQ(image.le32(at + 44), 1234u);
    EXPECT_EQ(std::memcmp(b + 52, "abcd", 4), 0); // the identifier's bytes reversed
    EXPECT_EQ(image.le32(at + 56), 3u);
    EXPECT_EQ(b[64], '9'); // the play data's version tag opens its stream
    EXPECT_EQ(image.le32(at + 49148), SaveImage::checksum(b, 49148));

    play.mMoney = 0;
    common.carriedValue = 0;
    ASSERT_TRUE(mgr.loadPlayer(2));
    run();
    EXPECT_EQ(mgr.getCardStatus(), 2u);
    EXPECT_EQ(play.mMoney, 1234);
    EXPECT_EQ(common.currentFile, 2);
    EXPECT_EQ(common.carriedValue, 0x4321);
    EXPECT_EQ(common.playerSaveCounter, image.le32(at + 16));
}

TEST_F(CardMgrTest, OptionsCopiesWithEqualCountersTakeCopyOne) {
    SaveImage s = SaveImage::fresh();
    s.options(0, 5, SaveImage::optionsStream(1, 10, 10));
    s.options(1, 5, SaveImage::optionsStream(1, 20, 20));
    card.put(s.bytes());
    ASSERT_TRUE(mgr.loadOptions());
    run();
    EXPECT_EQ(common.bgmVolume, 10);
    EXPECT_EQ(common.optionsCounter, 5u);
    // A higher counter in copy 2 wins.
    s.options(1, 6, SaveImage::optionsStream(1, 20, 20));
    card.put(s.bytes());
    ASSERT_TRUE(mgr.loadOptions());
    run();
    EXPECT_EQ(common.bgmVolume, 20);
}

TEST_F(CardMgrTest, BrokenOptionsGiveStatus12AndTheDefaults) {
    SaveImage s = SaveImage::fresh();
    s.options(0, 3, SaveImage::optionsStream(1, 10, 10));
    s.bytes()[0x2000 + 20] ^= 1; // checksum no longer matches
    card.put(s.bytes());
    common.bgmVolume = 3;
    ASSERT_TRUE(mgr.loadOptions());
    run();
    EXPECT_EQ(mgr.getCardStatus(), 12u);
    EXPECT_EQ(common.bgmVolume, 255);
}

// A checksum-valid block can still hold any sound mode; it plays as stereo.
TEST_F(CardMgrTest, SoundModeThreeReadsAsStereo) {
    SaveImage s = SaveImage::fresh();
    s.options(0, 1, SaveImage::optionsStream(3, 255, 255));
    card.put(s.bytes());
    ASSERT_TRUE(mgr.loadOptions());
    run();
    EXPECT_EQ(mgr.getCardStatus(), 2u);
    EXPECT_EQ(common.soundMode, 1);
}

TEST_F(CardMgrTest, SectorSize16384GivesWrongSectorStatus) {
    card.sectorSize = 16384;
    ASSERT_TRUE(mgr.checkCard());
    run();
    EXPECT_EQ(mgr.getCardStatus(), 7u);
    card.sectorSize = 8192;
    card.inject["probeEx"] = -2;
    ASSERT_TRUE(mgr.checkCard());
    run();
    EXPECT_EQ(mgr.getCardStatus(), 6u);
}

TEST_F(CardMgrTest, InputOutputErrorSurvivesAllButAnUnmount) {
    create();
    card.inject["read"] = -5;
    ASSERT_TRUE(mgr.loadOptions());
    run();
    EXPECT_EQ(mgr.getCardStatus(), 5u);
    card.inject.clear();
    ASSERT_TRUE(mgr.checkCard());
    run();
    EXPECT_EQ(mgr.getCardStatus(), 5u) << "a probe keeps it";
    ASSERT_TRUE(mgr.savePlayer(0));
    run();
    EXPECT_EQ(mgr.getCardStatus(), 5u) << "a file operation keeps it";
    mgr.enqueueType(4);
    run();
    EXPECT_EQ(mgr.getCardStatus(), 0u);
}

TEST_F(CardMgrTest, SerialChecksWithoutAStoredSerialReportAnotherCardAndSucceed) {
    create();
    common.forgetCardSerial();
    for (std::uint32_t type : {14u, 15u}) {
        ASSERT_TRUE(mgr.checkCard());
        run();
        MemoryCardMgrCommand c;
        c.type = type;
        EXPECT_TRUE(mgr.doCardProc(nullptr, &c)) << type;
        EXPECT_EQ(mgr.getCardStatus(), 14u) << type;
    }
    // With the serial stored and a different card in, the check fails.
    common.setCardSerial(1);
    ASSERT_TRUE(mgr.checkCardSerial());
    run();
    EXPECT_EQ(mgr.getCardStatus(), 14u);
}

TEST_F(CardMgrTest, WatchCardQueuesOneUnmountThenOneProbe) {
    create();
    card.present = false;
    mgr.watchCard();
    mgr.watchCard();
    EXPECT_EQ(mgr.getQueuedCount(), 1u);
    run();
    EXPECT_EQ(mgr.getCardStatus(), 0u);
    card.present = true;
    mgr.watchCard();
    mgr.watchCard();
    EXPECT_EQ(mgr.getQueuedCount(), 1u);
    run();
    EXPECT_EQ(mgr.getCardStatus(), 2u);
}

TEST_F(CardMgrTest, SaveCurrentPlayerWithoutACurrentFileQueuesNothing) {
    create();
    common.currentFile = 255;
    EXPECT_FALSE(mgr.saveCurrentPlayer(3));
    EXPECT_EQ(mgr.getQueuedCount(), 0u);
}

TEST_F(CardMgrTest, ProbeFindingNoCardDropsTheCommandsBehindIt) {
    create();
    card.present = false;
    card.inject["prepareFolder"] = 0; // the folder is still there: the probe is queued
    const int writes = card.writes;
    ASSERT_TRUE(mgr.savePlayer(0));
    EXPECT_EQ(mgr.getQueuedCount(), 3u);
    run();
    EXPECT_EQ(mgr.getCardStatus(), 0u);
    EXPECT_EQ(mgr.getQueuedCount(), 0u);
    EXPECT_EQ(card.writes, writes);
}

TEST_F(CardMgrTest, NeverSavedFilesListAsNewWithMoney10000) {
    create();
    mc::PlayerInfoHeader entries[3];
    list(entries);
    EXPECT_EQ(mgr.getCardStatus(), 2u);
    for (const mc::PlayerInfoHeader& e : entries) {
        EXPECT_TRUE(mc::Mgr::isNew(e));
        EXPECT_EQ(e.money, 10000u);
        EXPECT_EQ(e.day, 0u);
        EXPECT_EQ(e.flags, 0);
    }
}

TEST_F(CardMgrTest, TwoValidBlocksOfOneFileAreReducedToOneBeforeTheListing) {
    card.put(SaveImage::duplicate(1).bytes());
    mc::PlayerInfoHeader entries[3];
    list(entries);
    EXPECT_EQ(mgr.getCardStatus(), 2u);
    EXPECT_EQ(validBlockOf(1), 2) << "the higher counter stays";
    EXPECT_FALSE(mc::Mgr::isBroken(entries[1]));
    EXPECT_EQ(entries[1].saveCounter, 2u);
    EXPECT_TRUE(mc::Mgr::isNew(entries[0]));
    EXPECT_TRUE(mc::Mgr::isNew(entries[2]));
}

// Another program's file of the same name: the first save copies it aside,
// reformats it and saves; the two other files then list as broken.
TEST_F(CardMgrTest, AForeignFileIsCopiedAsideAndReformattedBeforeASave) {
    card.put(SaveImage::foreign().bytes(), false);
    save(0);
    EXPECT_EQ(card.asideCopies, 1);
    EXPECT_EQ(validBlockOf(0), 0);
    mc::PlayerInfoHeader entries[3];
    list(entries);
    EXPECT_EQ(mgr.getCardStatus(), 2u);
    EXPECT_FALSE(mc::Mgr::isBroken(entries[0]));
    EXPECT_TRUE(mc::Mgr::isBroken(entries[1]));
    EXPECT_TRUE(mc::Mgr::isBroken(entries[2]));
}

TEST_F(CardMgrTest, WithoutACopyAsideNothingIsReformatted) {
    card.put(SaveImage::foreign().bytes(), false);
    const std::vector<std::uint8_t> before = card.file;
    card.inject["copyAside"] = -1;
    ASSERT_TRUE(mgr.savePlayer(0));
    run();
    EXPECT_EQ(mgr.getCardStatus(), 5u);
    EXPECT_EQ(card.file, before);
}

// A save copied without its status record: the record is written again and
// every save stays.
TEST_F(CardMgrTest, AFileThatLostItsStatusRecordKeepsItsSaves) {
    create();
    save(1);
    const std::vector<std::uint8_t> saved = card.file;
    card.statusStored = false;
    mc::PlayerInfoHeader entries[3];
    list(entries);
    EXPECT_EQ(mgr.getCardStatus(), 2u);
    EXPECT_FALSE(mc::Mgr::isBroken(entries[1]));
    EXPECT_EQ(entries[1].saveCounter, 1u);
    EXPECT_TRUE(card.statusStored);
    save(0);
    EXPECT_EQ(card.asideCopies, 0);
    EXPECT_EQ(validBlockOf(1), 2);
}

// A card that takes every write and keeps none (and that cannot be read
// whole, so the manager writes block by block): duplicates outlive four
// repairs, and the file reads as broken instead of stopping the program.
TEST_F(CardMgrTest, DuplicatesThatOutliveFourRepairsReadAsBroken) {
    card.put(SaveImage::duplicate(0).bytes());
    static MemoryCardCalls plain;
    plain = mgr.calls;
    mgr.calls.write = [](CardFileHandle*, const void*, std::int32_t, std::int32_t) { return 0; };
    mgr.calls.read = [](CardFileHandle* h, void* b, std::int32_t length, std::int32_t offset) {
        return length == std::int32_t(SaveImage::kSize) ? -5 : plain.read(h, b, length, offset);
    };
    mc::PlayerInfoHeader entries[3];
    list(entries);
    EXPECT_EQ(mgr.getCardStatus(), 13u);
    ASSERT_TRUE(mgr.commandDeletePlayer(0));
    run();
    EXPECT_EQ(mgr.getCardStatus(), 13u);
}

TEST_F(CardMgrTest, AStoredCounterAtOrAboveTheNewOneMeansAnotherCard) {
    SaveImage s = SaveImage::valid();
    SaveImage::Player p;
    p.fileNo = 0;
    p.counter = 9;
    s.player(1, p);
    card.put(s.bytes());
    common.playerSaveCounter = 4; // the next save would be 5
    ASSERT_TRUE(mgr.savePlayer(0));
    run();
    EXPECT_EQ(mgr.getCardStatus(), 14u);
    EXPECT_EQ(validBlockOf(0), 1);
}

TEST_F(CardMgrTest, LoadingANeverSavedFileStartsANewGameAndLeavesStatus2) {
    create();
    Game::playData().mMoney = 55;
    ASSERT_TRUE(mgr.loadPlayer(1));
    run();
    EXPECT_EQ(mgr.getCardStatus(), 2u);
    EXPECT_EQ(common.currentFile, 1);
    EXPECT_EQ(common.playerSaveCounter, 0u);
    EXPECT_EQ(Game::playData().mMoney, 0);
}

// The randomized run's record rides in the player block right after the
// play data: "SRN2" and the run big-endian at byte 49,088, read back by the
// next load; a save of a normal run has 60 zero bytes there, and loading it
// ends the randomized run.
TEST_F(CardMgrTest, TheRandomizedRunsRecordIsSavedAfterThePlayDataAndLoadedBack) {
    create();
    Game::playData().reset();
    rnd_reset_for_tests();
    rnd_set_flags(0);
    rnd_set_enabled(true);
    rnd_set_seed(0x0123456789ABCDEFull);
    ::testing::internal::CaptureStdout();
    rnd_begin_run();
    save(1);
    const std::uint8_t* b = card.file.data() + SaveImage::playerAt(validBlockOf(1));
    const std::uint8_t head[24] = {'S', 'R', 'N', '2', 0,    0,    0,    1,    0,    0,    0,    0,
                                   0,   3,   0,   1,   0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(std::memcmp(b + mc::kModeRecordOffset, head, sizeof head), 0);
    EXPECT_EQ(mc::kModeRecordOffset, 49088u);
    const std::vector<std::uint8_t> randomized(b + mc::kModeRecordOffset, b + mc::kModeRecordOffset + 60);

    rnd_clear_run();
    ASSERT_TRUE(mgr.loadPlayer(1));
    run();
    const std::string loaded = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(rnd_active());
    EXPECT_EQ(rnd_run_record().seed, 0x0123456789ABCDEFull);
    EXPECT_NE(loaded.find("randomizer: loaded seed 0123-4567-89AB-CDEF (algorithm 3, catalog 1, flags 00000000)"),
              std::string::npos)
        << loaded;

    rnd_set_enabled(false);
    ::testing::internal::CaptureStdout();
    rnd_begin_run();
    save(1);
    ::testing::internal::GetCapturedStdout();
    const std::uint8_t* normal = card.file.data() + SaveImage::playerAt(validBlockOf(1));
    const std::uint8_t zeros[60] = {};
    EXPECT_EQ(std::memcmp(normal + mc::kModeRecordOffset, zeros, sizeof zeros), 0);
    rnd_read_save_block(randomized.data(), randomized.size()); // the randomized run again
    ASSERT_TRUE(rnd_active());
    ASSERT_TRUE(mgr.loadPlayer(1));
    run();
    EXPECT_FALSE(rnd_active()) << "a save of a normal run clears the record";
    rnd_reset_for_tests();
}

TEST_F(CardMgrTest, BrokenPlayerBlockReportsPlayerDataBroken) {
    create();
    save(0);
    card.file[SaveImage::playerAt(validBlockOf(0)) + 100] ^= 0xFF;
    ASSERT_TRUE(mgr.loadPlayer(0));
    run();
    EXPECT_EQ(mgr.getCardStatus(), 13u);
}

// A slot saved with another course list: the read refuses it, the slot is
// reported broken and stays on the card byte for byte.
TEST_F(CardMgrTest, ASlotThatDoesNotFitTheCourseListIsReportedBrokenAndLeftAlone) {
    create();
    save(0);
    const std::vector<std::uint8_t> before = card.file;
    Game::PlayData::destroyGlobalForTest();
    Game::playDataShape().courses.resize(1);
    Game::playData().mMoney = 77;
    ASSERT_TRUE(mgr.loadPlayer(0));
    run();
    EXPECT_EQ(mgr.getCardStatus(), 13u);
    EXPECT_EQ(Game::playData().mMoney, 0);
    EXPECT_EQ(card.file, before);
    Game::PlayData::destroyGlobalForTest();
    Game::playDataShape() = Game::PlayDataShape{};
}

TEST_F(CardMgrTest, DeleteAndCopyMoveFilesBetweenNumbers) {
    create();
    save(0);
    ASSERT_TRUE(mgr.copyPlayer(0, 2));
    run();
    EXPECT_EQ(mgr.getCardStatus(), 2u);
    EXPECT_GE(validBlockOf(2), 0);
    EXPECT_GE(validBlockOf(0), 0);
    ASSERT_TRUE(mgr.commandDeletePlayer(0));
    run();
    EXPECT_EQ(mgr.getCardStatus(), 2u);
    EXPECT_EQ(validBlockOf(0), -1);
    mc::PlayerInfoHeader entries[3];
    list(entries);
    EXPECT_TRUE(mc::Mgr::isNew(entries[0]));
    EXPECT_FALSE(mc::Mgr::isNew(entries[2]));
}

TEST_F(CardMgrTest, AFullCardKeepsItsOwnStatus) {
    card.freeBytes = 1000;
    ASSERT_TRUE(mgr.createSaveFile());
    run();
    EXPECT_EQ(mgr.getCardStatus(), 8u);
    card.freeBytes = 1 << 24;
    card.freeEntries = 0;
    ASSERT_TRUE(mgr.createSaveFile());
    run();
    EXPECT_EQ(mgr.getCardStatus(), 9u);
}

// A save reaches the card as one write of the whole file.
TEST_F(CardMgrTest, ACommandsWritesReachTheCardTogether) {
    create();
    const int writes = card.writes;
    save(1);
    EXPECT_EQ(card.writes - writes, 1);
    card.inject["write"] = -5;
    const std::vector<std::uint8_t> before = card.file;
    ASSERT_TRUE(mgr.savePlayer(1));
    run();
    EXPECT_EQ(mgr.getCardStatus(), 5u);
    EXPECT_EQ(card.file, before) << "a failed save leaves the file as it was";
}

// A manager whose one command writes two bytes of its file, the second
// through a copy of the name: the name's text says which file a write is,
// wherever the text lies.
struct TwoCopiesOfTheName : MemoryCardMgr {
    std::uint32_t getFileSize() override { return 0x100; }
    bool doCardProc(void*, MemoryCardMgrCommand*) override {
        const std::string copy = mc::kFileName;
        const std::uint8_t first = 0xA1, second = 0xB2;
        return writeFile(0, mc::kFileName, &first, 1, 0x10) && writeFile(0, copy.c_str(), &second, 1, 0x20);
    }
};

TEST(CardCommandImage, WritesThroughTwoCopiesOfTheNameReachTheCardTogether) {
    MemoryCardImage card;
    card.put(std::vector<std::uint8_t>(0x100, 0));
    TwoCopiesOfTheName mgr;
    card.attach(mgr);
    mgr.init();
    mgr.forceStatus(MemoryCardMgr::kReady);
    mgr.enqueueType(5);
    mgr.runQueued();
    EXPECT_EQ(card.file[0x10], 0xA1);
    EXPECT_EQ(card.file[0x20], 0xB2) << "the second write is not lost under the command's image";
    EXPECT_EQ(card.writes, 1) << "one write of the whole file";
}

TEST_F(CardMgrTest, InjectedFailuresOfEachCallNeverStopTheProgram) {
    const char* calls[] = {"open", "read", "write", "getStatus", "setStatus", "freeBlocks", "getSerial", "create"};
    for (const char* call : calls) {
        card = MemoryCardImage{};
        card.attach(mgr);
        mgr.forceStatus(0);
        card.inject[call] = -128;
        mgr.createSaveFile();
        run();
        mgr.savePlayer(1);
        run();
        mc::PlayerInfoHeader entries[3];
        mgr.getPlayerHeaders(entries);
        run();
        EXPECT_NE(mgr.getCardStatus(), 11u) << call;
    }
}

// The worker holds the lock for a whole command: the status answers busy at
// once instead of waiting for it. The worker never ends, so the case runs in
// a child process of its own.
TEST(CardWorker, StatusAnswersBusyAtOnceWhileTheWorkerHoldsTheLock) {
    auto r = zbtest::run_forked([] {
        static MemoryCardImage card;
        static Game::CommonSaveData common;
        static mc::Mgr mgr{&common};
        static std::atomic<bool> inside{false}, gate{false};
        card.attach(mgr);
        mgr.init();
        mgr.calls.getSerial = [](std::int32_t, std::uint64_t* serial) {
            inside = true;
            while (!gate.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            *serial = 1;
            return 0;
        };
        std::thread([] { mgr.run(nullptr); }).detach();
        // The request queues the card's preparation first, which the worker
        // may be running, lock held, when the request asks for the lock: it
        // then answers busy, and is asked again.
        bool created = false;
        for (int i = 0; i < 5000 && !created; i++) {
            created = mgr.createSaveFile();
            if (!created) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!created) return 1;
        for (int i = 0; i < 5000 && !inside.load(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!inside.load()) return 2;
        const auto start = std::chrono::steady_clock::now();
        if (mgr.getCardStatus() != 11u) return 3;
        if (!mgr.hasError()) return 4;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(1)) return 5;
        gate = true;
        for (int i = 0; i < 5000 && (mgr.getQueuedCount() != 0 || mgr.getCardStatus() == 11u); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (mgr.getCardStatus() != 2u) return 6;
        return card.hasFile ? 0 : 7;
    });
    EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << r.err;
}

// A manager whose lock a test thread holds as the worker does inside a command.
struct HeldCardMgr : mc::Mgr {
    using mc::Mgr::Mgr;
    using MemoryCardMgr::lock;
    using MemoryCardMgr::release;
};

// One thread's step the other waits for, without a clock.
struct Signal {
    std::mutex mutex;
    std::condition_variable cv;
    bool set = false;
    void raise() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            set = true;
        }
        cv.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [this] { return set; });
    }
};

// With the worker inside a command (the lock held for all of it) every
// request of the main thread answers at once, queueing nothing. The main
// thread asks with interrupts off; the holder looks only once it can take
// them: a request that waited for the lock let them go in its wait, before
// it had answered.
TEST(CardWorker, AMainThreadRequestNeverWaitsForACommandInProgress) {
    const struct {
        const char* name;
        bool (*request)(HeldCardMgr&);
    } cases[] = {
        {"createSaveFile", [](HeldCardMgr& m) { return m.createSaveFile(); }},
        {"savePlayer", [](HeldCardMgr& m) { return m.savePlayer(0); }},
        {"checkCard", [](HeldCardMgr& m) { return m.checkCard(); }},
        {"requestProbe", [](HeldCardMgr& m) { return m.requestProbe(); }},
        {"requestFormat", [](HeldCardMgr& m) { return m.requestFormat(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryCardImage card;
        Game::CommonSaveData common;
        HeldCardMgr mgr{&common};
        card.attach(mgr);
        mgr.init();
        Signal held, asking;
        std::atomic<bool> answered{false};
        bool answeredBeforeTheHolderLooked = false;
        std::thread worker([&] {
            mgr.lock();
            held.raise();
            asking.wait();
            const int level = pc_os_disable_interrupts();
            answeredBeforeTheHolderLooked = answered.load();
            pc_os_restore_interrupts(level);
            mgr.release();
        });
        held.wait();
        const int level = pc_os_disable_interrupts();
        asking.raise();
        const bool queued = c.request(mgr);
        answered = true;
        pc_os_restore_interrupts(level);
        worker.join();
        EXPECT_TRUE(answeredBeforeTheHolderLooked);
        EXPECT_FALSE(queued);
        EXPECT_EQ(mgr.getQueuedCount(), 0u);
    }
}

// A run whose game time goes by frames never sees the worker mid-queue: each
// request comes back with its commands done, so the first ask for the lock
// succeeds and the status that follows is the outcome, on any machine.
TEST(CardWorker, InARunByFramesARequestReturnsWithItsQueueDone) {
    auto r = zbtest::run_forked([] {
        static MemoryCardImage card;
        static Game::CommonSaveData common;
        static mc::Mgr mgr{&common};
        card.attach(mgr);
        mgr.init();
        pc_os_set_play_clock_for_tests(true);
        QKRTask* task = QKRTask::create(1, 17, 0x4000, heaptest::makeRoot());
        if (!task) return 6;
        mgr.startWorker(task);
        for (int round = 0; round < 20; round++) {
            mgr.watchCard();
            if (mgr.getQueuedCount() != 0) return 1;
            if (!mgr.createSaveFile()) return 2;
            if (mgr.getQueuedCount() != 0) return 3;
            if (mgr.getCardStatus() != 2u) return 4;
        }
        return card.hasFile ? 0 : 5;
    });
    EXPECT_TRUE(r.exited_with(0)) << "status " << r.status << r.err;
}

// End to end on the host's folder card: a save, then the status sidecar
// lost, then the listing keeps the save and the sidecar comes back.
class HostCardSave : public ::testing::Test {
protected:
    void SetUp() override {
        root = zbtest::card_save_root();
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(root)) std::filesystem::remove_all(e.path(), ec);
        ASSERT_EQ(pc_card_get_save_folder(), root);
    }
    std::filesystem::path card() const { return root / "card0"; }
    std::filesystem::path root;
};

TEST_F(HostCardSave, SaveListAndLostSidecarOnTheFolderCard) {
    Game::CommonSaveData common;
    mc::Mgr mgr{&common};
    mgr.init();
    ASSERT_TRUE(mgr.createSaveFile());
    mgr.runQueued();
    ASSERT_EQ(mgr.getCardStatus(), 2u);
    ASSERT_TRUE(mgr.savePlayer(1));
    mgr.runQueued();
    ASSERT_EQ(mgr.getCardStatus(), 2u);
    const auto data = card() / "Zibbet2_SaveData";
    ASSERT_EQ(std::filesystem::file_size(data), SaveImage::kSize);
    std::filesystem::remove(card() / ".meta_Zibbet2_SaveData");
    mc::PlayerInfoHeader entries[3];
    ASSERT_TRUE(mgr.getPlayerHeaders(entries));
    mgr.runQueued();
    EXPECT_EQ(mgr.getCardStatus(), 2u);
    EXPECT_FALSE(mc::Mgr::isBroken(entries[1]));
    EXPECT_EQ(entries[1].saveCounter, 1u);
    EXPECT_TRUE(std::filesystem::exists(card() / ".meta_Zibbet2_SaveData"));
}

// Another program's file on the folder card: a copy of it is kept beside the
// card folder before the save reformats it.
TEST_F(HostCardSave, AForeignFileIsCopiedAsideBeforeItsReformat) {
    Game::CommonSaveData common;
    mc::Mgr mgr{&common};
    mgr.init();
    std::filesystem::create_directories(card());
    const std::string foreign = SaveImage::foreign().str();
    zbtest::writeFile(card() / "Zibbet2_SaveData", foreign);
    ASSERT_TRUE(mgr.savePlayer(0));
    mgr.runQueued();
    ASSERT_EQ(mgr.getCardStatus(), 2u);
    std::filesystem::path aside = card();
    aside += "_aside";
    ASSERT_TRUE(std::filesystem::is_directory(aside));
    int copies = 0;
    for (const auto& e : std::filesystem::directory_iterator(aside)) {
        copies++;
        EXPECT_EQ(zbtest::read_bytes(e.path()), foreign);
    }
    EXPECT_EQ(copies, 1);
    EXPECT_NE(zbtest::read_bytes(card() / "Zibbet2_SaveData"), foreign);
}

} // namespace

// ---- The header pictures ----------------------------------------------------

namespace {

// The header archive with a banner and an icon of the given sizes, each byte
// its offset's low byte plus `mark`.
std::vector<std::uint8_t> headerArchive(std::size_t bannerBytes, std::size_t iconBytes) {
    auto picture = [](std::size_t n, std::uint8_t mark) {
        std::vector<std::uint8_t> bytes(n);
        for (std::size_t i = 0; i < n; ++i) bytes[i] = std::uint8_t(i + mark);
        return bytes;
    };
    zbtest::RarcWriter w("memoryCardHeader");
    w.root().file("banner.dat", picture(bannerBytes, 1)).file("icon.dat", picture(iconBytes, 7));
    return w.build();
}

} // namespace

// A save's header block takes the banner's 3584 bytes and the icon's 1536
// (its first 1024 twice, then its palette); a shorter member is refused with a
// line naming it, and the game stops telling the player the archive is damaged.
TEST(CardHeaderPictures, WholeMembersFillTheHeaderAndShortOnesAreRefused) {
    const struct {
        std::size_t banner, icon;
        bool used;
    } cases[] = {{3584, 1536, true}, {4096, 2048, true}, {3583, 1536, false}, {3584, 1535, false}, {0, 0, false}};
    for (const auto& c : cases) {
        zbtest::AssetsTree tree;
        tree.write("memoryCard/memoryCardHeader.szs", headerArchive(c.banner, c.icon));
        const zbtest::ChildResult r = heaptest::inChild([] {
            heaptest::makeRoot(4u << 20);
            mc::Mgr mgr;
            mgr.loadHeaderResources(QKRHeap::getCurrentHeap());
            std::vector<std::uint8_t> block(mc::kBlockSize, 0xEE);
            mgr.makeHeader(block.data());
            HCHECK_EQ(block[0], 1);
            HCHECK_EQ(block[3583], std::uint8_t(3583 + 1));
            HCHECK_EQ(block[3584], 7);
            HCHECK_EQ(block[4608], 7);
            HCHECK_EQ(block[5632], std::uint8_t(1024 + 7));
            HCHECK_EQ(block[6143], std::uint8_t(1535 + 7));
        });
        if (c.used) {
            EXPECT_CHILD_OK(r) << c.banner << " " << c.icon;
            continue;
        }
        EXPECT_TRUE(r.exited_with(kGameFileStopStatus)) << c.banner << " " << c.icon;
        EXPECT_NE(r.err.find("assets/memoryCard/memoryCardHeader.szs is damaged"), std::string::npos) << r.err;
        if (c.banner) {
            EXPECT_NE(r.out.find("less than the"), std::string::npos) << r.out;
        }
    }
}
