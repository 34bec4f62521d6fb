// Barrels the Zibbis break open. What the work search asks of a barrel is
// here: whether it lies in water.
#pragma once

#include "Game/itemMgr.h"

namespace Game {
namespace ItemBarrel {

class Item : public BaseItem {
public:
    Item() : BaseItem(kTypeBarrel) {}
    bool inWater() override { return inWaterFlag; }

    bool inWaterFlag = false;
};

class Mgr : public PlainNodeItemMgr<Item, makeID32("barl")> {
public:
    Mgr() : PlainNodeItemMgr("Barrel") {}
};
extern Mgr* mgr;

} // namespace ItemBarrel
} // namespace Game
