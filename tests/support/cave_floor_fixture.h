// A generated floor's inputs for the generator's tests: map units read from
// the unit-list and spawn-point writers, and a floor definition whose counts
// and entries a test sets directly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Cave/CaveInfo.h"
#include "Game/Map/MapUnitInterface.h"
#include "Stream.h"
#include "tests/support/cave_text_writer.h"

namespace zbtest {

struct CaveUnitFixture {
    UnitRec unit;
    std::vector<SpawnPointRec> spots;
};

// The units of a floor, read as the room map reads them.
class CaveUnits {
public:
    explicit CaveUnits(const std::vector<CaveUnitFixture>& units) {
        std::vector<UnitRec> recs;
        for (const CaveUnitFixture& u : units) recs.push_back(u.unit);
        std::string text = writeUnitList(recs);
        RamStream list(text.data(), int(text.size()));
        list.mode = STREAM_MODE_TEXT;
        EXPECT_TRUE(Game::readUnitList(list, "units.txt", mList));
        for (int i = 0; i < mList.count && i < int(units.size()); ++i) {
            std::string spots = writeSpawnPoints(units[size_t(i)].spots);
            RamStream s(spots.data(), int(spots.size()));
            s.mode = STREAM_MODE_TEXT;
            EXPECT_TRUE(mList.units[i].mBaseGen.read(s));
        }
    }
    Game::MapUnitInterface* units() { return mList.units; }
    int count() { return mList.count; }

private:
    Game::UnitList mList;
};

inline Game::Cave::TekiInfo* addCaveEnemy(Game::Cave::FloorInfo& floor, int id, int weight, int spawnType,
                                          int dropType = 0) {
    auto* info = new Game::Cave::TekiInfo;
    info->mEnemyId = id;
    info->mWeight = weight;
    info->mSpawnType = spawnType;
    info->mDropType = uint8_t(dropType);
    floor.mTekiRoot.add(info);
    return info;
}

inline Game::Cave::GateInfo* addCaveGate(Game::Cave::FloorInfo& floor, int weight, float life = 100.0f) {
    auto* info = new Game::Cave::GateInfo;
    info->mGateKind = 0;
    info->mLife = life;
    info->mWeight = weight;
    floor.mGateRoot.add(info);
    return info;
}

inline Game::Cave::ItemInfo* addCaveItem(Game::Cave::FloorInfo& floor, int config, int weight) {
    auto* info = new Game::Cave::ItemInfo;
    info->mPelletConfig = config;
    info->mWeight = weight;
    floor.mItemRoot.add(info);
    return info;
}

inline Game::Cave::CapInfo* addCaveCap(Game::Cave::FloorInfo& floor, int id, int weight, int spawnType,
                                       int dropType = 0) {
    auto* cap = new Game::Cave::CapInfo;
    cap->mFlag = 0;
    cap->mTekiInfo = new Game::Cave::TekiInfo;
    cap->mTekiInfo->mEnemyId = id;
    cap->mTekiInfo->mWeight = weight;
    cap->mTekiInfo->mSpawnType = spawnType;
    cap->mTekiInfo->mDropType = uint8_t(dropType);
    floor.mCapRoot.add(cap);
    return cap;
}

inline SpawnPointRec spot(int kind, float x, float z, int minimum = 1, int maximum = 1, float radius = 0.0f) {
    SpawnPointRec p;
    p.kind = kind;
    p.x = x;
    p.z = z;
    p.radius = radius;
    p.minimum = minimum;
    p.maximum = maximum;
    return p;
}

// A 2 x 2 room with a door on each edge, every door 30 units from the others,
// and one spawn point of each kind the generator uses.
inline CaveUnitFixture fourDoorRoom(const std::string& name) {
    using Game::Cave::BaseGen;
    std::vector<UnitDoorRec> doors;
    for (int d = 0; d < 4; ++d) {
        std::vector<UnitDoorLinkRec> links;
        for (int o = 0; o < 4; ++o)
            if (o != d) links.push_back({300.0f, o, 1});
        doors.push_back(unitDoor(d, 0, links));
    }
    return {{name, 2, 2, 1, 0, {0, 0}, doors},
            {spot(BaseGen::kStart, -120.0f, -120.0f), spot(BaseGen::kExit, 120.0f, 120.0f),
             spot(BaseGen::kEasy, 0.0f, 100.0f, 1, 3, 40.0f), spot(BaseGen::kHard, -120.0f, 120.0f),
             spot(BaseGen::kItem, 120.0f, -120.0f), spot(BaseGen::kSpecial, 100.0f, 0.0f),
             spot(BaseGen::kPlant, -100.0f, 0.0f)}};
}

// Two such rooms, a straight corridor, an item cap and a plain cap.
inline std::vector<CaveUnitFixture> caveFloorUnits() {
    return {fourDoorRoom("room_a"),
            fourDoorRoom("room_b"),
            {{"way", 1, 1, 2, 0, {0, 0}, {unitDoor(0, 0, {{200.0f, 1, 0}}), unitDoor(2, 0, {{200.0f, 0, 0}})}}, {}},
            {{"item_cap", 1, 1, 0, 0, {0, 0}, {unitDoor(0, 0)}}, {}},
            {{"cap", 1, 1, 0, 0, {0, 0}, {unitDoor(0, 0)}}, {}}};
}

// The 1 x 1 corridors a generated floor needs besides the straight one to
// close by itself: a corner, so that a join can turn towards the door it
// heads for (with straight pieces only, two open doors side by side facing
// one way are lengthened straight on round after round), and a tee and a
// cross, to fill a free cell that three or four open doors lead into (a cap
// replaced by a straight piece takes the corridor behind it away and leaves
// such a cell).
inline std::vector<CaveUnitFixture> turningCorridors() {
    auto piece = [](const std::string& name, std::vector<int> directions) {
        std::vector<UnitDoorRec> doors;
        for (size_t d = 0; d < directions.size(); ++d) {
            std::vector<UnitDoorLinkRec> links;
            for (size_t o = 0; o < directions.size(); ++o)
                if (o != d) links.push_back({170.0f, int(o), 0});
            doors.push_back(unitDoor(directions[d], 0, links));
        }
        return CaveUnitFixture{{name, 1, 1, 2, 0, {0, 0}, doors}, {}};
    };
    return {piece("corner", {0, 1}), piece("tee", {0, 1, 3}), piece("cross", {0, 1, 2, 3})};
}

// A floor of `rooms` rooms with every kind of entry: easy, hard, door and
// plant-type enemies, an item, a gate and a falling cap enemy.
inline void stockCaveFloor(Game::Cave::FloorInfo& info, int rooms, int maxEnemies, int maxItems, int maxGates) {
    using Game::Cave::TekiInfo;
    info.mParms.mRoomCount.value = rooms;
    info.mParms.mCorridorRatio.value = 0.3f;
    info.mParms.mMaxCaps.value = 50;
    info.mParms.mMaxEnemies.value = maxEnemies;
    info.mParms.mMaxItems.value = maxItems;
    info.mParms.mMaxGates.value = maxGates;
    addCaveEnemy(info, 12, 25, TekiInfo::kSpawnEasy);
    addCaveEnemy(info, 20, 13, TekiInfo::kSpawnHard);
    addCaveEnemy(info, 30, 11, TekiInfo::kSpawnDoor);
    addCaveEnemy(info, 0, 2, TekiInfo::kSpawnPlant);
    addCaveItem(info, 0x301, 15);
    addCaveGate(info, 5, 120.7f);
    addCaveCap(info, 20, 13, TekiInfo::kSpawnEasy, 1);
}

} // namespace zbtest
