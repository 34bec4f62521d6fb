/*
 * Builds the catalogue of map units and gives the nodes made from them their doors, links and
 * world positions. makeCatalogue copies a unit's data, makes its four rotations and adds one
 * MapNode for each to the layout. A node borrows its shape from the UnitRotation and owns its
 * links and its enemy, gate and item lists. setDoorClosedBy moves a node so that two doors meet,
 * and setDoorLink records the joint at both ends. A gate or enemy is listed on one side only, so
 * door queries look at both.
 */
#include "Game/Cave/MapNode.h"

#include <algorithm>

#include "Game/Cave/CaveInfo.h"
#include "Game/Cave/ObjectNode.h"
#include "Game/Cave/RandMapLayout.h"
#include "Game/Map/MapUnitInterface.h"
#include "sysMath.h"

namespace Game {
namespace Cave {

namespace {

constexpr float kQuarterTurn = -kPi / 2.0f;
constexpr float kFullTurn = 2.0f * kPi;

// One addition or subtraction of a full turn, as every world angle here.
float wrapOnce(float angle) {
    if (angle < 0.0f) return angle + kFullTurn;
    if (angle >= kFullTurn) return angle - kFullTurn;
    return angle;
}

// Compares by pointer, so a spot from another unit, even an identical one, counts as foreign, and
// so does null.
bool ownsBaseGen(UnitRotation* unit, BaseGen* gen) {
    if (!gen || !unit->getBaseGen()) return false;
    for (CNode* c = unit->getBaseGen()->child; c; c = c->next)
        if (c == gen) return true;
    return false;
}

// The offset along the edge once the door has turned: a door whose edge
// runs the other way along its axis afterwards counts from the other end.
int rotatedOffset(int direction, int newDirection, int offset, int width, int depth) {
    // Width and depth are those of the unturned unit, because the old offset was counted along its
    // edges. On a unit 3 wide, a direction 0 door at offset 0 keeps 0 when it turns to direction
    // 1, but becomes 3 - 1 - 0 = 2 when it turns to direction 2.
    const bool toHigh = newDirection == 2 || newDirection == 3;
    const bool toLow = newDirection == 0 || newDirection == 1;
    if ((direction == 0 && toHigh) || (direction == 2 && toLow)) return width - 1 - offset;
    if ((direction == 1 && toHigh) || (direction == 3 && toLow)) return depth - 1 - offset;
    return offset;
}

// A door on the edge of its direction, `offset` cells along it, counted from
// the node's cell.
DoorCell doorCell(int direction, int offset, int sizeX, int sizeY) {
    // Directions 1 and 2 give the cell just past the unit, so both pairs are equal there; 0 and 3
    // give the edge cell and then the one outside it. On a unit of size 2 by 3, offset 1 gives (2,
    // 1) twice for direction 1, and (0, 1) with (-1, 1) for direction 3. Two doors that meet thus
    // share their first pair.
    DoorCell cell;
    switch (direction) {
    case 0: cell = {offset, 0, offset, -1}; break;
    case 1: cell = {sizeX, offset, sizeX, offset}; break;
    case 2: cell = {offset, sizeY, offset, sizeY}; break;
    default: cell = {0, offset, -1, offset}; break;
    }
    return cell;
}

} // namespace

// --- units and rotations ----------------------------------------------------

UnitData::~UnitData() {
    // The rotations only borrow mAdjust, so its lists are freed here, once, and not by them.
    for (UnitRotation* r : mRotations) delete r;
    if (mAdjust) {
        for (int i = 0, n = getNumDoors(); i < n; ++i) deleteChildren(mAdjust[i]);
        delete[] mAdjust;
    }
    deleteChildren(mDoors);
}

UnitRotation::UnitRotation(UnitData* unit, int rotation)
    : mAdjust(unit->mAdjust), mUnit(unit), mRotation(rotation), mSizeX(unit->mSizeX), mSizeY(unit->mSizeY) {
    if (rotation == 1 || rotation == 3) {
        mSizeX = unit->mSizeY;
        mSizeY = unit->mSizeX;
    }
    rotateDoors();
}

UnitRotation::~UnitRotation() { deleteChildren(mDoors); }

// Starts again from the unturned doors of mUnit, so a repeated call gives the same result. The
// sizes must already be swapped for the rotation, as doorCell reads them.
void UnitRotation::rotateDoors() {
    deleteChildren(mDoors);
    mDoorArray.clear();
    mDoorCells.clear();
    for (CNode* c = mUnit->mDoors.child; c; c = c->next) {
        DoorNode* door = static_cast<DoorNode*>(c);
        const int direction = (door->mDirection + mRotation) % 4;
        const int offset = rotatedOffset(door->mDirection, direction, door->mOffset, mUnit->mSizeX, mUnit->mSizeY);
        DoorNode* turned = new DoorNode(direction, offset);
        mDoors.add(turned);
        mDoorArray.push_back(turned);
        mDoorCells.push_back(doorCell(direction, offset, mSizeX, mSizeY));
    }
    for (size_t i = 0; i < mDoorCells.size(); ++i) {
        const DoorCell& cell = mDoorCells[i];
        if (i == 0 || cell.x < mDoorMinX) mDoorMinX = cell.x;
        if (i == 0 || cell.x > mDoorMaxX) mDoorMaxX = cell.x;
        if (i == 0 || cell.y < mDoorMinY) mDoorMinY = cell.y;
        if (i == 0 || cell.y > mDoorMaxY) mDoorMaxY = cell.y;
    }
    // The reach is the unit's own cells widened by those its doors open onto. A unit 2 wide with a
    // single door in direction 3 reaches from -1 to 1 in x.
    mReachMinX = 0;
    mReachMaxX = mSizeX - 1;
    mReachMinY = 0;
    mReachMaxY = mSizeY - 1;
    for (const DoorCell& cell : mDoorCells) {
        mReachMinX = std::min({mReachMinX, cell.x, cell.outsideX});
        mReachMaxX = std::max({mReachMaxX, cell.x, cell.outsideX});
        mReachMinY = std::min({mReachMinY, cell.y, cell.outsideY});
        mReachMaxY = std::max({mReachMaxY, cell.y, cell.outsideY});
    }
}

void makeCatalogue(RandMapLayout& layout, MapUnitInterface& unit, int index) {
    UnitData* data = new UnitData;
    layout.mUnitStore.add(data);
    data->mUnitName = unit.mUnitName;
    data->mUnitIndex = index;
    data->mUnitKind = unit.mUnitKind;
    int sizeX = 0;
    int sizeZ = 0;
    unit.getCellSize(sizeX, sizeZ);
    data->mSizeX = sizeX;
    data->mSizeY = sizeZ;
    // Borrowed, not copied: the map unit has to outlive this data.
    data->mBaseGen = &unit.mBaseGen;
    const int doorCount = unit.getDoorCount();
    data->mAdjust = new CNode[size_t(doorCount > 0 ? doorCount : 0)];
    for (int m = 0; m < doorCount; ++m) {
        Door* door = unit.getDoor(m);
        data->mDoors.add(new DoorNode(door->mDirection, door->mOffset));
        for (CNode* c = door->mLinks.child; c; c = c->next) {
            DoorLink* link = static_cast<DoorLink*>(c);
            // The distance is divided by ten and cut to a whole number, so 57 becomes 5.
            data->mAdjust[m].add(
                new AdjustNode({link->mDoorId, int(link->mDistance / 10.0f), link->mEnemyFlag ? 1 : 0}));
        }
    }
    // The rotations come last because their constructor takes the mAdjust pointer and reads the
    // door list.
    for (int r = 0; r < 4; ++r) {
        data->mRotations[r] = new UnitRotation(data, r);
        layout.mCatalogue.add(new MapNode(data->mRotations[r]));
    }
}

// --- map nodes --------------------------------------------------------------

MapNode::MapNode(UnitRotation* unit) : MapNode() {
    mUnit = unit;
    mEnemyRoot = new CNode;
    mGateRoot = new CNode;
    mItemRoot = new CNode;
    mDoorLinks = new DoorLinkInfo[size_t(unit->getNumDoors())];
}

MapNode::~MapNode() {
    // mUnit is not deleted here: the rotation belongs to its UnitData.
    for (CNode* root : {mEnemyRoot, mGateRoot, mItemRoot}) {
        if (!root) continue;
        deleteChildren(*root);
        delete root;
    }
    delete[] mDoorLinks;
}

void MapNode::getCentre(float& x, float& y) {
    x = float(mX) + float(getSizeX()) / 2.0f;
    y = float(mY) + float(getSizeY()) / 2.0f;
}

bool MapNode::setDoorClosedBy(DoorNode* door, int doorX, int doorY, int myDoor) {
    DoorNode* mine = getDoorNode(myDoor);
    // On a mismatch the node stays where it was.
    if (!DoorNode::isOppositeDir(door->mDirection, mine->mDirection)) return false;
    switch (mine->mDirection) {
    case 0: setOffset(doorX - mine->mOffset, doorY); break;
    // Solves for the node's corner. With the other door at (10, 4), a width of 2 and an offset of
    // 1, the corner is (8, 3), which puts this door at (8 + 2, 3 + 1) = (10, 4).
    case 1: setOffset(doorX - getSizeX(), doorY - mine->mOffset); break;
    case 2: setOffset(doorX - mine->mOffset, doorY - getSizeY()); break;
    default: setOffset(doorX, doorY - mine->mOffset); break;
    }
    return true;
}

void MapNode::setDoorLink(int index, MapNode* other, int otherDoor) {
    // A former partner of either door is not told, so doors that are already joined need
    // detachDoors first.
    mDoorLinks[index].mNode = other;
    mDoorLinks[index].mDoorIndex = otherDoor;
    other->mDoorLinks[otherDoor].mNode = this;
    other->mDoorLinks[otherDoor].mDoorIndex = index;
}

void MapNode::detachDoors() {
    for (int i = 0, n = getNumDoors(); i < n; ++i) {
        DoorLinkInfo& link = mDoorLinks[i];
        if (link.mNode) {
            // The neighbour's end is cleared first, while this end still says which door it is.
            DoorLinkInfo& back = link.mNode->mDoorLinks[link.mDoorIndex];
            back.mNode = nullptr;
            back.mDoorIndex = -1;
        }
        link.mNode = nullptr;
        link.mDoorIndex = -1;
    }
}

void MapNode::resetDoorScores() {
    // Touches this node's ends only, whereas setDoorScore also writes the neighbour's.
    for (int i = 0, n = getNumDoors(); i < n; ++i) mDoorLinks[i].mScore = -1;
}

void MapNode::setDoorScore(int index, int score) {
    DoorLinkInfo& link = mDoorLinks[index];
    link.mScore = score;
    if (link.mNode) link.mNode->mDoorLinks[link.mDoorIndex].mScore = score;
}

namespace {

GateNode* gateInDoor(MapNode* node, int door) {
    for (CNode* c = node->mGateRoot->child; c; c = c->next)
        if (static_cast<GateNode*>(c)->mDoorIndex == door) return static_cast<GateNode*>(c);
    return nullptr;
}

bool enemyInDoor(MapNode* node, int door) {
    for (CNode* c = node->mEnemyRoot->child; c; c = c->next)
        if (static_cast<EnemyNode*>(c)->mDoorIndex == door) return true;
    return false;
}

int gateCost(GateNode* gate) {
    if (!gate) return 0;
    GateInfo* info = gate->getGateInfo();
    // A gate without info costs a fixed 1000, and no gate costs nothing.
    return info ? int(info->mLife) : 1000;
}

} // namespace

bool MapNode::hasDoorObject(int index) {
    DoorLinkInfo& link = mDoorLinks[index];
    if (gateInDoor(this, index) || enemyInDoor(this, index)) return true;
    return link.mNode && (gateInDoor(link.mNode, link.mDoorIndex) || enemyInDoor(link.mNode, link.mDoorIndex));
}

// Sums both sides of the joint: a gate of life 250 here and an enemy in the linked door give 255.
int MapNode::getDoorCost(int index) {
    DoorLinkInfo& link = mDoorLinks[index];
    int cost = gateCost(gateInDoor(this, index));
    if (link.mNode) cost += gateCost(gateInDoor(link.mNode, link.mDoorIndex));
    if (enemyInDoor(this, index)) cost += 5;
    if (link.mNode && enemyInDoor(link.mNode, link.mDoorIndex)) cost += 5;
    return cost;
}

void MapNode::calcEnemyScore() {
    mEnemyScore = 0;
    for (CNode* c = mEnemyRoot->child; c; c = c->next) {
        EnemyNode* enemy = static_cast<EnemyNode*>(c);
        // Enemies in doors have no spot and add nothing. Three single enemies on easy spots and
        // one on a hard spot score 3 * 2 + 10 = 16.
        if (!enemy->mSpot) continue;
        if (enemy->mSpot->mType == BaseGen::kEasy) mEnemyScore += 2 * enemy->mCount;
        if (enemy->mSpot->mType == BaseGen::kHard) mEnemyScore += 10 * enemy->mCount;
    }
}

// --- world positions --------------------------------------------------------

Vector3f MapNode::getBaseGenGlobalPosition(BaseGen* gen) {
    float cx = 0.0f;
    float cy = 0.0f;
    getCentre(cx, cy);
    Vector3f pos{cx * kCellSize, 0.0f, cy * kCellSize};
    // A spot that is not this unit's gets the centre of the node at height zero.
    if (!ownsBaseGen(mUnit, gen)) return pos;
    const float ox = gen->mPosition.x;
    const float oz = gen->mPosition.z;
    // The spot's offset is stored for the unturned unit and counted from its centre. Rotation 1
    // turns (30, 10) into (-10, 30), and the height is left as it is.
    switch (getRotation()) {
    case 0:
        pos.x += ox;
        pos.z += oz;
        break;
    case 1:
        pos.x += -oz;
        pos.z += ox;
        break;
    case 2:
        pos.x += -ox;
        pos.z += -oz;
        break;
    default:
        pos.x += oz;
        pos.z += -ox;
        break;
    }
    pos.y = gen->mPosition.y;
    return pos;
}

float MapNode::getBaseGenGlobalDirection(BaseGen* gen) {
    float angle = wrapOnce(float(getRotation()) * kQuarterTurn);
    // The spot's own angle is in degrees and is added after the wrap, so the sum can pass a full
    // turn: rotation 1 gives 270 degrees, and a spot at 180 makes it 450, in radians.
    if (ownsBaseGen(mUnit, gen)) angle += gen->mAngle * kPi / 180.0f;
    return angle;
}

Vector3f MapNode::getDoorGlobalPosition(int index) {
    int gx = 0;
    int gy = 0;
    getDoorOffset(index, gx, gy);
    const int direction = getDoorDirect(index);
    // These doors run along x, so their middle is half a cell along x and on the cell border in z:
    // cell (3, 5) gives 3.5 and 5 cell sizes. The other two directions swap the axes.
    if (direction == 0 || direction == 2) return {(float(gx) + 0.5f) * kCellSize, 0.0f, float(gy) * kCellSize};
    return {float(gx) * kCellSize, 0.0f, (float(gy) + 0.5f) * kCellSize};
}

float MapNode::getDoorGlobalDirection(int index) { return wrapOnce(float(getDoorDirect(index)) * kQuarterTurn); }

} // namespace Cave
} // namespace Game
