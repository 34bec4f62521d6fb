// Cave entrances on the surface, as the captain walks into them: their place,
// the cave they lead to, and their manager's list in birth order.
#pragma once

#include <cstdint>
#include <vector>

#include "Game/BaseItem.h"

namespace Game {
namespace ItemCave {

class Item : public BaseItem {
public:
    Item() { typeID = kTypeCave; }
    Vector3f getPosition() override { return position; }

    Vector3f position;
    char caveId[4] = {};
    uint32_t caveCode = 0;
};

class Mgr {
public:
    std::vector<Item*> items;
};

// The section's manager; null where the course has none.
extern Mgr* mgr;

} // namespace ItemCave
} // namespace Game
