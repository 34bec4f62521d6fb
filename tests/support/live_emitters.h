// The world manager's live emitters as tests read them (id, group,
// position, scale, status), and the two managers made over an archive in
// memory, without the disc.
#pragma once

#include <cstdint>
#include <vector>

#include "ParticleMgr.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QParticle/QPAEmitter.h"

namespace zbtest::effects {

// One live emitter of the world's manager as the tests read it.
struct LiveEmitter {
    uint16_t id;
    uint8_t group;
    pc_vec3 position;
    pc_vec3 scale;
    uint32_t status;
};

inline std::vector<LiveEmitter> liveEmitters(const QPAEmitterManager* mgr) {
    std::vector<LiveEmitter> out;
    if (!mgr) return out;
    for (uint8_t g = 0; g < mgr->mGroupCount; ++g) {
        for (QSUPtrLink* l = mgr->mGroups[g].getFirstLink(); l; l = l->getNext()) {
            const auto* e = static_cast<const QPABaseEmitter*>(l->getObjectPtr());
            out.push_back({e->mResource->mUserIndex, g, e->mGlobalTranslation, e->mGlobalScale, e->mStatus});
        }
    }
    return out;
}

inline std::vector<LiveEmitter> liveEmitters() { return liveEmitters(particleMgr ? particleMgr->emitterMgr : nullptr); }

// The world's manager over an archive held by the caller, made on the
// current heap without the disc: 9 groups, 8 slots.
inline void installWorldManager(std::vector<uint8_t>& bytes, uint32_t particles = 256, uint32_t emitters = 32) {
    ParticleMgr::createInstance();
    QKRHeap* heap = QKRHeap::getCurrentHeap();
    particleMgr->resourceMgr = new QPAResourceManager(bytes.data(), uint32_t(bytes.size()), heap);
    particleMgr->emitterMgr =
        new QPAEmitterManager(particles, emitters, heap, ParticleMgr::kGroupCount, ParticleMgr::kSlotCount);
    particleMgr->emitterMgr->registerResourceManager(particleMgr->resourceMgr, ParticleMgr::kGameSlot);
}

inline void installScreenManager(std::vector<uint8_t>& bytes, uint32_t particles = 64, uint32_t emitters = 8) {
    TParticle2dMgr::createInstance();
    QKRHeap* heap = QKRHeap::getCurrentHeap();
    particle2dMgr->resourceMgr = new QPAResourceManager(bytes.data(), uint32_t(bytes.size()), heap);
    particle2dMgr->emitterMgr =
        new QPAEmitterManager(particles, emitters, heap, TParticle2dMgr::kGroupCount, TParticle2dMgr::kSlotCount);
    particle2dMgr->emitterMgr->registerResourceManager(particle2dMgr->resourceMgr, 0);
}

} // namespace zbtest::effects
