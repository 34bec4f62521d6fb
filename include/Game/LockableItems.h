// The objects of the item and pellet managers that the captain can lock on
// to, as lists in each manager's own order, until the managers hand out
// their iterators. The section fills them; null outside a section.
#pragma once

#include <cstdint>
#include <vector>

#include "Game/ItemDownFloor.h"

namespace Game {

class Pellet;

struct LockableItems {
    std::vector<Pellet*> pellets;
    std::vector<Creature*> gates;
    std::vector<Creature*> electricGates;
    std::vector<Creature*> bridges;
    std::vector<Creature*> rocks;
    std::vector<Creature*> barrels;
    std::vector<Creature*> treasures;
    std::vector<ItemDownFloor::Item*> downFloors;
};
extern LockableItems* lockableItems;

} // namespace Game
