// Holes down to the next cave floor, as the captain walks into them: their
// place, whether they are open, and their manager's list in birth order.
#pragma once

#include <vector>

#include "Game/BaseItem.h"

namespace Game {
namespace ItemHole {

class Item : public BaseItem {
public:
    Item() { typeID = kTypeHole; }
    Vector3f getPosition() override { return position; }
    bool isOpen() const { return open != 0; }

    Vector3f position;
    uint8_t open = 1;
};

class Mgr {
public:
    std::vector<Item*> items;
};

// The section's manager; null where the floor has none.
extern Mgr* mgr;

} // namespace ItemHole
} // namespace Game
