// Fuzz target of the berry plants' outside data: the first byte chooses the
// reader (bit 2: the parameter file "plantParms.txt", else a generator
// entry), the text or binary form (bit 0) and the entry's version "0000" or
// "0001" (bit 1); the rest is read from a stream bounded by its length.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/ItemPlant.h"
#include "ID32.h"
#include "Stream.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 1 || size > 4096) return 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    bytes.push_back(0);
    try {
        RamStream in(bytes.data(), int(bytes.size() - 1));
        in.mode = (data[0] & 1) ? STREAM_MODE_TEXT : STREAM_MODE_BINARY;
        in.tabDepth = 0;
        if (data[0] & 4) {
            Game::ItemPlant::PlantParms parms;
            (void)parms.readChecked(in);
        } else {
            static Game::ItemPlant::Mgr* const plants = new Game::ItemPlant::Mgr;
            Game::ItemPlant::GenPlantParm parm;
            plants->generatorRead(in, &parm, (data[0] & 2) ? makeID32("0001") : makeID32("0000"));
        }
    } catch (const zbfuzz::Panic&) {}
    return 0;
}
