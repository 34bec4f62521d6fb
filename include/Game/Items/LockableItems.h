// Read most in src/plugProjectTervaneU/sections.
// The objects of the item and pellet managers that the captain can lock on
// to, as lists in each manager's own order. The section makes the lists with
// its stage and refills them at the start of every frame, before the
// captains look for targets; null outside a section.
#pragma once

#include <cstdint>
#include <vector>

#include "Game/Items/ItemDownFloor.h"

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

// Every pellet alive now and every item of the lockable kinds' managers
// (those that exist), each list in its manager's order; whether an object
// is lockable is asked when it is visited.
void refillLockableItems(LockableItems& items);

} // namespace Game
