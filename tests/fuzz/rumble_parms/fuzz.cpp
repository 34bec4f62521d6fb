// Fuzz target of the rumble manager's two files: the input is read as the
// vibration parameter set (text and binary) and as the curve table; every
// curve the table held is then started on a channel and run for a while, so
// odd times and strengths meet the curve evaluation too.
#include <cstddef>
#include <cstdint>

#include "Game/RumbleMgr.h"
#include "tests/support/fuzz_param_set.h"

namespace {

void runCurves(const Game::RumbleCurveTable& table) {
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
    Game::RumbleCurveTable table;
    if (table.read(data, uint32_t(size))) runCurves(table);
    return 0;
}
