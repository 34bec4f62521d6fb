// Geysers: buried until Zibbis dig them out. Only the item and its type are
// here yet.
#pragma once

#include "Game/BaseItem.h"

namespace Game {
namespace ItemBigFountain {

class Item : public BaseItem {
public:
    Item() { typeID = kTypeBigFountain; }
};

} // namespace ItemBigFountain
} // namespace Game
