// Gates: walls the Zibbis break down. What the Zibbis' work asks of a gate is
// here: its hit record and, for the electric kind, that it is one.
#pragma once

#include "Game/BaseItem.h"

namespace Game {

class ItemGate : public BaseItem {
public:
    ItemGate() { typeID = kTypeGate; }
    HitRecord* getHitRecord() override { return &hitRecord; }
    // Electric gates hurt the Zibbis that work on them.
    virtual bool isElectric() { return false; }

    HitRecord hitRecord;
};

class ItemDengekiGate : public ItemGate {
public:
    bool isElectric() override { return true; }
};

} // namespace Game
