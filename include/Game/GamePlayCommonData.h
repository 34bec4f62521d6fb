// The challenge records kept across the three save files. The system layer
// owns the object (it is the base of the options it saves); what the records
// mean, and their stream, belong to the game core, reached through
// include/hooks/game.h.
#pragma once

#include <cstdint>

#include "hooks/game.h"

class Stream;

namespace Game {

class GamePlayCommonData {
public:
    // The options stream gives the records at most this much room: 7168
    // bytes less the seven option bytes and the version word.
    static constexpr int kRecordCapacity = 7168 - 7 - 4;

    GamePlayCommonData() = default;

    void write(Stream& stream) { game_play_common_write(*this, stream); }
    void read(Stream& stream) { game_play_common_read(*this, stream); }
    void reset() { game_play_common_reset(*this); }

    // The game core's records as they stand in the stream after the version.
    std::uint8_t records[kRecordCapacity] = {};
    std::int32_t recordLength = 0;
    // Bit 0: records exist; bit 1: the extended hi-score list; bit 2: the
    // second captain rescued.
    std::uint8_t playFlags = 0;

    // The challenge records' unlock marks: bit 0 the key reached the ship in
    // the story or the battle, bit 2 the treasure named "wemsy" did. Each
    // setter marks the options changed, so that the block is saved.
    static constexpr std::uint8_t kKeyMark = 0x1;
    static constexpr std::uint8_t kWemsyMark = 0x4;
    void setKeyFlag() { setMark(kKeyMark); }
    void setWemsyFlag() { setMark(kWemsyMark); }
    std::uint8_t challengeMarks = 0;

private:
    void setMark(std::uint8_t mark);
};

} // namespace Game
