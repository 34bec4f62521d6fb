// Fuzz target: an encyclopedia area's "setting.ini" read into a whole
// parameter tree (over pellet lists of two treasures and an item), then the
// colour blend of every period and the position look-up of every entry.
#include <cstdint>
#include <vector>

#include "Game/IllustratedBook/ZukanParms.h"
#include "Game/Pellets/PelletList.h"
#include "Stream.h"
#include "tests/support/fuzz_pellet_mgr.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    static Game::PelletList::Mgr* const lists = [] {
        auto* m = new Game::PelletList::Mgr(Game::PelletList::Mgr::Empty{});
        zbfuzz::fill_pellet_configs(m->lists[Game::PelletList::kTreasure], {"gem", "crown"});
        zbfuzz::fill_pellet_configs(m->lists[Game::PelletList::kItem], {"key"});
        Game::PelletList::mgr = m;
        return m;
    }();
    (void)lists;
    std::vector<uint8_t> bytes(data, data + size);
    RamStream stream(bytes.data(), int(bytes.size()));
    Game::IllustratedBook::Parms parms;
    parms.read(stream);
    for (int period = 0; period < 4; period++) parms.colours.update(period, 0.7f);
    float sum = 0.0f;
    for (auto& e : parms.creatures.entries) sum += e.position().parms.x.value + e.spacing() + float(e.count());
    for (int i = 0; i < parms.treasures.count; i++) sum += parms.treasures.entries[i].position().parms.z.value;
    volatile float sink = sum;
    (void)sink;
    return 0;
}
