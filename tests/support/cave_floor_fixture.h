// A generated floor's inputs for the generator's tests: map units read from
// the unit-list and spawn-point writers, and a floor definition whose counts
// and entries a test sets directly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Cave/CaveInfo.h"
#include "Game/MapUnitInterface.h"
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

} // namespace zbtest
