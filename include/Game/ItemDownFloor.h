// Paper bags and seesaw blocks that sink under weight. Only the item, its
// down byte and the least manager are here yet.
#pragma once

#include <cstdint>

#include "Game/itemMgr.h"

namespace Game {
namespace ItemDownFloor {

class Item : public BaseItem {
public:
    Item() : BaseItem(kTypeDownFloor) {}
    uint8_t isDown = 0; // 1 while pressed down
};

class Mgr : public PlainNodeItemMgr<Item, makeID32("dwfl")> {
public:
    Mgr() : PlainNodeItemMgr("DownFloor") {}
};
extern Mgr* mgr;

} // namespace ItemDownFloor
} // namespace Game
