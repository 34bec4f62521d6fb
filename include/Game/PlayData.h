// The story progress a save file holds. Until the world layer is built, the
// play data keeps its stream as the bytes it last read (so a load and a save
// lose nothing) and the figures a save puts into a file's header, which the
// game (or a test) sets; the game system's day clock stands beside it.
#pragma once

#include <cstdint>

class Stream;

namespace Game {

class PlayData {
public:
    static constexpr int kStreamSize = 49024;

    void write(Stream& stream);
    void read(Stream& stream);
    // New-game progress.
    void reset();

    std::uint8_t progress[kStreamSize] = {};
    std::uint32_t money = 0;
    std::uint32_t treasures = 0;
    bool inCave = false;
    std::uint32_t caveId = 0;
    std::uint32_t floorIndex = 0;
    // By creature colour index 0..4, of the cave's or the surface's squad.
    std::uint32_t colorCounts[5] = {};
    // OS time base when the current play session began.
    std::uint64_t sessionStart = 0;
};

// The game's play data (always present until the world layer creates it).
PlayData& playData();

// The game system's presence and its day clock (0-based), as a save reads
// them.
struct GameSystemClock {
    bool exists = true;
    std::uint32_t dayCount = 0;
};
GameSystemClock& gameSystemClock();

} // namespace Game
