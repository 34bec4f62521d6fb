// Fuzz target of the rumble manager's two files: the input is read as the
// vibration parameter set (text and binary) and as the curve table's text
// (twice over one table, so a refused file after a good one is tried too);
// every curve the table held is then started on a channel and run for a
// while, so odd times and strengths meet the curve evaluation too. A
// refused table must be empty.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/RumbleMgr.h"
#include "Stream.h"
#include "tests/support/fuzz_param_set.h"

namespace {

void runCurves(const Game::RumbleDataMgr& table) {
    Game::rumbleOutputs() = {nullptr, nullptr};
    Game::RumbleChannel channel(0, Game::RumbleMgr::kNodesPerChannel);
    channel.curves = &table;
    for (int type = 0; type < table.count && type < 16; ++type) channel.start(type, 1.0f);
    for (int frame = 0; frame < 64; ++frame) channel.update(1.0f / 30.0f, (frame & 1) != 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::fuzzParamSet<Game::RumbleParms>(data, size);
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    Game::RumbleDataMgr table;
    for (int pass = 0; pass < 2; ++pass) {
        RamStream in(bytes.data(), int(bytes.size()));
        in.mode = STREAM_MODE_TEXT;
        in.tabDepth = 0;
        if (table.read(in))
            runCurves(table);
        else if (table.count != 0)
            __builtin_trap();
    }
    return 0;
}
