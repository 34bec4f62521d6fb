// The picture book's creature pages: the creatures in the book's order and
// what each page shows of one.
#include "Halvick/Zukan2D.h"

#include <algorithm>
#include <cmath>

#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMember.h"
#include "ZSM/WorkItem.h"
#include "dr/ScreenCallBack.h"
#include "dr/ScreenUtil.h"
#include "sysMath.h"
#include "zukan2DLocal.h"

namespace Halvick {

// ---- creatures -------------------------------------------------------------

const int TEnemyZukan::kEnemyTypes[kEntries] = {
    2,  43,  42, 1,  45, 44, 35, 76, 31, 33,    // 0-9
    26, 67,  24, 25, 75, 95, 29, 55, 78, 9,     // 10-19
    10, 11,  12, 13, 14, 15, 65, 28, 68, 63,    // 20-29
    23, 32,  58, 41, 57, 72, 59, 62, 60, 61,    // 30-39
    93, 101, 17, 18, 27, 3,  4,  5,  6,  7,     // 40-49
    8,  84,  79, 77, 16, 54, 38, 0,  48, 47,    // 50-59
    50, 46,  81, 80, 88, 85, 87, 90, 52, 30,    // 60-69
    34, 56,  53, 40, 70, 66, 71, 99, 94, 69, 73 // 70-80
};

// The mode chosen here decides what an index means elsewhere in the class: a book position in the
// full book, a slot in listed in the compact one.
TEnemyZukan::TEnemyZukan(ZukanRecords* records_) : TZukanBase(records_, kEnemyRows, kEnemyCursorRow) {
    // noRecords does not return, so this check has to come before the first call through records.
    if (!records) noRecords(__LINE__);
    listMotion = kEnemyMotion;
    nameTags = tagTable("1300_00", "1301_00", "1310_00");
    page1Tags = tagTable("1800_00", "1801_00", "1810_00");
    page2Tags = tagTable("1700_00", "1701_00", "1710_00");
    secondPage = records->secondCaptainRescued();
    // With the debt repaid nothing is listed, and the function returns before tall or
    // firstLargeListed is worked out.
    if (records->debtRepaid()) {
        mode = ListMode::kFull;
        return;
    }
    mode = ListMode::kCompact;
    int cells = 0;
    for (int p = 0; p < kEntries; ++p) {
        if (!isItemOpen(p)) continue;
        // Taken before the push, the size is the slot this creature is about to fill: after five
        // small ones it is 5. Everything from that slot on is later treated as large, so large
        // creatures must come last in the book's order.
        if (isLarge(p) && firstLargeListed < 0) firstLargeListed = int(listed.size());
        listed.push_back(p);
        cells += isLarge(p) ? 6 : 1;
    }
    // A large creature counts as two rows of three cells. With 14 rows the limit is 39: 33 small
    // creatures and one large make exactly 39 and are not tall, one more small one makes 40 and
    // is.
    tall = cells > rows * 3 - 3;
}

// A position outside the table falls back to the first entry's type, so callers reject negative
// positions first; otherwise -1 would report on type 2.
int TEnemyZukan::typeAt(int position) {
    return position >= 0 && position < kEntries ? kEnemyTypes[position] : kEnemyTypes[0];
}

// The cases are book positions, not enemy types: position 8 holds type 31. Reordering kEnemyTypes
// means renumbering them here.
std::uint8_t TEnemyZukan::blanksOf(int position) {
    switch (position) {
    case 8:
    case 21:
    case 34:
    case 35:
    case 71:
    case 75:
    case 77:
    case 79:
    case 80: return kBlankValue;
    case 16:
    case 17:
    case 19:
    case 20:
    case 54:
    case 57: return kBlankValue | kBlankLost;
    case 22:
    case 26:
    case 28:
    case 30:
    case 31:
    case 33:
    case 44:
    case 52:
    case 53:
    case 55: return kBlankLost;
    default: break;
    }
    if ((position >= 45 && position <= 50) || (position >= 58 && position <= 68))
        return kBlankValue | kBlankLost | kBlankDefeated;
    return 0;
}

bool TEnemyZukan::isItemOpen(int position) { return position >= 0 && records->creature(typeAt(position)).met; }

bool TEnemyZukan::isEntryNew(int position) {
    if (position < 0) return false;
    const ZukanRecords::Creature c = records->creature(typeAt(position));
    return c.met && !c.viewed;
}

bool TEnemyZukan::isLargeIndex(int index) {
    // The upper bound keeps an index past the end of the list from counting as large.
    if (isCompact()) return firstLargeListed >= 0 && index >= firstLargeListed && index < listedCount();
    return isLarge(index);
}

// Large creatures take one step each (two rows); the rows of three before
// them step by three.
int TEnemyZukan::stepIndex(int index, bool down) {
    const int count = listedCount();
    const int firstLarge = isCompact() ? firstLargeListed : kFirstLarge;
    if (down) {
        // With the first large creature at 5, index 3 would step to 6 and skip it, so the step is
        // cut to 5.
        int next = index + 3;
        if (firstLarge >= 0 && index >= firstLarge)
            next = index + 1;
        else if (firstLarge > index && firstLarge < index + 3)
            next = firstLarge;
        // Wrapping to 0 also tells the ring that a short compact list has ended: it sees an index
        // no greater than the last and leaves the row empty.
        return next >= count ? 0 : next;
    }
    if (index <= 0) {
        if (firstLarge >= 0) return count - 1;
        return lastRowStart(count);
    }
    if (firstLarge >= 0 && index > firstLarge) return index - 1;
    // Going up from the first large creature lands on the start of the last small row: 5 gives 3,
    // and 6 also gives 3.
    if (firstLarge >= 0 && index == firstLarge) return std::max(index % 3 != 0 ? index / 3 * 3 : index - 3, 0);
    return std::max(index - 3, 0);
}

void TEnemyZukan::showPage1Look() {
    playSe(ZukanSe::kPage1);
    window.showIcon(0);
    window.setWindowColor(Color4(165, 0, 0, 255));
    window.setIconColors(Color4(255, 40, 40, 0), Color4(255, 200, 200, 255));
}

void TEnemyZukan::showPage2Look() {
    playSe(ZukanSe::kCreaturePage2);
    window.showIcon(1);
    window.setWindowColor(Color4(0, 195, 213, 255));
    window.setIconColors(Color4(40, 40, 255, 0), Color4(200, 200, 255, 255));
}

void TEnemyZukan::updateInfo() {
    const int position = selectedPosition();
    selectedFound = position >= 0 && isItemOpen(position);
    if (!selectedFound) {
        blankCounter(value);
        blankCounter(zibbisLost);
        blankCounter(defeated);
        return;
    }
    const int type = typeAt(position);
    const ZukanRecords::Creature c = records->creature(type);
    const int money = records->carcassMoney(type);
    checkCounter("price (%d) = %d\n", position, money);
    showCounter(value, money);
    showCounter(zibbisLost, c.zibbisLost);
    showCounter(defeated, c.defeated);
    // Blanking comes after showing because blankCounter both hides a counter and zeroes its value.
    // The limit check above still covers a price that ends up blank.
    const std::uint8_t blanks = blanksOf(position);
    if (blanks & kBlankValue) blankCounter(value);
    if (blanks & kBlankLost) blankCounter(zibbisLost);
    if (blanks & kBlankDefeated) blankCounter(defeated);
}

bool TEnemyZukan::canMoveRight() {
    const int index = selectedIndex();
    const int count = listedCount();
    if (index < 0 || count == 0) return false;
    if (!isCompact()) return index != kEntries - 1;
    // The last small creature cannot move right into the large ones: with the first large at 5 in
    // a list of 8, indices 4 and 7 refuse and 5 and 6 allow it.
    if (firstLargeListed >= 0 && index < firstLargeListed) return index != firstLargeListed - 1;
    return index != count - 1;
}

} // namespace Halvick
