// Fuzz target of the flock items' outside data: the first byte chooses the
// reader (bits 1-2: 0 the swarm's "parms.txt", 1 the swarm's generator
// entry, 2 the weed patch's entry of version "0000", 3 of "0001"), and the
// text or binary form (bit 0); the rest is read from a stream bounded by
// its length. A parameter file without a whole set stops the game by
// design, which the panic hook turns into a return.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/ItemUjamushi.h"
#include "Game/ItemWeed.h"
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
        switch ((data[0] >> 1) & 3) {
        case 0: {
            static Game::ItemUjamushi::Mgr* const swarms = new Game::ItemUjamushi::Mgr;
            swarms->readParms(in);
            break;
        }
        case 1: {
            static Game::ItemUjamushi::Mgr* const swarms = new Game::ItemUjamushi::Mgr;
            Game::ItemUjamushi::GenUjamushiParm parm;
            swarms->generatorRead(in, &parm, makeID32("0000"));
            break;
        }
        default: {
            static Game::ItemWeed::Mgr* const patches = new Game::ItemWeed::Mgr;
            Game::ItemWeed::GenWeedParm parm;
            patches->generatorRead(in, &parm, (data[0] & 2) ? makeID32("0001") : makeID32("0000"));
            break;
        }
        }
    } catch (const zbfuzz::Panic&) {}
    return 0;
}
