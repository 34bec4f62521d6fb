// Gates: walls the Zibbis break down. What the Zibbis' work asks of a gate is
// here: its hit record, its generator's kind value and, for the electric kind,
// that it is one.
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
    // The kind value its generator gave it; kind 1 gates take the second
    // kind of hit effect.
    int generatorKind = 0;
};

class ItemDengekiGate : public ItemGate {
public:
    bool isElectric() override { return true; }
};

} // namespace Game
