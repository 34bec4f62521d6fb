// Fuzz target of the pellet kinds' generator entries: the first input byte
// picks the kind (number, treasure, equipment) and the stream form (binary or
// text); the rest is the entry, read from a stream bounded by its length and
// then handed to the kind's generator birth. The managers stand over small
// config lists made once. The harness's assertion sink throws, so that a
// refused entry ("NumberPellet size %d error", "Reached EOF") ends the run
// for that input.
#include <cstdint>
#include <memory>
#include <string>

#include "Game/Pellets/PelletKinds.h"
#include "Game/Pellets/PelletList.h"
#include "Stream.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_pellet_mgr.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

namespace {

Game::PelletMgr& managers() { return zbfuzz::fuzz_pellet_mgr(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 1 || size > 4096) return 0;
    (void)zbfuzz::root_heap(32u << 20);
    Game::PelletMgr& mgr = managers();
    static const uint8_t kKinds[] = {0, 3, 4};
    Game::BasePelletMgr* kind = mgr.getMgrByKind(kKinds[(data[0] & 0x7F) % 3]);
    std::string entry(reinterpret_cast<const char*>(data + 1), size - 1);
    RamStream stream(entry.empty() ? nullptr : entry.data(), int(entry.size()));
    if (data[0] & 0x80) {
        stream.mode = STREAM_MODE_TEXT;
        stream.tabDepth = 0;
    }
    std::unique_ptr<Game::GenPelletParm> parm(kind->generatorNewPelletParm());
    try {
        kind->generatorRead(stream, parm.get(), 0);
        Vector3f at(0.0f, 0.0f, 0.0f), rotation(0.0f, 0.0f, 0.0f);
        if (Game::Pellet* pellet = kind->birthFromGenerator(at, rotation, parm.get())) kind->kill(pellet);
    } catch (const zbfuzz::Panic&) {}
    return 0;
}
