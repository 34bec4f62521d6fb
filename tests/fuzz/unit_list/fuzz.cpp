// Fuzz target: the unit list reader, and the unit placement over the units a
// list it accepts describes (the first room gets a start spot).
#include <cstdint>
#include <vector>

#include "Game/Cave/CaveInfo.h"
#include "Game/Cave/RandMapLayout.h"
#include "Game/Cave/RandMapUnit.h"
#include "Game/Map/MapUnitInterface.h"
#include "Stream.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    std::vector<uint8_t> bytes(data, data + size);
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    Game::UnitList list;
    if (!Game::readUnitList(stream, "fuzz", list)) return 0;
    Game::Cave::RandMapLayout layout;
    bool started = false;
    for (int i = 0; i < list.count; ++i) {
        if (!started && list.units[i].mUnitKind == Game::MapUnitInterface::kRoom) {
            auto* start = new Game::Cave::BaseGen;
            start->mType = Game::Cave::BaseGen::kStart;
            list.units[i].mBaseGen.add(start);
            started = true;
        }
        Game::Cave::makeCatalogue(layout, list.units[i], i);
    }
    for (CNode* c = layout.mCatalogue.child; c; c = c->next) {
        auto* node = static_cast<Game::Cave::MapNode*>(c);
        const int kind = node->getUnitKind();
        if (kind >= 0 && kind < 3) layout.mKindLists[kind].add(new Game::Cave::MapNode(node->mUnit));
    }
    Game::Cave::FloorInfo floor;
    floor.mParms.mRoomCount.value = 3;
    floor.mParms.mCorridorRatio.value = 0.5f;
    floor.mParms.mMaxCaps.value = 50;
    layout.mFloorInfo = &floor;
    pc_srand(uint32_t(size));
    Game::Cave::RandMapUnit placement(&layout);
    // Units that only ever open doors grow the floor for every round, each
    // round scanning all open doors: fewer rounds keep a run short.
    placement.mMaxRounds = 12;
    placement.setMapUnit();
    int w = 0, h = 0;
    placement.getMapSize(w, h);
    return 0;
}
