// The objects the generator puts on a placed unit: enemies, items and gates
// in the map node's lists, and the fixed objects (start, exits). Each answers
// the room map's questions of Game::ObjectLayoutNode.
#pragma once

#include "Game/Cave/CaveInfo.h"
#include "Game/ObjectLayout.h"
#include "Vector3.h"

namespace Game {
namespace Cave {

class MapNode;

// Borrows its entry and spot: no destructor here frees them, so both must outlive the node.
class EnemyNode : public ObjectLayoutNode {
public:
    EnemyNode() { name = "EnemyNode"; }
    // Sets neither door, facing nor position. An enemy in a door needs mDoorIndex written
    // afterwards, and makeGlobalData has to run before the angle and position mean anything.
    EnemyNode(TekiInfo** entry, BaseGen* spot, int count) : EnemyNode() {
        mEntry = entry;
        mSpot = spot;
        mCount = count;
    }

    // Looks through both pointers on each call, so a change to the slot that mEntry points at
    // shows at once. Null at either level gives null, which the getters below turn into -1 or 0.
    TekiInfo* getTekiInfo() { return mEntry ? *mEntry : nullptr; }
    // Position and facing from the spot (the node's centre without one).
    void makeGlobalData(MapNode* node);

    int getObjectId() override { return getTekiInfo() ? getTekiInfo()->mEnemyId : -1; }
    // The drop type here, whereas items and gates answer a fixed 1 and 2 and fixed objects their
    // type, so a subtype can only be read together with the node's kind.
    int getSubType() override { return getTekiInfo() ? getTekiInfo()->mDropType : 0; }
    int getCount() override { return mCount; }
    float getAngle() override { return mFacing; }
    int getDoorIndex() override { return mDoorIndex; }
    void getPositionXZ(float& x, float& z) override {
        x = mPosition.x;
        z = mPosition.z;
    }
    // Handed on still packed: kind 3 with config index 5 reads as 3 * 256 + 5 = 773.
    int getCarriedItem() override { return getTekiInfo() ? getTekiInfo()->mTreasureCode : 0; }

    TekiInfo** mEntry = nullptr; // may hold null
    BaseGen* mSpot = nullptr;
    // -1 while the enemy stands in no door.
    int mDoorIndex = -1;
    int mCount = 0;
    float mFacing = 0.0f;
    Vector3f mPosition{0.0f, 0.0f, 0.0f};
};

// An enemy list's links read back as the enemy nodes they are.
inline EnemyNode* asEnemy(CNode* c) { return static_cast<EnemyNode*>(c); }

class ItemNode : public ObjectLayoutNode {
public:
    ItemNode() { name = "ItemNode"; }
    ItemNode(ItemInfo** entry, BaseGen* spot, int count) : ItemNode() {
        mEntry = entry;
        mSpot = spot;
        mCount = count;
    }

    ItemInfo* getItemInfo() { return mEntry ? *mEntry : nullptr; }
    void makeGlobalData(MapNode* node);

    // The packed pellet config, kind in the top byte, not a plain index; -1 without an entry.
    int getObjectId() override { return getItemInfo() ? getItemInfo()->mPelletConfig : -1; }
    int getSubType() override { return 1; }
    int getCount() override { return mCount; }
    float getAngle() override { return mFacing; }
    void getPositionXZ(float& x, float& z) override {
        x = mPosition.x;
        z = mPosition.z;
    }

    ItemInfo** mEntry = nullptr;
    BaseGen* mSpot = nullptr;
    int mCount = 0;
    float mFacing = 0.0f;
    Vector3f mPosition{0.0f, 0.0f, 0.0f};
};

class GateNode : public ObjectLayoutNode {
public:
    GateNode() { name = "GateNode"; }
    // The facing comes from the caller, since a gate has no spot to derive it from; its place is
    // given by the door index alone.
    GateNode(GateInfo** entry, int doorIndex, float facing) : GateNode() {
        mEntry = entry;
        mDoorIndex = doorIndex;
        mFacing = facing;
    }

    GateInfo* getGateInfo() { return mEntry ? *mEntry : nullptr; }

    int getObjectId() override { return getGateInfo() ? getGateInfo()->mGateKind : -1; }
    int getSubType() override { return 2; }
    int getCount() override { return 1; }
    float getAngle() override { return mFacing; }
    int getDoorIndex() override { return mDoorIndex; }
    float getGateLife() override { return getGateInfo() ? getGateInfo()->mLife : 0.0f; }

    GateInfo** mEntry = nullptr;
    float mFacing = 0.0f;
    int mDoorIndex = -1;
};

class FixObjNode : public ObjectLayoutNode {
public:
    // These values match the object layout's kinds 3 to 7, not RandFixObjUnit::Slot: the start is
    // slot 0 but type 4, the hole slot 1 but type 3. Convert between them explicitly.
    enum Type : int {
        kHole = 3,
        kStart = 4,
        kGeyser = 5,
        kVersusStart1 = 6,
        kVersusStart2 = 7,
    };

    FixObjNode() { name = "FixObjNode"; }

    int getObjectId() override { return 1; }
    int getSubType() override { return mType; }
    int getCount() override { return 1; }
    float getAngle() override { return mFacing; }
    void getPositionXZ(float& x, float& z) override {
        x = mPosition.x;
        z = mPosition.z;
    }

    // The default 0 is none of the types above, so it must be set before the node is read.
    int mType = 0;
    float mFacing = 0.0f;
    Vector3f mPosition{0.0f, 0.0f, 0.0f};
};

} // namespace Cave
} // namespace Game
