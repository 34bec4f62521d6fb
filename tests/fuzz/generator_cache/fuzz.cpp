// Fuzz target of the generator cache read: the input is the cache's binary
// stream form for three courses, read from a stream bounded by its length;
// every course is then loaded as a section start does (its generators, their
// revival, its creatures), which moves the heap's bytes by the numbers read,
// and the cache written back. The harness's assertion sink throws, so that a
// refused stream ends the run for that input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/src/plugProjectTervaneU/generator_fixture.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (128u << 10)) return 0;
    gentest::resetGenerators();
    std::vector<uint8_t> bytes(data, data + size);
    auto* cache = new Game::GeneratorCache(3);
    Game::ItemZibbihead::Mgr sprouts;
    Game::ItemZibbihead::mgr = &sprouts;
    try {
        RamStream in(bytes.data(), int(bytes.size()));
        cache->read(in);
        for (int course = 0; course < 3; ++course) {
            cache->clearGeneratorList();
            cache->loadGenerators(course);
            cache->reserveResources();
            cache->reviveGenerators();
            cache->loadCreatures(course);
        }
        (void)cache->getTotalSprouts();
        (void)cache->countSprouts(1);
    } catch (const zbfuzz::Panic&) {}
    Game::ramMode = false;
    try {
        std::vector<uint8_t> out(64u << 10);
        RamStream back(out.data(), int(out.size()));
        cache->write(back);
    } catch (const zbfuzz::Panic&) {}
    Game::ItemZibbihead::mgr = nullptr;
    delete cache;
    gentest::resetGenerators();
    return 0;
}
