// The working set of one floor's generation: the unit catalogue (every unit
// in its four rotations), the template lists by unit kind, the floor's entry
// lists and the placed floor, which every placement unit reads and extends.
#pragma once

#include "CNode.h"
#include "Game/Cave/MapNode.h"

namespace Game {

class MapUnitInterface;

namespace Cave {

class FloorInfo;

// Versus pre-made layouts: per layout, units by name, rotation and cell.
struct EditMapEntry {
    char* mName = nullptr; // owned
    int mRotation = 0;
    int mX = 0;
    int mY = 0;
};

struct EditMapLayout {
    EditMapEntry* mEntries = nullptr; // owned
    int mEntryCount = 0;
};

class EditMapSet {
public:
    EditMapSet() = default;
    EditMapSet(const EditMapSet&) = delete;
    EditMapSet& operator=(const EditMapSet&) = delete;
    ~EditMapSet();

    float mChance = 0.0f;
    EditMapLayout* mLayouts = nullptr; // owned
    int mLayoutCount = 0;
    int mSelection = -128;
};

// Builds the catalogue entries of one unit: its UnitData, then a rotation and
// a template node for each of the four turns, appended to the catalogue.
void makeCatalogue(class RandMapLayout& layout, MapUnitInterface& unit, int index);

class RandMapLayout {
public:
    RandMapLayout() = default;
    RandMapLayout(const RandMapLayout&) = delete;
    RandMapLayout& operator=(const RandMapLayout&) = delete;
    ~RandMapLayout();

    // Room count and ratios the placement reads; a floor without definition
    // asks for two rooms and nothing else.
    FloorInfo* mFloorInfo = nullptr;
    bool mLastFloor = false;
    bool mGeyser = false;
    bool mVersus = false;
    int mModeValue = 0;
    EditMapSet* mEditMapSet = nullptr; // taken set, or null

    CNode mCatalogue;    // MapNode per unit and rotation
    CNode mKindLists[3]; // template MapNodes: caps, rooms, corridors
    CNode mEnemyRoot;    // EnemyNode per enemy entry
    CNode mPlainCapRoot; // cap enemies standing
    CNode mFallCapRoot;  // cap enemies dropping
    CNode mGateRoot;     // GateNode per gate entry
    CNode mItemRoot;     // ItemNode per item entry
    CNode mPlaced;       // the generated floor
    CNode mRevealed;     // placed nodes a captain has entered

    // Owned records the catalogue's nodes point at; nodes removed from the
    // placed list are kept here too, so nothing is freed while generating.
    CNode mUnitStore; // UnitData children
    CNode mAbandoned; // MapNodes taken off the placed list
};

} // namespace Cave
} // namespace Game
