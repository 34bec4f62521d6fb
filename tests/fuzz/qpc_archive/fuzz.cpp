// Fuzz target of the particle archive: the input is converted and read in
// place, one emitter of every resource read is created and everything ticks
// 60 times, drawn (on the recording graphics fake) every tenth tick as the
// world's particles between ticks. The heap of each run goes with it.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QParticle/QPADraw.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "tests/support/gx_recorder.h"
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
        QPADrawRecord record;
        pc_mtx_identity(record.mCamera);
        pc_mtx_identity(record.mProjection);
        record.mCamera[2][3] = -100.0f;
        for (int tick = 0; tick < 60; ++tick) {
            emitters->calcAll();
            if (tick % 10 != 9) continue;
            // The recorder's list lives on the host's heap: the run's heap
            // goes after each input.
            PcHostHeapScope host;
            emitters->mFlatTickFraction = 0.5f;
            qpaSetWorldDraw(true);
            for (uint8_t group = 0; group < 2; ++group) emitters->draw(record, group);
            qpaSetWorldDraw(false);
            emitters->mFlatTickFraction = 0.0f;
            gxrec::clear();
        }
    }
    previous->becomeCurrentHeap();
    run->destroy();
    return 0;
}
