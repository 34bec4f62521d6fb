// The challenge and ending records kept across the three save files, their
// save stream (behind the hooks of include/hooks/game.h) and the speedrun's
// copy of the challenge records.
//
// Stream, big-endian: version (2), flags byte, 16 pairs of ending tables (A
// then B, 3 ints each; versions 0 and 1 hold 15), marks byte, then per stage
// the flags low byte first, the one-player and the two-player table.
#include "Game/GamePlayCommonData.h"

#include <cstdio>
#include <cstdlib>

#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Game/GameConfig.h"
#include "Game/PlayData/Highscore.h"
#include "Game/PlayData/PlayData.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "System.h"

namespace Game {
namespace {

const char* const kGamePlayCommonDataSource = "plugProjectTervaneU/gamePlayCommonData";
constexpr std::int32_t kVersion = 2;
constexpr int kBackupSize = 16 * 1024;

[[noreturn]] void z2assert(int line) { QUTException::panic(kGamePlayCommonDataSource, line, "Z2Assert"); }

// The speedrun's copy of the challenge records: the buffer lives for the
// program once taken; `pending` says it holds a copy to restore.
struct BackupState {
    std::uint8_t* buffer = nullptr;
    bool pending = false;
    void* (*allocate)(std::size_t) = std::malloc;
};
BackupState g_backup;

// A table's places as the score tables write and read them.
void writeTable(Stream& stream, std::int32_t (&table)[GamePlayCommonData::kTableSize]) {
    Highscore(table, GamePlayCommonData::kTableSize).write(stream);
}

// Reads are checked value by value: a stream cut anywhere stops the read
// without reading past its end.
bool readInt(Stream& stream, std::int32_t& out) {
    if (!streamValueFollows(stream, 4)) return false;
    out = stream.readInt();
    return true;
}

bool readByte(Stream& stream, std::uint8_t& out) {
    if (!streamValueFollows(stream, 1)) return false;
    out = stream.readByte();
    return true;
}

bool readTable(Stream& stream, std::int32_t (&table)[GamePlayCommonData::kTableSize]) {
    return Highscore(table, GamePlayCommonData::kTableSize).read(stream);
}

// The flags' two bytes go low byte first whatever the host's order.
void writeStage(Stream& stream, ChallengeStageRecord& stage) {
    stream.writeByte(std::uint8_t(stage.flags & 0xff));
    stream.writeByte(std::uint8_t(stage.flags >> 8));
    writeTable(stream, stage.scores[0]);
    writeTable(stream, stage.scores[1]);
}

bool readStage(Stream& stream, ChallengeStageRecord& stage) {
    std::uint8_t low = 0, high = 0;
    if (!readByte(stream, low) || !readByte(stream, high)) return false;
    stage.flags = std::uint16_t(low | (high << 8));
    return readTable(stream, stage.scores[0]) && readTable(stream, stage.scores[1]);
}

bool readStages(Stream& stream, GamePlayCommonData& into) {
    for (ChallengeStageRecord& stage : into.stages)
        if (!readStage(stream, stage)) return false;
    return true;
}

// Everything after the version word, into `into` (which holds the values a
// short version keeps).
bool readAfterVersion(Stream& stream, std::int32_t version, GamePlayCommonData& into) {
    if (!readByte(stream, into.flags)) return false;
    const int pairs =
        (version == 0 || version == 1) ? GamePlayCommonData::kEndingTables - 1 : GamePlayCommonData::kEndingTables;
    for (int i = 0; i < pairs; ++i)
        if (!readTable(stream, into.endingA[i]) || !readTable(stream, into.endingB[i])) return false;
    return readByte(stream, into.challengeMarks) && readStages(stream, into);
}

// Only the records move between copies: the options around them stay.
void copyRecords(const GamePlayCommonData& from, GamePlayCommonData& to) {
    to.flags = from.flags;
    for (int i = 0; i < GamePlayCommonData::kEndingTables; ++i)
        for (int k = 0; k < GamePlayCommonData::kTableSize; ++k) {
            to.endingA[i][k] = from.endingA[i][k];
            to.endingB[i][k] = from.endingB[i][k];
        }
    for (int i = 0; i < GamePlayCommonData::kStageCount; ++i) to.stages[i] = from.stages[i];
    to.challengeMarks = from.challengeMarks;
}

void copyChallenge(const GamePlayCommonData& from, GamePlayCommonData& to) {
    for (int i = 0; i < GamePlayCommonData::kStageCount; ++i) to.stages[i] = from.stages[i];
    to.challengeMarks = from.challengeMarks;
}

// The value ending table i records (index 0 is the day count).
int endingValue(int i, int days) {
    if (i == 0) return days;
    if (i <= DeathMgr::kSlots) return DeathMgr::getTotal(i - 1);
    if (i < 15) return BirthMgr::getTotal(i - 1 - DeathMgr::kSlots);
    const CommonSaveData* options = sys ? sys->getCommonSaveData() : nullptr;
    return playData().getPlayMinutes() + (options ? int(options->playTime) : 0);
}

} // namespace

void speedrunBackupAllocatorForTest(void* (*allocate)(std::size_t)) {
    std::free(g_backup.buffer);
    g_backup = BackupState{};
    if (allocate) g_backup.allocate = allocate;
}

Lowscore GamePlayCommonData::getEndingTableA(int i) {
    if (i < 0 || i >= kEndingTables) z2assert(__LINE__);
    return Lowscore(endingA[i], kTableSize);
}

Lowscore GamePlayCommonData::getEndingTableB(int i) {
    if (i < 0 || i >= kEndingTables) z2assert(__LINE__);
    return Lowscore(endingB[i], kTableSize);
}

void GamePlayCommonData::enterEndingRecords(bool complete, int days, int values[kEndingTables],
                                            int ranks[kEndingTables]) {
    for (int i = 0; i < kEndingTables; ++i) {
        values[i] = endingValue(i, days);
        Lowscore table = complete ? getEndingTableB(i) : getEndingTableA(i);
        ranks[i] = table.entryScore(values[i]);
    }
}

bool GamePlayCommonData::takeKeyCutscene() {
    const bool wasClear = isKeyCutsceneNew();
    challengeMarks |= kKeyCutsceneMark;
    return wasClear;
}

bool GamePlayCommonData::isAllComplete() {
    if (flags & kAllComplete) return true;
    for (int i = 0; i < kStageCount; ++i)
        if (!isComplete(i)) return false;
    flags |= kAllComplete;
    return true;
}

ChallengeStageRecord& GamePlayCommonData::getStage(int i) {
    if (i < 0 || i >= kStageCount) z2assert(__LINE__);
    return stages[i];
}

namespace {
bool takeNews(ChallengeStageRecord& stage, std::uint16_t event, std::uint16_t shown) {
    if (!(stage.flags & event) || (stage.flags & shown)) return false;
    stage.flags |= shown;
    return true;
}
} // namespace

bool GamePlayCommonData::takeOpenNews(int i) {
    return takeNews(getStage(i), ChallengeStageRecord::kOpen, ChallengeStageRecord::kOpenShown);
}
bool GamePlayCommonData::takeClearNews(int i) {
    return takeNews(getStage(i), ChallengeStageRecord::kCleared, ChallengeStageRecord::kClearShown);
}
bool GamePlayCommonData::takeCompleteNews(int i) {
    return takeNews(getStage(i), ChallengeStageRecord::kComplete, ChallengeStageRecord::kCompleteShown);
}

int GamePlayCommonData::openNext() {
    if (gameConfig.parms.ROziVersion.value != 0) return -1;
    for (int i = 0; i < kStageCount; ++i) {
        if (isOpen(i)) continue;
        setOpen(i);
        return i;
    }
    return -1;
}

void GamePlayCommonData::setComplete(int i) {
    getStage(i).flags |= ChallengeStageRecord::kComplete;
    isAllComplete();
}

Highscore GamePlayCommonData::getScoreTable(int i, int twoPlayer) {
    if (twoPlayer != 0 && twoPlayer != 1) z2assert(__LINE__);
    return Highscore(getStage(i).scores[twoPlayer], kTableSize);
}

void GamePlayCommonData::writeChallenge(Stream& stream) {
    stream.writeByte(challengeMarks);
    for (ChallengeStageRecord& stage : stages) writeStage(stream, stage);
}

bool GamePlayCommonData::readChallenge(Stream& stream) {
    GamePlayCommonData scratch;
    if (!readByte(stream, scratch.challengeMarks) || !readStages(stream, scratch)) return false;
    copyChallenge(scratch, *this);
    return true;
}

void GamePlayCommonData::backupChallengeForRun() {
    if (!g_backup.pending) {
        if (!g_backup.buffer) g_backup.buffer = static_cast<std::uint8_t*>(g_backup.allocate(kBackupSize));
        if (!g_backup.buffer) {
            std::printf("[PC Port] Challenge records: no memory for the speedrun's copy; the run keeps the records\n");
            return;
        }
        RamStream out(g_backup.buffer, kBackupSize);
        writeChallenge(out);
        g_backup.pending = true;
    }
    resetChallenge();
}

} // namespace Game

void game_play_common_write(Game::GamePlayCommonData& data, Stream& stream) {
    stream.writeInt(Game::kVersion);
    stream.writeByte(data.flags);
    for (int i = 0; i < Game::GamePlayCommonData::kEndingTables; ++i) {
        Game::writeTable(stream, data.endingA[i]);
        Game::writeTable(stream, data.endingB[i]);
    }
    stream.writeByte(data.challengeMarks);
    for (Game::ChallengeStageRecord& stage : data.stages) Game::writeStage(stream, stage);
}

// A cut save never yields mixed records: the stream is read into a scratch
// copy, applied only when whole; otherwise the records are a new save's.
void game_play_common_read(Game::GamePlayCommonData& data, Stream& stream) {
    Game::GamePlayCommonData scratch;
    Game::copyRecords(data, scratch);
    std::int32_t version = 0;
    if (Game::readInt(stream, version) && Game::readAfterVersion(stream, version, scratch)) {
        Game::copyRecords(scratch, data);
        return;
    }
    std::printf("[PC Port] Challenge records: the save ends inside the records; starting from new records\n");
    data.clearAll();
}

void game_play_common_reset(Game::GamePlayCommonData& data) { data.clearAll(); }
bool game_play_common_all_complete(Game::GamePlayCommonData& data) { return data.isAllComplete(); }

// The title section's start gives back what a challenge speedrun set aside.
void game_restore_pending_play_common_data() {
    if (!Game::g_backup.pending) return;
    Game::g_backup.pending = false;
    Game::CommonSaveData* options = sys ? sys->getCommonSaveData() : nullptr;
    if (!options) return;
    RamStream in(Game::g_backup.buffer, Game::kBackupSize);
    options->readChallenge(in);
}
