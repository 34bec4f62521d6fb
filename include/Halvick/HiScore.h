// The high-score list's records (unit hiScore2D): which record table each
// of its 16 categories shows, the six values of a category (the three best
// of the first and of the second set of the common play data), the last
// category's values as minutes and seconds, and the buzzer that tells the
// player the list ends there, at most once in 31 game ticks.
#pragma once

#include <cstdint>

namespace Game {
class GamePlayCommonData;
}

namespace Halvick {

inline constexpr int kHiScoreCategories = 16;
// Each value of a category: the three places of each of the two sets.
inline constexpr int kHiScoreValues = 6;
// The category whose values are times.
inline constexpr int kHiScoreTimeCategory = 15;

// The record table of a list position (0..15); a position outside the
// list stops the program.
int hiScoreRecordIndex(int position);
// The message id of a position's label ('8502_00' .. '8517_00').
std::uint64_t hiScoreLabel(int position);

// Where the values come from: the common play data's records, or random
// values of a test run.
enum class HiScoreSource : std::uint8_t { Records, Test };
// Value `value` (0..5) of the list position; -1 for an empty place and
// for every value while the play data has no records (its flags' bit 0).
int hiScoreValue(const Game::GamePlayCommonData* data, int position, int value, HiScoreSource source);

// A time value as minutes and seconds; an empty one shows blank digits.
struct HiScoreTime {
    std::uint32_t minutes = 0;
    std::uint32_t seconds = 0;
    bool blank = true;
};
HiScoreTime hiScoreTime(int value);

// Up at the first category or down at the last: the buzzer sounds while
// the list is idle and its count is 0, and the count then runs on every
// game tick back to 0 once it is above 30.
struct THiScoreBuzzer {
    static constexpr std::uint8_t kQuietTicks = 30;
    static constexpr std::uint32_t kSound = 0x1807;

    // The player pushed against an end; true when the buzzer sounds.
    bool push(bool listIdle);
    // One display frame (`gameTick`: it carries a game tick).
    void frame(bool gameTick);

    std::uint8_t count = 0;
};

} // namespace Halvick
