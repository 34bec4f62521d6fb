// Rocks the Zibbis break. Only the item and its type are here yet.
#pragma once

#include "Game/BaseItem.h"

namespace Game {
namespace ItemRock {

class Item : public BaseItem {
public:
    Item() { typeID = kTypeRock; }
};

} // namespace ItemRock
} // namespace Game
