// The result screens' rows, shared by the day's and a cave's results.
#include <algorithm>

#include "Game/Pellets/PelletConfig.h"
#include "Game/Pellets/PelletList.h"
#include "Game/PlayData/PlayData.h"
#include "Game/ResultRows.h"
#include "Game/ResultTexMgr.h"
#include "LoadResource.h"
#include "QSystem/QKernel/QKRHeap.h"

namespace Game {

namespace {

// Null without a pellet list manager, so the callers check the result before they read from it.
PelletConfigList* pelletList(int kind) { return PelletList::mgr ? PelletList::mgr->getConfigList(kind) : nullptr; }

// Treasures come first in the encyclopedia's numbering, then the items.
int dictionaryIndex(int listKind, int index) {
    // With 10 treasures, item 2 gets number 12, while treasure 2 keeps 2. A missing treasure list
    // counts as length 0.
    if (listKind != PelletList::kItem) return index;
    const PelletConfigList* treasures = pelletList(PelletList::kTreasure);
    return (treasures ? treasures->count : 0) + index;
}

} // namespace

// The rows may already be gone with their heap: they are not touched.
void ResultRows::reset() {
    root.firstChild = nullptr;
    textures = nullptr;
}

// Returning early leaves textures null; the row builders then still add their rows, only without
// pictures.
void ResultRows::make() {
    reset();
    if (!LoadResource::mgr) return;
    textures = new ResultTexMgr::Mgr();
    ResultTexMgr::CreateArg arg;
    arg.treasureList = pelletList(PelletList::kTreasure);
    arg.itemList = pelletList(PelletList::kItem);
    arg.heap = QKRHeap::getCurrentHeap();
    arg.region = ResultTexMgr::kByLanguage;
    textures->create(arg);
}

// Adds one row for each kind that was kept or lost and returns the number of rows added, 0 when
// the list is missing.
int ResultRows::addKinds(int listKind, const KindCounter& counts, const KindCounter* lost) {
    PelletConfigList* list = pelletList(listKind);
    if (!list) return 0;
    int rows = 0;
    // The counter and the list may differ in length; the shorter one ends the loop.
    for (int i = 0; i < counts.length() && i < list->count; ++i) {
        const int count = counts(i);
        const int lostCount = lost && i < lost->length() ? (*lost)(i) : 0;
        // A kind that was only lost still gets its row, with count 0 and total 0.
        if (count <= 0 && lostCount <= 0) continue;
        const int value = list->getPelletConfig(i)->money;
        QUTTexture* picture = nullptr;
        if (textures)
            picture = listKind == PelletList::kItem ? textures->getItemTexture(i) : textures->getTreasureTexture(i);
        auto* row = new Result::TNode();
        // Three of a kind worth 50 give a total of 150. The loss has to fit one byte, so 300 lost
        // are stored as 255.
        row->setWithMark(Result::makeNameTag(dictionaryIndex(listKind, i)), picture, count, count * value, value,
                         std::uint8_t(std::min(lostCount, 255)));
        root.add(row);
        ++rows;
    }
    return rows;
}

// Sums all carcasses into a single row. Without a list they are still counted, but add nothing to
// the total.
int ResultRows::addRemains(const KindCounter& carcasses, bool lost) {
    const PelletConfigList* list = pelletList(PelletList::kCarcass);
    int count = 0, total = 0;
    for (int i = 0; i < carcasses.length(); ++i) {
        count += carcasses(i);
        if (list && i < list->count) total += carcasses(i) * list->configs[size_t(i)].money;
    }
    if (count <= 0) return 0;
    auto* row = new Result::TNode();
    // The row mixes kinds of different worth, so it carries -1 as its unit value. The mark is a
    // plain 0 or 1 here, not a number of losses.
    row->setWithMark(0, textures ? textures->getRemainsTexture() : nullptr, count, total, -1, lost ? 1 : 0);
    root.add(row);
    return 1;
}

// Copies the rows in list order. The cast holds only while each child of the root is a
// Result::TNode, as both adders make them.
std::vector<wn::Screen::CaveResultRow> screenRows(const DNode& root) {
    std::vector<wn::Screen::CaveResultRow> rows;
    for (const DNode* node = root.firstChild; node; node = node->next) {
        const auto& entry = static_cast<const Result::TNode&>(*node);
        wn::Screen::CaveResultRow row;
        row.nameTag = entry.nameTag;
        row.texture = entry.texture;
        row.kept = entry.count;
        row.lost = entry.mark;
        row.value = entry.total;
        row.unit = entry.value;
        rows.push_back(row);
    }
    return rows;
}

// Swapping with an empty temporary frees the storage too; clear() would keep the capacity.
void releaseScreenRows(std::vector<wn::Screen::CaveResultRow>& rows) {
    std::vector<wn::Screen::CaveResultRow>().swap(rows);
}

} // namespace Game
