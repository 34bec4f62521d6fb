// Enemy placement on a generated floor: enemies standing in doors, special
// and hard enemies on their spots and groups of easy enemies, up to the
// floor's maximum (guaranteed counts beyond it are placed all the same).
#pragma once

#include "Game/Cave/CaveInfo.h"
#include "Vector3.h"

namespace Game {
namespace Cave {

class MapNode;
class EnemyNode;
class RandFixObjUnit;
class RandMapLayout;

class RandTekiUnit {
public:
    static constexpr int kMaxRounds = 100;
    static constexpr float kGroupSpacing = 35.0f;
    static constexpr int kBarrierEnemyId = 22;
    // Placed and target counts by type: easy, hard, door, special.
    enum TypeSlot : int { kEasy = 0, kHard = 1, kDoor = 2, kSpecial = 3, kTypeCount = 4 };

    RandTekiUnit(RandMapLayout* layout, bool versusSwitch);
    RandTekiUnit(const RandTekiUnit&) = delete;
    RandTekiUnit& operator=(const RandTekiUnit&) = delete;

    void setTekis();

    RandMapLayout* mLayout;
    RandFixObjUnit* mFixObjUnit = nullptr;
    int mTotalPlaced = 0;
    int mMax = 0;
    int mPlaced[kTypeCount] = {};
    int mTarget[kTypeCount] = {};
    bool mBarrierSwitch = false;
    TekiInfo mBarrierInfo;
    TekiInfo* mBarrierHolder = &mBarrierInfo;

private:
    void placeBarriers();
    bool placeDoorEnemy();
    bool placeSpotEnemy(int slot, int spotType, float fromStart, float fromHole, float fromGeyser);
    bool placeEasyGroup();
    int sideWeight(MapNode* node, int side);
    bool chooseDoor(int side, MapNode*& node, int& door);
    bool chooseSpot(int spotType, int side, float fromStart, float fromHole, float fromGeyser, MapNode*& node,
                    BaseGen*& spot);
    void putDoorEnemy(EnemyNode* entry, MapNode* node, int door);
    void putSpotEnemy(EnemyNode* entry, int slot, MapNode* node, BaseGen* spot);
    bool putEasyGroup(EnemyNode* entry, MapNode* node, BaseGen* spot, int size);
    void sidePass(int slot);
    void placeStartGroups();
    bool isSpotAllowed(MapNode* node, BaseGen* spot, float fromStart, float fromHole, float fromGeyser);
};

// Spawn type of each placed-and-target slot.
int tekiSpawnType(int slot);

} // namespace Cave
} // namespace Game
