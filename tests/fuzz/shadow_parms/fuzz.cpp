// Fuzz target: the shadow manager's parameter file
// ("/user/Brassel/Shadow/shadowParms.txt") as its text is read, cut or
// damaged: the read ends with what it gave, nothing stops.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/ShadowMgr.h"
#include "Stream.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    static Game::ShadowMgr* mgr = new Game::ShadowMgr(2);
    std::vector<uint8_t> bytes(data, data + size);
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    stream.tabDepth = 0;
    mgr->readChecked(stream);
    // Whatever was read, only the two drawers can be chosen.
    if (mgr->currentDrawer() != mgr->mCylinders[0] && mgr->currentDrawer() != mgr->mCylinders[1]) __builtin_trap();
    return 0;
}
