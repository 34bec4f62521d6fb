// A cave's definition: its floor count and, per range of floors, the rooms to
// build, the map units and lights to use, the enemies, items, gates and
// dead-end spawns with their weights, and the floor switches. Every record is
// a tree node, so each list is the child list of a root node; parents own
// their children.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Game/NodeTree.h"
#include "Parameters.h"
#include "Vector3.h"

class Stream;

namespace Game {
namespace Cave {

// One enemy entry; the node name is the enemy kind's name.
class TekiInfo : public CNode {
public:
    // How the generator places an entry.
    enum SpawnType : int {
        kSpawnEasy = 0,
        kSpawnHard = 1,
        kSpawnDoor = 5,
        kSpawnPlant = 6,
        kSpawnSpecial = 8,
    };

    TekiInfo() { name = "TekiInfo"; }

    int mEnemyId = 0;
    // Tens and above: placed for certain; units digit: weight of the draw.
    int mWeight = 1;
    int mSpawnType = kSpawnEasy;
    // 0 placed normally, 1-9 born by one of the drop birth types.
    uint8_t mDropType = 0;
    // Pellet kind * 256 + config index of a carried treasure; 0 for none.
    uint16_t mTreasureCode = 0;
};

// One item entry; the node name is the pellet name token as read.
class ItemInfo : public CNode {
public:
    ItemInfo() { name = "ItemInfo"; }
    ~ItemInfo() override { delete[] mNameCopy; }

    char* mNameCopy = nullptr; // the node name as read

    // Config index in the low bits, the pellet manager's kind in the top byte.
    int mPelletConfig = 0;
    int mWeight = 1;
};

// One gate entry; the node name is the gate name token as read.
class GateInfo : public CNode {
public:
    GateInfo() { name = "GateInfo"; }
    ~GateInfo() override { delete[] mNameCopy; }

    char* mNameCopy = nullptr; // the node name as read

    int mGateKind = -1;
    float mLife = 0.0f;
    int mWeight = 1;
};

// One dead-end spawn: flag 0 means the cap holds an enemy.
class CapInfo : public CNode {
public:
    CapInfo() { name = "CapInfo"; }
    ~CapInfo() override;

    TekiInfo* getTekiInfo() { return mFlag == 0 ? mTekiInfo : nullptr; }

    uint8_t mFlag = 1;
    TekiInfo* mTekiInfo = nullptr; // owned
};

// One spawn point of a map unit, in the unit's local frame.
class BaseGen : public CNode {
public:
    enum Type : int {
        kEasy = 0,
        kHard = 1,
        kItem = 2,
        kExit = 4,
        kPlant = 6,
        kStart = 7,
        kSpecial = 8,
    };

    BaseGen() { name = "BaseGen"; }
    ~BaseGen() override;

    // Reads a count and appends that many spawn points as children. False
    // (nothing appended) when the text is cut short or the count is negative.
    bool read(Stream& stream, const char* file = "layout.txt");

    int mType = kEasy;
    Vector3f mPosition{0.0f, 0.0f, 0.0f};
    float mAngle = 0.0f; // degrees
    float mRadius = 0.0f;
    int mMinimum = 1;
    int mMaximum = 1;
};

class FloorInfo : public CNode {
public:
    struct Parms : public Parameters {
        Parms();

        Parm<int> mFloorStart;      // 'f000'
        Parm<int> mFloorEnd;        // 'f001', inclusive
        Parm<int> mMaxEnemies;      // 'f002'
        Parm<int> mMaxItems;        // 'f003'
        Parm<int> mMaxGates;        // 'f004'
        Parm<int> mMaxCaps;         // 'f014'
        Parm<int> mRoomCount;       // 'f005'
        Parm<float> mCorridorRatio; // 'f006'
        Parm<int> mReturnGeyser;    // 'f007'
        ParmString mUnitFile;       // 'f008'
        ParmString mLightFile;      // 'f009'
        ParmString mBackdrop;       // 'f00A'
        Parm<int> mExitUnderRock;   // 'f010'
        ParmEnum mGroundMaterial;   // 'f011'
        ParmEnum mFloorKind;        // 'f012'
        ParmEnum mInvisibleGround;  // 'f013'
        Parm<int> mVersion;         // 'f015': the cap list follows when above 0
        Parm<float> mBlackManTimer; // 'f016'
        Parm<int> mSinkingWalls;    // 'f017'
    };

    FloorInfo() { name = "floorInfo"; }
    ~FloorInfo() override;

    int maxEnemies() { return mParms.mMaxEnemies.value; }
    int maxItems() { return mParms.mMaxItems.value; }
    int maxGates() { return mParms.mMaxGates.value; }
    int maxCaps() { return mParms.mMaxCaps.value; }
    int roomCount() { return mParms.mRoomCount.value; }
    float corridorRatio() { return mParms.mCorridorRatio.value; }

    int enemyEntryCount() { return mTekiRoot.getChildCount(); }
    TekiInfo* enemyEntry(int index);
    int enemyWeightTotal();
    int itemEntryCount() { return mItemRoot.getChildCount(); }
    ItemInfo* itemEntry(int index);
    int itemWeightTotal();
    int gateEntryCount() { return mGateRoot.getChildCount(); }
    GateInfo* gateEntry(int index);
    int gateWeightTotal();
    int capEntryCount() { return mCapRoot.getChildCount(); }
    CapInfo* capEntry(int index);

    // 'f007' is 1 and the floor is -1 or the range's last floor.
    bool hasReturnGeyser(int floor);
    bool hasInvisibleFloor() { return mParms.mInvisibleGround.value == 1; }
    bool exitUnderRock() { return mParms.mExitUnderRock.value == 1; }

    Parms mParms;
    CNode mTekiRoot;
    CNode mItemRoot;
    CNode mGateRoot;
    CNode mCapRoot;
};

class CaveInfo : public CNode {
public:
    struct Parms : public Parameters {
        Parms();
        Parm<int> mFloorCount; // 'c000'
    };

    // Where the cave definitions live ("%s": the cave file).
    static constexpr const char* kFolder = "user/Dorrit/mapunits/caveinfo/%s";

    CaveInfo() { name = "caveInfo"; }
    ~CaveInfo() override;

    // Loads and reads the whole file; a missing file stops the game. A file
    // the reader refuses (cut short, a bad count) gives null after one log
    // line naming the file.
    static CaveInfo* loadFromFile(const char* path);

    // The cave block and the floors. False after one log line naming `file`
    // when the text is refused; the floors read so far stay.
    bool read(Stream& stream, const char* file = "cave definition");

    int getFloorMax() { return mParms.mFloorCount.value; }
    // The first block in file order covering the floor; null when none does.
    FloorInfo* getFloorInfo(int floor);
    // Pellet-plant entries stay in the lists with weight 0.
    void zeroPelplantWeights();

    Parms mParms;
    FloorInfo mFloorRoot;
};

} // namespace Cave
} // namespace Game
