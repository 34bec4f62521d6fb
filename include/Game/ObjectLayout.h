// What the cave generator placed in one room, as the room map reads it: lists
// of placed objects by kind, each object answering the same few questions.
#pragma once

#include "CNode.h"

namespace Game {

class ObjectLayoutNode : public CNode {
public:
    ObjectLayoutNode() { name = "ObjectLayoutNode"; }

    // Kind id; -1 without entry.
    virtual int getObjectId() = 0;
    virtual int getSubType() = 0;
    virtual int getCount() = 0;
    // Radians.
    virtual float getAngle() { return 0.0f; }
    // -1 when the object does not stand in a door.
    virtual int getDoorIndex() { return -1; }
    virtual void getPositionXZ(float& x, float& z) {
        x = 0.0f;
        z = 0.0f;
    }
    virtual int getCarriedItem() { return 0; }
    virtual int getExtraFlag() { return 0; }
    // A gate's life; 0 for anything else.
    virtual float getGateLife() { return 0.0f; }
};

// Kinds: 0 enemies, 1 items, 2 gates, 3-7 fixed objects by type.
class ObjectLayoutInfo {
public:
    enum Kind : int {
        kEnemies = 0,
        kItems = 1,
        kGates = 2,
        kFixedFirst = 3,
        kHole = 3,
        kStart = 4,
        kGeyser = 5,
        kVersusStartOne = 6,
        kVersusStartTwo = 7,
        kKindCount = 8,
    };

    virtual ~ObjectLayoutInfo() {}
    virtual int getCount(int kind) = 0;
    virtual ObjectLayoutNode* getNode(int kind, int index) = 0;
};

} // namespace Game
