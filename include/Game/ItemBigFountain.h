// Geysers: buried until Zibbis dig them out. Only the item and its type are
// here yet.
#pragma once

#include <vector>

#include "Game/itemMgr.h"

namespace Game {
namespace ItemBigFountain {

class Item : public BaseItem {
public:
    Item() : BaseItem(kTypeBigFountain) {}

    // The captain's reach: only a geyser in its out state is open.
    enum State : int { kBuried = 0, kOut = 1 };
    bool isOpen() const { return state == kOut; }
    int state = kBuried;
};

// The area's geysers in birth order; null where there are none.
class Mgr : public PlainNodeItemMgr<Item, makeID32("warp")> {
public:
    Mgr() : PlainNodeItemMgr("帰還間欠泉") {}
    std::vector<Item*> items;
};
extern Mgr* mgr;

} // namespace ItemBigFountain
} // namespace Game
