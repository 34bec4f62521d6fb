// Geysers: buried until Zibbis dig them out. Only the item and its type are
// here yet.
#pragma once

#include <vector>

#include "Game/BaseItem.h"

namespace Game {
namespace ItemBigFountain {

class Item : public BaseItem {
public:
    Item() { typeID = kTypeBigFountain; }

    // The captain's reach: only a geyser in its out state is open.
    enum State : int { kBuried = 0, kOut = 1 };
    Vector3f getPosition() override { return position; }
    bool isOpen() const { return state == kOut; }
    Vector3f position;
    int state = kBuried;
};

// The area's geysers in birth order; null where there are none.
class Mgr {
public:
    std::vector<Item*> items;
};
extern Mgr* mgr;

} // namespace ItemBigFountain
} // namespace Game
