// Defined in src/plugProjectTervaneU/playdata.
// Running statistics: Zibbi counts by colour that the HUD, the result screens
// and the day-end tally read without walking the creature lists, and the per
// enemy kind figures the encyclopedia shows (kept in the play data).
#pragma once

#include <cstdint>

class Stream;

namespace Game {

class SaveReader;
class Zibbi;

namespace GameStat {

class ZibbiCounter {
public:
    static constexpr int kColours = 7;

    ZibbiCounter() = default;
    virtual ~ZibbiCounter() = default;
    virtual int total() const;
    virtual int count(int colour) const { return mCounts[colour]; }

    void clear();
    void inc(const Zibbi& zibbi);
    void dec(const Zibbi& zibbi);
    void incColour(int colour);
    void decColour(int colour);

    std::int32_t mCounts[kColours] = {};
};

// Rows of the work and formation tables: the captain a Zibbi follows (0 or
// 1), or this row when it follows none.
inline constexpr int kNoLeaderRow = 2;
inline constexpr int kTableRows = 3;

extern ZibbiCounter mFieldZibbis;
extern ZibbiCounter mBuriedSprouts;
extern ZibbiCounter mGeneratorZibbis;
extern ZibbiCounter mWorkTable[kTableRows];
extern ZibbiCounter mFormationTable[kTableRows];

// `leader` is the followed captain's number, or -1 for none.
void tableInc(ZibbiCounter* table, const Zibbi& zibbi, int leader);
void tableDec(ZibbiCounter* table, const Zibbi& zibbi, int leader);
void clearAll();
// Colour 0-6, or -1 for all seven.
int getMapZibbis(int colour);
int getGeneratedZibbis(int colour);
// Field Zibbis, buried sprouts and the onion stock.
int getAllZibbis(int colour);

} // namespace GameStat

namespace TekiStat {

struct Info {
    static constexpr std::uint8_t kMet = 1;
    static constexpr std::uint8_t kShown = 2;

    // Both count in story play only.
    void countDefeated();
    void countZibbiLost();

    std::int32_t defeated = 0;
    std::int32_t zibbiLost = 0;
    std::uint8_t flags = 0;
};

class Mgr {
public:
    Mgr() = default;
    ~Mgr();
    Mgr(const Mgr&) = delete;
    Mgr& operator=(const Mgr&) = delete;

    void alloc(int count);
    void clear();
    Info* getTekiInfo(int kind);
    bool hasUnshownEntry() const;
    void markAllShown();
    void write(Stream& stream) const;
    // False (through the reader) when the stored count differs from ours.
    void read(SaveReader& reader);

    Info* mInfo = nullptr;
    int mCount = 0;
};

} // namespace TekiStat

} // namespace Game
