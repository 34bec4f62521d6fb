// Cave entrances on the surface: what the captain's reach asks of them so
// far. Each carries its cave's id; its link names the item it leads through
// (none for an entrance the captain may take).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/itemMgr.h"

namespace Game {
namespace ItemCave {

class Item : public BaseItem {
public:
    Item() : BaseItem(kTypeCave) {}
    char caveId[4] = {};
    uint32_t caveCode = 0;
    // The cave definition file the story section loads for this cave.
    std::string fileName;
    Creature* link = nullptr;
};

// The area's entrances in birth order; null where there are none.
class Mgr : public PlainNodeItemMgr<Item, makeID32("cave")> {
public:
    Mgr() : PlainNodeItemMgr("Cave") {}
    std::vector<Item*> items;
};
extern Mgr* mgr;

} // namespace ItemCave
} // namespace Game
