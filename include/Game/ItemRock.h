// Rocks the Zibbis break. Only the item and its type are here yet.
#pragma once

#include "Game/itemMgr.h"

namespace Game {
namespace ItemRock {

class Item : public BaseItem {
public:
    Item() : BaseItem(kTypeRock) {}
};

class Mgr : public PlainNodeItemMgr<Item, makeID32("rock")> {
public:
    Mgr() : PlainNodeItemMgr("荒廃オブジェクト") {}
};
extern Mgr* mgr;

} // namespace ItemRock
} // namespace Game
