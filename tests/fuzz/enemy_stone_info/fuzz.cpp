// Fuzz target of the stone-shell placement reader of the species managers:
// the input is read as the text file from a stream bounded by its length, and
// the entries it keeps are walked as the stone shell would. The reader must
// end every input by itself (the real assertion sink stays: a stop is a
// finding). The arrays a read allocates are freed per input (fuzz_arena.h).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/Enemies/EnemyMgrBase.h"
#include "Stream.h"
#include "tests/support/fuzz_arena.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    fuzzarena::ArenaScope arena;
    RamStream stream(bytes.empty() ? nullptr : bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    Game::EnemyStoneInfo info;
    Game::readEnemyStoneInfo(stream, info, "fuzz/enemyStoneInfo.txt");
    float sum = 0.0f;
    for (int i = 0; i < info.count; ++i) sum += info.entries[i].matrix.m[0][3] + float(info.entries[i].jointName[0]);
    (void)sum;
    return 0;
}
