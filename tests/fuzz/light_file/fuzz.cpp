// Fuzz target: the light manager's reader of a stage's light file
// ("light.ini"), then a frame of its lights and both views' placing from what
// it read. An unknown version stops the game by design: the harness's
// assertion sink ends that run instead.
#include <cstdint>
#include <vector>

#include "Game/GameLightMgr.h"
#include "Stream.h"
#include "Viewport.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    RamStream stream(bytes.data(), int(bytes.size()));
    Game::GameLightMgr lights("lights");
    try {
        lights.loadSettings(stream);
    } catch (const zbfuzz::Panic&) {
        return 0;
    }
    lights.update(1.0f / 30.0f);
    Viewport views[2];
    views[1].vpNo = 1;
    for (Viewport& v : views) lights.setViewLights(&v);
    return 0;
}
