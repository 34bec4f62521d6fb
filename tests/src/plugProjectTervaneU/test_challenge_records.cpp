/*
 * Exercises the challenge records of the save, mostly through their stream form: a test reads
 * records from bytes or starts with new ones, changes them through the class's own calls, and
 * often judges the outcome by writing them out again. Score tables act as views into the records,
 * so a score entered through a table is looked for in the stage itself. The speedrun tests also
 * need the global `sys` to point at a save object, which SystemOptions installs and takes away
 * again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Game/PlayData/CommonSaveData.h"
#include "Game/GameConfig.h"
#include "Game/GamePlayCommonData.h"
#include "Game/PlayData/Highscore.h"
#include "Stream.h"
#include "System.h"
#include "hooks/game.h"
#include "tests/support/challenge_records_writer.h"
#include "tests/support/stand_in_system.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Game::GamePlayCommonData;

// The bytes are a private copy, so a constant stream can be passed in while RamStream gets a
// writable buffer.
void readFrom(GamePlayCommonData& data, Bytes bytes) {
    RamStream in(bytes.data(), int(bytes.size()));
    game_play_common_read(data, in);
}

// Writes into 4096 zeroed bytes and cuts the result at the stream's position, so two results are
// equal only if length and content both agree. The records must fit that buffer.
Bytes writeOf(GamePlayCommonData& data) {
    Bytes out(4096, 0);
    RamStream stream(out.data(), int(out.size()));
    game_play_common_write(data, stream);
    out.resize(std::size_t(stream.position));
    return out;
}

// The records compared field by field through the stream's bytes.
bool sameRecords(GamePlayCommonData& a, GamePlayCommonData& b) { return writeOf(a) == writeOf(b); }

TEST(ChallengeRecords, ANewSaveOpensTheFirstFiveStagesAndHoldsNoScores) {
    GamePlayCommonData data;
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(data.isOpen(i), i < 5) << i;
        EXPECT_FALSE(data.isCleared(i));
        for (int k = 0; k < 3; ++k) EXPECT_EQ(data.getScoreTable(i, 1).scores[k], -1);
    }
    for (int i = 0; i < 16; ++i) EXPECT_EQ(data.getEndingTableB(i).scores[2], -1);
    EXPECT_TRUE(data.isKeyCutsceneNew());
}

// Every field read comes back in the bytes written, and the stage flags go
// low byte first: the first stage's flags stand right after the version,
// flags byte, 32 tables and marks byte.
TEST(ChallengeRecords, AStreamReadsAndWritesBackByteForByteWithStageFlagsLowByteFirst) {
    zbtest::RecordsValues v = zbtest::everyRecord();
    v.stages[0].flags = 0x0213;
    const Bytes stream = zbtest::writeRecordsStream(v);
    GamePlayCommonData data;
    readFrom(data, stream);
    EXPECT_EQ(data.getStage(0).flags, 0x0213);
    EXPECT_EQ(data.getStage(7).scores[0][1], 807);
    EXPECT_EQ(data.endingB[15][2], 6502);
    EXPECT_EQ(data.challengeMarks, 0x5);
    EXPECT_EQ(writeOf(data), stream);
    // Version 4, flags 1, 16 pairs of tables with three 4-byte scores each (384) and marks 1: the
    // first stage starts at byte 390.
    const std::size_t firstStage = 4 + 1 + 16 * 2 * 12 + 1;
    // The flags 0x0213 stand as 13 02, while the score right after them, 900 or 0x384, has its
    // high byte first.
    const Bytes pinned = {0x13, 0x02, 0x00, 0x00, 0x03, 0x84};
    EXPECT_EQ(Bytes(stream.begin() + long(firstStage), stream.begin() + long(firstStage) + 6), pinned);
}

// Versions 0 and 1 hold 15 pairs: the play-time pair stays as it was.
TEST(ChallengeRecords, AVersionOneStreamKeepsTheSixteenthPairOfEndingTables) {
    for (std::int32_t version : {0, 1}) {
        GamePlayCommonData data;
        // Marker values in the pair the old versions lack: a reader that cleared or overwrote it
        // would show.
        data.endingA[15][0] = 77;
        data.endingB[15][1] = 88;
        zbtest::RecordsValues v = zbtest::everyRecord(version);
        readFrom(data, zbtest::writeRecordsStream(v));
        EXPECT_EQ(data.endingA[14][2], 1402) << version;
        EXPECT_EQ(data.endingB[14][0], 6400);
        EXPECT_EQ(data.endingA[15][0], 77);
        EXPECT_EQ(data.endingB[15][1], 88);
        // The last stage comes out right only if the reader took no bytes for the absent pair.
        EXPECT_EQ(data.getStage(29).scores[1][0], 629);
    }
}

// A save cut anywhere inside the records, or one holding nothing, never
// leaves them half read: they are a new save's, with one log line.
TEST(ChallengeRecords, AStreamCutAnywhereLeavesNewRecordsNotMixedOnes) {
    const Bytes whole = zbtest::writeRecordsStream(zbtest::everyRecord());
    GamePlayCommonData fresh;
    for (std::size_t length = 0; length < whole.size(); ++length) {
        GamePlayCommonData data;
        // Two changes make these records differ from new ones, so a reader that merely gave up
        // early would fail the comparison.
        data.setOpen(20);
        data.endingA[3][0] = 5;
        testing::internal::CaptureStdout();
        readFrom(data, Bytes(whole.begin(), whole.begin() + long(length)));
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(sameRecords(data, fresh)) << length;
        EXPECT_NE(log.find("Challenge records: the save ends inside the records"), std::string::npos) << length;
    }
}

// A value equal to a stored one goes below it; one not beating the third
// changes nothing.
TEST(ChallengeRecords, ScoreTablesRankTiesBelowAndRefuseWhatDoesNotBeatTheThird) {
    GamePlayCommonData data;
    // The second 500 ranks below the first and pushes 300 to third place. A further 300 only
    // equals the third, so it is refused with -1.
    Game::Highscore table = data.getScoreTable(3, 0);
    EXPECT_EQ(table.entryScore(500), 0);
    EXPECT_EQ(table.entryScore(300), 1);
    EXPECT_EQ(table.entryScore(500), 1);
    EXPECT_EQ(data.getStage(3).scores[0][0], 500);
    EXPECT_EQ(data.getStage(3).scores[0][1], 500);
    EXPECT_EQ(data.getStage(3).scores[0][2], 300);
    EXPECT_EQ(data.getScoreTable(3, 0).entryScore(300), -1);
    EXPECT_EQ(data.getStage(3).scores[0][2], 300);
    // Here the lower value ranks higher: 20 takes first place and moves 30 to second.
    Game::Lowscore days = data.getEndingTableA(0);
    EXPECT_EQ(days.entryScore(30), 0);
    EXPECT_EQ(days.entryScore(20), 0);
    EXPECT_EQ(data.endingA[0][1], 30);
}

TEST(ChallengeRecords, OpenNextOpensTheFirstClosedStageAndAnswersMinusOneWhenAllAreOpen) {
    GamePlayCommonData data;
    // Stages 0 to 4 start open and 6 is opened by hand, so the first gap is 5 and the next is 7.
    data.setOpen(6);
    EXPECT_EQ(data.openNext(), 5);
    EXPECT_EQ(data.openNext(), 7);
    for (int i = 0; i < 30; ++i) data.setOpen(i);
    const Bytes before = writeOf(data);
    EXPECT_EQ(data.openNext(), -1);
    EXPECT_EQ(writeOf(data), before);
    GamePlayCommonData other;
    // While this global setting is 1, openNext opens nothing. It goes back to 0 below so that
    // later tests are not affected.
    Game::gameConfig.parms.ROziVersion.value = 1;
    EXPECT_EQ(other.openNext(), -1);
    Game::gameConfig.parms.ROziVersion.value = 0;
    EXPECT_FALSE(other.isOpen(5));
}

TEST(ChallengeRecords, EachNewsReportsOnceAndOnlyAfterItsEvent) {
    GamePlayCommonData data;
    // Asking too early uses nothing up: the clear news of stage 2 is refused here and still comes
    // once after setCleared. Its open news is there from the start because a new save opens that
    // stage.
    EXPECT_FALSE(data.takeClearNews(2));
    EXPECT_FALSE(data.takeOpenNews(9));
    EXPECT_TRUE(data.takeOpenNews(2));
    EXPECT_FALSE(data.takeOpenNews(2));
    data.setCleared(2);
    data.setComplete(2);
    EXPECT_TRUE(data.takeClearNews(2));
    EXPECT_FALSE(data.takeClearNews(2));
    EXPECT_TRUE(data.takeCompleteNews(2));
    EXPECT_FALSE(data.takeCompleteNews(2));
    EXPECT_TRUE(data.takeKeyCutscene());
    EXPECT_FALSE(data.takeKeyCutscene());
    EXPECT_FALSE(data.isKeyCutsceneNew());
}

TEST(ChallengeRecords, CompletingTheLastStageMarksAllCompleteForGood) {
    GamePlayCommonData data;
    for (int i = 0; i < 29; ++i) data.setComplete(i);
    EXPECT_FALSE(data.isAllComplete());
    data.setComplete(29);
    EXPECT_EQ(data.flags & GamePlayCommonData::kAllComplete, GamePlayCommonData::kAllComplete);
    // The mark is kept in the record's flags, so resetting the stages does not take it back.
    data.resetChallenge();
    EXPECT_TRUE(data.isAllComplete());
}

struct SystemOptions {
    SystemOptions() {
        Game::speedrunBackupAllocatorForTest(nullptr);
        before = sys;
        if (!sys) sys = zbtest::standInSystem(1.0f / 30.0f);
        beforeOptions = sys->commonSaveData;
        sys->commonSaveData = &common;
    }
    ~SystemOptions() {
        // This goes through `sys`, so it must come before `sys` itself is put back.
        sys->commonSaveData = beforeOptions;
        sys = before;
        Game::speedrunBackupAllocatorForTest(nullptr);
    }
    Game::CommonSaveData common;
    System* before = nullptr;
    Game::CommonSaveData* beforeOptions = nullptr;
};

// A run's stage select resets the challenge records on every entry; the
// title gives back exactly what stood before the first, and only once.
TEST(ChallengeRecords, ASpeedrunsCopyComesBackByteForByteAtTheTitle) {
    SystemOptions options;
    readFrom(options.common, zbtest::writeRecordsStream(zbtest::everyRecord()));
    const Bytes before = writeOf(options.common);
    options.common.backupChallengeForRun();
    EXPECT_FALSE(options.common.isOpen(5));
    EXPECT_EQ(options.common.getStage(7).scores[0][0], -1);
    // The reset covers the stages but leaves the ending tables alone.
    EXPECT_EQ(options.common.endingA[3][1], 301);
    options.common.setCleared(1);
    // The second entry resets the stages again but must not replace the copy taken at the first.
    options.common.backupChallengeForRun();
    EXPECT_FALSE(options.common.isCleared(1));
    options.common.setCleared(2);
    game_restore_pending_play_common_data();
    EXPECT_EQ(writeOf(options.common), before);
    options.common.setCleared(25);
    game_restore_pending_play_common_data();
    EXPECT_TRUE(options.common.isCleared(25));
}

TEST(ChallengeRecords, WithoutMemoryForTheCopyARunKeepsTheRecords) {
    SystemOptions options;
    // An allocator that fails: without a copy the reset is left out too, since nothing could bring
    // the records back.
    Game::speedrunBackupAllocatorForTest([](std::size_t) -> void* { return nullptr; });
    options.common.setCleared(4);
    testing::internal::CaptureStdout();
    options.common.backupChallengeForRun();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(options.common.isCleared(4));
    EXPECT_NE(log.find("no memory for the speedrun's copy"), std::string::npos);
    game_restore_pending_play_common_data();
    EXPECT_TRUE(options.common.isCleared(4));
}

} // namespace
