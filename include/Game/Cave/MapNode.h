// The cave generator's view of map units. Every usable unit becomes a
// UnitData (its doors and door-to-door distances) and four UnitRotations; a
// placed unit is a MapNode, a rotation at a cell of the square grid with its
// door links, path scores and the objects put on it.
//
// Grid: one cell is 170 world units; grid x runs with world x, grid y with
// world z; a node covers [x, x + sizeX) by [y, y + sizeY). Door directions:
// 0 the edge at the smallest y, 1 the edge at x + sizeX, 2 the edge at
// y + sizeY, 3 the edge at the smallest x. Turning a unit by r steps turns it
// by r * -90 degrees about world y, which maps direction d to (d + r) mod 4.
#pragma once

#include <vector>

#include "CNode.h"
#include "Game/NodeTree.h"
#include "Vector3.h"

class QUTTexture;

namespace Game {

class MapUnitInterface;

namespace Cave {

class BaseGen;
class EnemyNode;
class GateNode;
class ItemNode;

constexpr float kCellSize = 170.0f;

class DoorNode : public CNode {
public:
    DoorNode() { name = "DoorNode"; }
    DoorNode(int direction, int offset) : DoorNode() {
        mDirection = direction;
        mOffset = offset;
    }

    static bool isOppositeDir(int a, int b) { return (a + 2) % 4 == b; }

    int mDirection = -1;
    int mOffset = -1; // cells along the edge
};

// Distance from a door to another door of its unit.
struct AdjustInfo {
    int mTargetDoor = -1;
    int mDistance = -1; // tenths of the unit file's distance, truncated
    int mEnemyFlag = -1;
};

class AdjustNode : public CNode {
public:
    AdjustNode() { name = "AdjustNode"; }
    explicit AdjustNode(const AdjustInfo& info) : AdjustNode() { *mInfo = info; }
    ~AdjustNode() override { delete mInfo; }

    AdjustInfo* mInfo = new AdjustInfo;
};

class UnitRotation;

// Owns its four rotations.
class UnitData : public CNode {
public:
    enum Kind : int {
        kCap = 0,
        kRoom = 1,
        kCorridor = 2,
    };

    UnitData() { name = "UnitData"; }
    UnitData(const UnitData&) = delete;
    UnitData& operator=(const UnitData&) = delete;
    ~UnitData() override;

    int getNumDoors() { return mDoors.getChildCount(); }

    CNode mDoors;             // DoorNode children, unrotated, in file order
    CNode* mAdjust = nullptr; // one AdjustNode root per door
    QUTTexture* mTexture = nullptr;
    BaseGen* mBaseGen = nullptr; // the unit's spawn points; may be null
    const char* mUnitName = nullptr;
    int mUnitIndex = -1;
    int mUnitKind = kCap;
    int mSizeX = -1;
    int mSizeY = -1;
    UnitRotation* mRotations[4] = {nullptr, nullptr, nullptr, nullptr};
};

// A door's cell position and the 1 x 1 cell just outside it, counted from the
// node's own cell.
struct DoorCell {
    int x = 0;
    int y = 0;
    int outsideX = 0;
    int outsideY = 0;
};

class UnitRotation {
public:
    UnitRotation(UnitData* unit, int rotation);
    UnitRotation(const UnitRotation&) = delete;
    UnitRotation& operator=(const UnitRotation&) = delete;
    ~UnitRotation();

    // Copies the unit's doors turned by the rotation.
    void rotateDoors();

    const char* getUnitName() { return mUnit->mUnitName; }
    int getUnitIndex() { return mUnit->mUnitIndex; }
    int getUnitKind() { return mUnit->mUnitKind; }
    int getSizeX() { return mSizeX; }
    int getSizeY() { return mSizeY; }
    int getRotation() { return mRotation; }
    DoorNode* getDoor(int index) { return mDoorArray[size_t(index)]; }
    BaseGen* getBaseGen() { return mUnit->mBaseGen; }
    int getNumDoors() { return int(mDoorArray.size()); }

    CNode mDoors; // DoorNode children, turned
    // The same doors by index: the placement asks for doors by index in its
    // innermost loops.
    std::vector<DoorNode*> mDoorArray;
    // Where the doors stand, by index, and the box (inclusive, from the
    // node's cell) their positions fall in: the placement's searches skip a
    // node whose doors cannot be where they look.
    std::vector<DoorCell> mDoorCells;
    int mDoorMinX = 0;
    int mDoorMaxX = -1;
    int mDoorMinY = 0;
    int mDoorMaxY = -1;
    // The box (inclusive, from the node's cell) of every cell a placement
    // test can look at for the node: its cells, its doors and the cells
    // just outside them.
    int mReachMinX = 0;
    int mReachMaxX = -1;
    int mReachMinY = 0;
    int mReachMaxY = -1;
    CNode* mAdjust; // the unit's, shared
    UnitData* mUnit;
    int mRotation;
    int mSizeX;
    int mSizeY;
};

struct DoorLinkInfo {
    class MapNode* mNode = nullptr; // null while the door is open
    int mDoorIndex = -1;
    int mScore = -1;
};

class MapNode : public CNode {
public:
    MapNode() { name = "MapNode"; }
    explicit MapNode(UnitRotation* unit);
    ~MapNode() override;

    int getNumDoors() { return mUnit ? mUnit->getNumDoors() : 0; }
    DoorNode* getDoorNode(int index) { return mUnit->getDoor(index); }
    int getDoorDirect(int index) { return getDoorNode(index)->mDirection; }
    // The door's cell position on the grid.
    void getDoorOffset(int index, int& x, int& y) {
        const DoorCell& cell = mUnit->mDoorCells[size_t(index)];
        x = mX + cell.x;
        y = mY + cell.y;
    }
    // The 1 x 1 cell just outside the door.
    void getOutsideCell(int index, int& x, int& y) {
        const DoorCell& cell = mUnit->mDoorCells[size_t(index)];
        x = mX + cell.outsideX;
        y = mY + cell.outsideY;
    }
    // False when no door of the node can stand at (x, y).
    bool mayHaveDoorAt(int x, int y) {
        return x >= mX + mUnit->mDoorMinX && x <= mX + mUnit->mDoorMaxX && y >= mY + mUnit->mDoorMinY &&
               y <= mY + mUnit->mDoorMaxY;
    }
    // False when no cell a placement test can look at for one node is one
    // it can look at for the other.
    bool mayTouch(MapNode* other) {
        return mX + mUnit->mReachMinX <= other->mX + other->mUnit->mReachMaxX &&
               other->mX + other->mUnit->mReachMinX <= mX + mUnit->mReachMaxX &&
               mY + mUnit->mReachMinY <= other->mY + other->mUnit->mReachMaxY &&
               other->mY + other->mUnit->mReachMinY <= mY + mUnit->mReachMaxY;
    }
    bool isDoorSet(int index) { return mDoorLinks[index].mNode != nullptr; }
    CNode* getAdjustList(int index) { return &mUnit->mAdjust[index]; }
    int getNodeOffsetX() { return mX; }
    int getNodeOffsetY() { return mY; }
    int getEnemyScore() { return mEnemyScore; }
    int getNodeScore() { return mNodeScore; }
    int getVersusScore() { return mVersusScore; }
    const char* getUnitName() { return mUnit->getUnitName(); }
    int getRotation() { return mUnit->getRotation(); }
    int getUnitKind() { return mUnit->getUnitKind(); }
    int getSizeX() { return mUnit->getSizeX(); }
    int getSizeY() { return mUnit->getSizeY(); }
    void getCentre(float& x, float& y);

    // Moves the node so that its door myDoor meets `door` at (doorX, doorY);
    // false (the node unmoved) unless the two doors face each other.
    bool setDoorClosedBy(DoorNode* door, int doorX, int doorY, int myDoor);
    void setDoorLink(int index, MapNode* other, int otherDoor);
    void detachDoors();
    void resetDoorScores();
    void setDoorScore(int index, int score);
    bool isDoorScoreSet(int index) { return mDoorLinks[index].mScore >= 0; }
    void setOffset(int x, int y) {
        mX = x;
        mY = y;
    }

    // A gate or an enemy stands in the door, on either side of it.
    bool hasDoorObject(int index);
    int getDoorCost(int index);
    void calcEnemyScore();

    Vector3f getBaseGenGlobalPosition(BaseGen* gen);
    float getBaseGenGlobalDirection(BaseGen* gen);
    Vector3f getDoorGlobalPosition(int index);
    float getDoorGlobalDirection(int index);

    UnitRotation* mUnit = nullptr;
    CNode* mEnemyRoot = nullptr; // EnemyNode children
    CNode* mGateRoot = nullptr;  // GateNode children
    CNode* mItemRoot = nullptr;  // ItemNode children
    DoorLinkInfo* mDoorLinks = nullptr;
    int mX = -1;
    int mY = -1;
    int mEnemyScore = 0;
    int mNodeScore = -1;
    int mVersusScore = -1;
};

// The layout's trees hold map nodes only: a child or sibling link read back
// as the node it is.
inline MapNode* asNode(CNode* c) { return static_cast<MapNode*>(c); }

// Takes a node out of its place and adds it again as its parent's last child.
inline void moveToEnd(CNode* node) {
    CNode* parent = node->parent;
    node->removeFromParent();
    parent->add(node);
}

} // namespace Cave
} // namespace Game
