// Fuzz target of the generator file reader: the input is a generator file
// read as text from a stream bounded by its length, with the tests' payload
// kind registered; what was read is then generated on a day of the input's
// choosing and written back in the compact form. The harness's assertion sink
// throws, so that a cut file ("Reached EOF") ends the run for that input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/src/plugProjectTervaneU/generator_fixture.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (64u << 10) || size < 1) return 0;
    gentest::resetGenerators();
    std::vector<uint8_t> bytes(data + 1, data + size);
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    {
        Game::GeneratorMgr mgr;
        try {
            mgr.read(stream, "fuzz.txt");
        } catch (const zbfuzz::Panic&) {}
        gentest::setDay(data[0] % 40);
        Game::ramMode = (data[0] & 0x80) != 0;
        mgr.generate();
        Game::ramMode = true;
        std::vector<uint8_t> out(4096);
        for (Game::Generator* g = mgr.firstGen; g; g = g->nextGen) {
            RamStream compact(out.data(), int(out.size()));
            try {
                g->write(compact);
            } catch (const zbfuzz::Panic&) {}
        }
        Game::ramMode = false;
    }
    gentest::resetGenerators();
    return 0;
}
