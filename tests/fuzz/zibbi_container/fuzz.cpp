// Fuzz target of the Zibbi counts as a save holds them: the input's first
// byte picks binary or text mode, the rest is the stream, bounded by its own
// length. A cut or damaged stream must end with a log line and counts that
// are never below 0; the counts read are written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Game/PlayData/SaveReader.h"
#include "Game/Zibbi/ZibbiContainer.h"
#include "Stream.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 1 || size > (1u << 16)) return 0;
    const std::uint32_t mode = (data[0] & 1) ? STREAM_MODE_TEXT : STREAM_MODE_BINARY;
    // A private copy: the stream may only see the input's own bytes.
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    RamStream in(bytes.data(), int(bytes.size()));
    in.mode = mode;
    in.tabDepth = 0;
    Game::SaveReader reader(in);
    Game::ZibbiContainer counts;
    counts.read(reader);
    for (int colour = 0; colour < Game::ZibbiContainer::kColours; ++colour)
        for (int stage = 0; stage < Game::ZibbiContainer::kStages; ++stage)
            if (counts.getCount(colour, stage) < 0) std::abort();
    std::vector<std::uint8_t> out(4096, 0);
    RamStream back(out.data(), int(out.size()));
    back.mode = mode;
    back.tabDepth = 0;
    counts.write(back);
    return 0;
}
