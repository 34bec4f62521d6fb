// Bridges the Zibbis build piece by piece from one end. What the Zibbis' work
// asks of a bridge is here: its hit record and whether a position lies at the
// unfinished end where they work (its platform parts are tagged "kbrb").
#pragma once

#include "Game/itemMgr.h"

namespace Game {
namespace ItemBridge {

class Item : public BaseItem {
public:
    Item() : BaseItem(kTypeBridge) {}
    HitRecord* getHitRecord() override { return &hitRecord; }
    // False once the bridge is finished; otherwise whether `position` lies on
    // the working side. Until the bridge's geometry exists every position of
    // an unfinished bridge does.
    virtual bool isWorkingSide(const Vector3f& at) {
        (void)at;
        return !finished;
    }

    HitRecord hitRecord;
    bool finished = false;
};

class Mgr : public PlainNodeItemMgr<Item, makeID32("brdg")> {
public:
    Mgr() : PlainNodeItemMgr("Bridge") {}
};
extern Mgr* mgr;

} // namespace ItemBridge
} // namespace Game
