// The play data and the challenge records as the memory-card manager sees
// them, until the world layer and the game sections replace their insides.
#include "Game/PlayData.h"

#include <cstdio>
#include <cstring>

#include "Game/GamePlayCommonData.h"
#include "Game/GameSystem.h"
#include "Game/TimeMgr.h"
#include "Stream.h"
#include "hooks/game.h"

namespace Game {

namespace {
PlayData gPlayData;
GameSystemClock gClock;
} // namespace

PlayData& playData() { return gPlayData; }
GameSystemClock& gameSystemClock() { return gClock; }

void PlayData::write(Stream& stream) { stream.write(progress, kStreamSize); }
void PlayData::read(Stream& stream) { stream.read(progress, kStreamSize); }

void PlayData::reset() {
    std::memset(progress, 0, sizeof progress);
    money = 0;
    treasures = 0;
    inCave = false;
    caveId = 0;
    floorIndex = 0;
    std::memset(colorCounts, 0, sizeof colorCounts);
}

} // namespace Game

// A running game system answers with its day clock; outside game sections the
// stand-in record answers for it.
bool game_save_values(GameSaveValues* out) {
    const Game::GameSystemClock& clock = Game::gameSystemClock();
    if (Game::gameSystem) {
        const Game::TimeMgr* timeMgr = Game::gameSystem->mTimeMgr;
        out->dayCount = timeMgr ? std::uint32_t(timeMgr->mDayCount) : 0;
    } else {
        if (!clock.exists) return false;
        out->dayCount = clock.dayCount;
    }
    const Game::PlayData& p = Game::playData();
    for (int i = 0; i < 5; i++) out->colorCounts[i] = p.colorCounts[i];
    out->money = p.money;
    out->treasures = p.treasures;
    out->inCave = p.inCave;
    out->caveId = p.caveId;
    out->floorIndex = p.floorIndex;
    out->sessionStart = p.sessionStart;
    return true;
}

void game_play_data_write(Stream& stream) { Game::playData().write(stream); }
void game_play_data_read(Stream& stream) { Game::playData().read(stream); }
void game_play_data_reset() { Game::playData().reset(); }

namespace {
// The challenge records' stream version this build writes.
constexpr std::int32_t kRecordsVersion = 2;
} // namespace

// The records are kept as the bytes that followed the version word, so an
// options block written by a build that knows them comes back unchanged.
void game_play_common_write(Game::GamePlayCommonData& data, Stream& stream) {
    stream.writeInt(kRecordsVersion);
    if (data.recordLength > 0) stream.write(data.records, data.recordLength);
}

void game_play_common_read(Game::GamePlayCommonData& data, Stream& stream) {
    const std::int32_t version = stream.readInt();
    if (version != kRecordsVersion) {
        std::printf("[PC Port] Challenge records: stream version %d not kept\n", int(version));
        game_play_common_reset(data);
        return;
    }
    std::int64_t left = streamBytesLeft(stream);
    if (left < 0) left = 0;
    if (left > Game::GamePlayCommonData::kRecordCapacity) left = Game::GamePlayCommonData::kRecordCapacity;
    data.recordLength = std::int32_t(left);
    if (left > 0) stream.read(data.records, data.recordLength);
}

void game_play_common_reset(Game::GamePlayCommonData& data) {
    std::memset(data.records, 0, sizeof data.records);
    data.recordLength = 0;
    data.playFlags = 0;
}

// No challenge game stores its records aside for a later restore yet, so no
// restore is ever pending.
void game_restore_pending_play_common_data() {}
