// Fuzz target of the particle archive: the input is converted and read in
// place, one emitter of every resource read is created and everything ticks
// 60 times. The heap of each run goes with it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    QKRHeap* root = zbfuzz::root_heap(48u << 20);
    QKRHeap* run = QKRExpHeap::create(24u << 20, root, false);
    QKRHeap* previous = run->becomeCurrentHeap();
    {
        // A copy of its own: the archive is converted where it lies.
        auto* archive = new (run, 32) uint8_t[size ? size : 1];
        std::memcpy(archive, data, size);
        auto* resources = new (run, 4) QPAResourceManager(archive, uint32_t(size), run);
        auto* emitters = new (run, 4) QPAEmitterManager(512, 64, run, 2, 1);
        emitters->registerResourceManager(resources, 0);
        for (uint16_t i = 0; i < resources->getResourceCount() && i < 64; ++i) {
            const QPAResource* res = resources->mResources[i];
            emitters->createEmitter({0.0f, 0.0f, 0.0f}, res->mUserIndex, uint8_t(i & 1), 0);
        }
        for (int tick = 0; tick < 60; ++tick) emitters->calcAll();
    }
    previous->becomeCurrentHeap();
    run->destroy();
    return 0;
}
