// Fuzz target: the spawn-point reader of a map unit ("layout.txt"), and the
// object and enemy placement of a one-room floor over the points it accepts
// (story or two-player).
#include <cstdint>
#include <vector>

#include "Game/Cave/RandMapMgr.h"
#include "Game/Map/MapUnitInterface.h"
#include "Stream.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    std::vector<uint8_t> bytes(data, data + size);
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    Game::MapUnitInterface unit;
    if (!unit.mBaseGen.read(stream, "fuzz")) return 0;
    static char name[] = "room";
    unit.mUnitName = new char[sizeof name];
    std::copy(name, name + sizeof name, unit.mUnitName);
    unit.mSizeX = 3;
    unit.mSizeZ = 3;
    unit.mUnitKind = Game::MapUnitInterface::kRoom;
    auto* start = new Game::Cave::BaseGen;
    start->mType = Game::Cave::BaseGen::kStart;
    unit.mBaseGen.add(start);

    Game::Cave::FloorInfo floor;
    floor.mParms.mRoomCount.value = 1;
    floor.mParms.mMaxEnemies.value = 12;
    floor.mParms.mMaxItems.value = 3;
    const int types[] = {Game::Cave::TekiInfo::kSpawnEasy, Game::Cave::TekiInfo::kSpawnHard,
                         Game::Cave::TekiInfo::kSpawnSpecial, Game::Cave::TekiInfo::kSpawnPlant};
    for (int type : types) {
        auto* teki = new Game::Cave::TekiInfo;
        teki->mSpawnType = type;
        teki->mWeight = 23;
        floor.mTekiRoot.add(teki);
    }
    auto* item = new Game::Cave::ItemInfo;
    item->mWeight = 12;
    floor.mItemRoot.add(item);

    pc_srand(uint32_t(size));
    Game::Cave::RandMapMgr mgr(false);
    mgr.loadResource(&unit, 1, &floor, size % 2 == 1, nullptr);
    // Every third input as a two-player floor, with its barriers.
    mgr.mLayout.mVersus = size % 3 == 0;
    mgr.mTekiUnit->mBarrierSwitch = mgr.mLayout.mVersus;
    mgr.generate();
    return 0;
}
