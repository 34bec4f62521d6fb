// Fuzz target of the pellet config reader: the input is one config text (a
// count and tagged blocks), read from a stream bounded by its length, and
// every look-up of the list is tried on what was read. The harness's
// assertion sink throws, so that a text that ends early ("Reached EOF") ends
// the run for that input.
#include <cstdint>
#include <string>

#include "Game/Pellets/PelletConfig.h"
#include "Stream.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

namespace {

void lookUps(Game::PelletConfigList& list) {
    for (int i = 0; i < list.count && i < 64; ++i) {
        Game::PelletConfig* config = list.getPelletConfig(i);
        (void)list.getPelletConfigByName(config->name.c_str());
        (void)list.getPelletConfig(config->name.c_str());
        (void)list.getPelletConfigByDictionary(int(config->dictionary) - 1);
    }
    (void)list.getPelletConfigByName("");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    (void)zbfuzz::root_heap(32u << 20);
    std::string text(reinterpret_cast<const char*>(data), size);
    RamStream stream(text.empty() ? nullptr : text.data(), int(text.size()));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    Game::PelletConfigList list;
    try {
        list.read(stream);
        lookUps(list);
    } catch (const zbfuzz::Panic&) {}
    return 0;
}
