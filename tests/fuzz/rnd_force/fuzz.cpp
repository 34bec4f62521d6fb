// Fuzz harness for the randomizer's forced placements (`ZIBBI_RND_FORCE`):
// any text is applied to the synthetic catalog's unchanged and shuffled
// worlds. Whatever it names, the world keeps every treasure once, the wemsy
// stays with the final boss and the success flag is the build's own.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/modes/randomizer_world.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/randomizer_slots.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > 2048) return 0;
    static const std::vector<RndSlot> slots = zbtest::rnd::syntheticSlots();
    const std::string force(reinterpret_cast<const char*>(data), size);
    for (std::uint32_t flags : {0x814u, 0x855u}) {
        RndWorld plain, forced;
        rnd_build_world(slots, RndCatalogState::kWhole, 7, flags, RndBuild::kRandomized, nullptr, plain);
        rnd_build_world(slots, RndCatalogState::kWhole, 7, flags, RndBuild::kRandomized, force.c_str(), forced);
        if (forced.success != plain.success || forced.attempts != plain.attempts) __builtin_trap();
        if (forced.placement.size() != slots.size()) __builtin_trap();
        std::vector<std::int16_t> a = plain.placement, b = forced.placement;
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a != b) __builtin_trap();
        if (forced.placement[200] != rnd_treasure_by_name("wemsy")) __builtin_trap();
    }
    return 0;
}
