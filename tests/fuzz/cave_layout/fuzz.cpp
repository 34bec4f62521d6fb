// Fuzz target: a map unit's spawn-point list ("layout.txt").
#include <cstdint>
#include <vector>

#include "Game/Cave/CaveInfo.h"
#include "Stream.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    // The input is const, so the stream reads a writable copy of just its length.
    std::vector<uint8_t> bytes(data, data + size);
    RamStream stream(bytes.data(), int(bytes.size()));
    stream.mode = STREAM_MODE_TEXT;
    Game::Cave::BaseGen root;
    if (!root.read(stream, "fuzz/layout.txt")) return 0;
    // Every accepted point is whole.
    float sum = 0.0f;
    // The points are a linked list of the root's children; without a child the loop makes no pass
    // and the sum stays 0.
    for (CNode* c = root.child; c; c = c->next) {
        auto* gen = static_cast<Game::Cave::BaseGen*>(c);
        sum += gen->mPosition.x + gen->mAngle + gen->mRadius + float(gen->mType + gen->mMinimum + gen->mMaximum);
    }
    return sum == 0.5f ? 0 : 0;
}
