// Plants the Zibbis pull and climb. What the Zibbis' work asks of a plant is
// here: whether any fruit slot holds a fruit (its collision tree carries the
// tube parts and the part tagged "tops").
#pragma once

#include "Game/BaseItem.h"

namespace Game {
namespace ItemPlant {

class Plant : public BaseItem {
public:
    Plant() { typeID = kTypePlant; }
    virtual bool hasFruit() { return fruitCount > 0; }

    int fruitCount = 0;
};

} // namespace ItemPlant
} // namespace Game
