// Fuzz target: the light manager's reader of a stage's light file
// ("light.ini").
#include <cstdint>
#include <vector>

#include "Game/GameLightMgr.h"
#include "Stream.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    std::vector<uint8_t> bytes(data, data + size);
    RamStream stream(bytes.data(), int(bytes.size()));
    Game::GameLightMgr lights("lights");
    lights.loadSettings(stream);
    return 0;
}
