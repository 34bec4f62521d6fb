// Barrels the Zibbis break open. What the work search asks of a barrel is
// here: whether it lies in water.
#pragma once

#include "Game/BaseItem.h"

namespace Game {
namespace ItemBarrel {

class Item : public BaseItem {
public:
    Item() { typeID = kTypeBarrel; }
    bool inWater() override { return inWaterFlag; }

    bool inWaterFlag = false;
};

} // namespace ItemBarrel
} // namespace Game
