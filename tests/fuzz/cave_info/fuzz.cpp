// Fuzz target: the cave definition reader, with the game's enemy info table
// and pellet lists for its look-ups. An unknown enemy or pellet name stops the
// game by design; the throwing assertion sink ends that run instead.
#include <cstdint>
#include <vector>

#include "Game/Cave/CaveInfo.h"
#include "Game/Pellets/PelletList.h"
#include "Stream.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

namespace {

void setUpLookUps() {
    static bool done = false;
    if (done) return;
    done = true;
    static Game::PelletList::Mgr pellets{Game::PelletList::Mgr::Empty{}};
    Game::PelletConfigList& items = pellets.lists[Game::PelletList::kItem];
    items.count = 2;
    items.configs.resize(2);
    items.configs[0].name = "spray";
    items.configs[1].name = "bomb";
    items.configs[1].index = 1;
    Game::PelletList::mgr = &pellets;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    setUpLookUps();
    std::vector<uint8_t> bytes(data, data + size);
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    try {
        Game::Cave::CaveInfo cave;
        if (cave.read(stream, "fuzz")) {
            cave.zeroPelplantWeights();
            // Floors beyond the parameter's range of 1 to 128 name no block either.
            const int floors = cave.getFloorMax() < 130 ? cave.getFloorMax() : 130;
            for (int f = -1; f <= floors; ++f)
                if (Game::Cave::FloorInfo* floor = cave.getFloorInfo(f)) {
                    floor->enemyWeightTotal();
                    floor->hasReturnGeyser(f);
                    for (int i = 0; i < floor->capEntryCount(); ++i) floor->capEntry(i)->getTekiInfo();
                }
        }
    } catch (const zbfuzz::Panic&) {}
    return 0;
}
