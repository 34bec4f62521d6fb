// Gates: walls the Zibbis break down. What the Zibbis' work asks of a gate is
// here: its hit record, its generator's kind value and, for the electric kind,
// that it is one. Both kinds' managers are the least ones yet: plain gates
// are born one by one, nothing is loaded.
#pragma once

#include "Game/itemMgr.h"

namespace Game {

class ItemGate : public BaseItem {
public:
    ItemGate() : BaseItem(kTypeGate) {}
    HitRecord* getHitRecord() override { return &hitRecord; }
    // Electric gates hurt the Zibbis that work on them.
    virtual bool isElectric() { return false; }

    HitRecord hitRecord;
    // The kind value its generator gave it; kind 1 gates take the second
    // kind of hit effect.
    int generatorKind = 0;
};

// The plain gates. It keeps the base's killAll: a day's end leaves gates
// standing.
class ItemGateMgr : public HoldingItemMgr<NodeObjectMgr<ItemGate>> {
public:
    ItemGateMgr() { mName = "Gate"; }

    void setupDependencies() override;
    uint32_t getItemID() override { return makeID32("gate"); }
    BaseItem* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) override;

    // A new gate, entered, not born yet.
    ItemGate* birth();
    int count() { return mNodeObjectMgr.root.getChildCount(); }
    // Gates by name: kind 0 for a name that begins with "gate", -1 otherwise.
    static int getGateKind(const char* name);

    NodeObjectMgr<ItemGate>& mNodeObjectMgr = mHolder;
};

extern ItemGateMgr* itemGateMgr;

class ItemDengekiGate : public ItemGate {
public:
    bool isElectric() override { return true; }

    class Mgr : public NodeItemMgr<ItemGate> {
    public:
        Mgr() { mName = "電撃ゲート"; }
        uint32_t getItemID() override { return makeID32("dgat"); }
        BaseItem* birthFromGenerator(Vector3f& position, Vector3f& rotation, GenItemParm* parm) override;
    };
    static Mgr* mgr;
};

} // namespace Game
