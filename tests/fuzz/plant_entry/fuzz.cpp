// Fuzz target of the berry plants' outside data: the first byte chooses the
// reader (bit 2: the parameter file "plantParms.txt", else a generator
// entry), the text or binary form (bit 0) and the entry's version "0000" or
// "0001" (bit 1); the rest is read from a stream bounded by its length.
#include <cstddef>
#include <cstdint>

#include "Game/Items/ItemPlant.h"
#include "ID32.h"
#include "tests/support/fuzz_selected_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return zbfuzz::fuzzSelectedStream(data, size, [](uint8_t choice, Stream& in) {
        if (choice & 4) {
            Game::ItemPlant::PlantParms parms;
            (void)parms.readChecked(in);
            return;
        }
        static Game::ItemPlant::Mgr* const plants = new Game::ItemPlant::Mgr;
        Game::ItemPlant::GenPlantParm parm;
        plants->generatorRead(in, &parm, (choice & 2) ? makeID32("0001") : makeID32("0000"));
    });
}
