#include "Game/PlayData/GameStat.h"

#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game::GameStat {

namespace {
const char* const kGameStatSource = "plugProjectTervaneU/gameStat";

int checkedColour(int colour) {
    if (colour < 0 || colour >= ZibbiCounter::kColours) QUTException::panic(kGameStatSource, __LINE__, "Z2Assert");
    return colour;
}

int tableRow(int leader) { return leader == 0 || leader == 1 ? leader : kNoLeaderRow; }

// Colour 0-6 answers that count, -1 the sum of all seven.
int colourOrAll(const ZibbiCounter& counter, int colour) {
    return colour == -1 ? counter.total() : counter.count(checkedColour(colour));
}
} // namespace

ZibbiCounter mFieldZibbis;
ZibbiCounter mBuriedSprouts;
ZibbiCounter mGeneratorZibbis;
ZibbiCounter mWorkTable[kTableRows];
ZibbiCounter mFormationTable[kTableRows];

int ZibbiCounter::total() const {
    int sum = 0;
    for (std::int32_t c : mCounts) sum += c;
    return sum;
}

void ZibbiCounter::clear() {
    for (std::int32_t& c : mCounts) c = 0;
}

void ZibbiCounter::inc(const Zibbi& zibbi) { incColour(zibbi.mKind); }
void ZibbiCounter::dec(const Zibbi& zibbi) { decColour(zibbi.mKind); }
void ZibbiCounter::incColour(int colour) { mCounts[checkedColour(colour)]++; }
void ZibbiCounter::decColour(int colour) { mCounts[checkedColour(colour)]--; }

void tableInc(ZibbiCounter* table, const Zibbi& zibbi, int leader) { table[tableRow(leader)].inc(zibbi); }
void tableDec(ZibbiCounter* table, const Zibbi& zibbi, int leader) { table[tableRow(leader)].dec(zibbi); }

void clearAll() {
    mFieldZibbis.clear();
    mBuriedSprouts.clear();
    mGeneratorZibbis.clear();
    for (int r = 0; r < kTableRows; r++) {
        mWorkTable[r].clear();
        mFormationTable[r].clear();
    }
}

int getMapZibbis(int colour) { return colourOrAll(mFieldZibbis, colour) + colourOrAll(mBuriedSprouts, colour); }

int getGeneratedZibbis(int colour) { return colourOrAll(mGeneratorZibbis, colour); }

int getAllZibbis(int colour) {
    const ZibbiContainer& stock = playData().mZibbiContainer;
    return getMapZibbis(colour) + (colour == -1 ? stock.getTotalSum() : stock.getColorSum(colour));
}

} // namespace Game::GameStat
