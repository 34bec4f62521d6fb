// Holes down to the next floor of a cave: what the captain's reach asks of
// them so far. A hole is open once no rock lies on it; its link names the
// item it leads through (none for a plain hole the captain may enter).
#pragma once

#include <vector>

#include "Game/itemMgr.h"

namespace Game {
namespace ItemHole {

class Item : public BaseItem {
public:
    Item() : BaseItem(kTypeHole) {}
    bool isOpen() const { return open; }
    bool open = true;
    Creature* link = nullptr;
};

// The floor's holes in birth order; null outside a cave floor.
class Mgr : public PlainNodeItemMgr<Item, makeID32("hole")> {
public:
    Mgr() : PlainNodeItemMgr("Hole") {}
    std::vector<Item*> items;
};
extern Mgr* mgr;

} // namespace ItemHole
} // namespace Game
