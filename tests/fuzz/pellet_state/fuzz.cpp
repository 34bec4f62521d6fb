// Fuzz target of the pellets' saved states: the input is a save's run of
// pellet states, one byte each, read by one pellet after another until the
// stream is spent, and then once more past its end (a save cut short). A
// state never stops the program nor reads past the stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/Pellets/Pellet.h"
#include "Stream.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zbfuzz::quiet_stdout();
    std::vector<std::uint8_t> bytes(data, data + size);
    RamStream in(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()));
    in.mode = STREAM_MODE_BINARY;
    int dugOut = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        Game::Pellet pellet;
        pellet.loadState(in);
        dugOut += pellet.mDugOut ? 1 : 0;
    }
    return dugOut > int(size) ? 1 : 0;
}
