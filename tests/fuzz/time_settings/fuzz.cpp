// Fuzz target: the day clock's reader of its settings file ("time.ini"), a
// text parameter set read from a stream bounded by its length, then a few
// frames of the clock and its gauge on whatever values it read.
#include <cstdint>
#include <vector>

#include "Game/TimeMgr.h"
#include "Stream.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    Game::TimeMgr clock;
    clock.loadSettings(stream);
    Game::TimeMgr::FrameContext context;
    context.frameTime = 1.0f / 30.0f;
    context.storyAboveGround = true;
    for (int frame = 0; frame < 4; ++frame) clock.update(context);
    volatile float gauge = clock.getSunGaugeRatio();
    (void)gauge;
    return 0;
}
