// Fuzz target of the flock items' outside data: the first byte chooses the
// reader (bits 1-2: 0 the swarm's "parms.txt", 1 the swarm's generator
// entry, 2 the weed patch's entry of version "0000", 3 of "0001"), and the
// text or binary form (bit 0); the rest is read from a stream bounded by
// its length. A parameter file without a whole set stops the game by
// design, which the assertion sink turns into the end of the run.
#include <cstddef>
#include <cstdint>

#include "Game/Items/ItemUjamushi.h"
#include "Game/Items/ItemWeed.h"
#include "ID32.h"
#include "tests/support/fuzz_selected_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return zbfuzz::fuzzSelectedStream(data, size, [](uint8_t choice, Stream& in) {
        static Game::ItemUjamushi::Mgr* const swarms = new Game::ItemUjamushi::Mgr;
        static Game::ItemWeed::Mgr* const patches = new Game::ItemWeed::Mgr;
        switch ((choice >> 1) & 3) {
        case 0: swarms->readParms(in); break;
        case 1: {
            Game::ItemUjamushi::GenUjamushiParm parm;
            swarms->generatorRead(in, &parm, makeID32("0000"));
            break;
        }
        default: {
            Game::ItemWeed::GenWeedParm parm;
            patches->generatorRead(in, &parm, (choice & 2) ? makeID32("0001") : makeID32("0000"));
            break;
        }
        }
    });
}
