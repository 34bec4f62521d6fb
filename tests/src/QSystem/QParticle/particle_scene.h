// A particle system over one archive for the tests: the archive's bytes, its
// resource manager in slot 0 and an emitter manager with one group. Made in
// a heap child (heap_child.h), on the heap that child made.
#pragma once

#include <cstdint>
#include <vector>

#include "QSystem/QParticle/QPAEmitter.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/qpc_writer.h"

namespace qpatest {

struct Scene {
    std::vector<uint8_t> archive;
    QPAResourceManager* resources = nullptr;
    QPAEmitterManager* emitters = nullptr;

    explicit Scene(std::vector<uint8_t> bytes, uint32_t particles = 64, uint32_t emitterCount = 4)
        : archive(std::move(bytes)) {
        QKRHeap* heap = QKRHeap::getCurrentHeap();
        resources = new QPAResourceManager(archive.data(), uint32_t(archive.size()), heap);
        emitters = new QPAEmitterManager(particles, emitterCount, heap, 1, 1);
        emitters->registerResourceManager(resources, 0);
    }
    QPABaseEmitter* create(uint16_t id, QPAEmitterCallBack* hooks = nullptr,
                           QPAParticleCallBack* particleHooks = nullptr) {
        return emitters->createEmitter({0.0f, 0.0f, 0.0f}, id, 0, 0, hooks, particleHooks);
    }
    // The emitter's first parent (the newest), or null.
    static QPABaseParticle* firstParticle(const QPABaseEmitter* e) {
        return e->mParticles.mFirst ? &e->mParticles.mFirst->mParticle : nullptr;
    }
    static QPABaseParticle* firstChild(const QPABaseEmitter* e) {
        return e->mChildren.mFirst ? &e->mChildren.mFirst->mParticle : nullptr;
    }
};

// Runs `body` with a root heap in a forked child.
template <class Body>
zbtest::ChildResult inHeap(Body body) {
    return heaptest::inChild([&] {
        heaptest::makeRoot(8u << 20);
        body();
    });
}

} // namespace qpatest
