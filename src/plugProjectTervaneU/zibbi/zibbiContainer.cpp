/*
 * Keeps a table of Zibbi counts by colour and stage, sums it, and carries it to and from a save.
 * Writing and reading walk the table in the same order, colours outside and stages inside, so a
 * number's place in the save alone decides which cell it belongs to. The indexed accessors and the
 * sums share one range check, which panics before the table is touched.
 */
#include "Game/Zibbi/ZibbiContainer.h"

#include <cstdio>

#include "Game/PlayData/SaveReader.h"
#include "Game/Zibbi/Zibbi.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"

namespace Game {

namespace {
const char* const kZibbiContainerSource = "plugProjectTervaneU/zibbiContainer";

void zibbiContainerCheckIndex(int colour, int stage) {
    if (colour < 0 || colour >= ZibbiContainer::kColours || stage < 0 || stage >= ZibbiContainer::kStages)
        QUTException::panic(kZibbiContainerSource, __LINE__, "Z2Assert");
}
} // namespace

void ZibbiContainer::clear() {
    for (auto& colour : mCounts)
        for (std::int32_t& count : colour) count = 0;
}

int& ZibbiContainer::getCount(int colour, int stage) {
    zibbiContainerCheckIndex(colour, stage);
    return mCounts[colour][stage];
}

int ZibbiContainer::getCount(int colour, int stage) const {
    zibbiContainerCheckIndex(colour, stage);
    return mCounts[colour][stage];
}

// The kind picks the row and the happa the column. The result is a reference, so a caller can
// count a Zibbi with ++ on it.
int& ZibbiContainer::getCount(const Zibbi& zibbi) { return getCount(zibbi.mKind, zibbi.mHappa); }

int ZibbiContainer::getColorSum(int colour) const {
    // Stage 0 is always in range, so this tests the colour alone.
    zibbiContainerCheckIndex(colour, 0);
    return mCounts[colour][0] + mCounts[colour][1] + mCounts[colour][2];
}

int ZibbiContainer::getTotalSum() const {
    int sum = 0;
    for (int c = 0; c < kColours; c++) sum += getColorSum(c);
    return sum;
}

void ZibbiContainer::write(Stream& stream) const {
    stream.textPrintf("# ZibbiCounter\r\n");
    for (int c = 0; c < kColours; c++)
        for (int s = 0; s < kStages; s++) {
            stream.textWriteTab(stream.tabDepth);
            stream.writeInt(mCounts[c][s]);
            stream.textPrintf("\t# col%d happa%d\r\n", c, s);
        }
}

void ZibbiContainer::read(SaveReader& reader) {
    int negatives = 0;
    for (auto& colour : mCounts)
        for (std::int32_t& count : colour) {
            count = reader.readInt();
            // A negative number is stored as 0 and tallied, and reading goes on so that later
            // numbers keep their cells: -3 becomes 0 and adds one to the tally.
            if (count < 0) {
                count = 0;
                ++negatives;
            }
        }
    if (negatives > 0) std::printf("[PC Port] Zibbi counts in save below 0 read as 0: %d of 21\n", negatives);
}

void ZibbiContainer::dump(const char*) const {}

} // namespace Game
