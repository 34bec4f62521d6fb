// Plants the Zibbis pull and climb. What the Zibbis' work asks of a plant is
// here: whether any fruit slot holds a fruit. Its collision tree is the stem:
// a chain of tube parts from the root's first child up to the part tagged
// "tops", round which the croppers circle.
#pragma once

#include "Game/itemMgr.h"
#include "ID32.h"

namespace Game {
namespace ItemPlant {

class Plant : public BaseItem {
public:
    static constexpr uint32_t kTopsTag = makeID32("tops");

    Plant() : BaseItem(kTypePlant) {}
    virtual bool hasFruit() { return fruitCount > 0; }

    int fruitCount = 0;
};

class Mgr : public PlainNodeItemMgr<Plant, makeID32("plnt")> {
public:
    Mgr() : PlainNodeItemMgr("Plant") {}
};
extern Mgr* mgr;

} // namespace ItemPlant
} // namespace Game
