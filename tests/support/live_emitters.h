// The world manager's live emitters as tests read them (id, group,
// position, scale, status), and the two managers made over an archive in
// memory, without the disc.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ParticleMgr.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "Vector3.h"
#include "efx/TSync.h"
#include "tests/support/effect_archives.h"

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

// The ids of the live emitters, in increasing order.
inline std::vector<uint16_t> liveIds() {
    std::vector<uint16_t> ids;
    for (const LiveEmitter& e : liveEmitters()) ids.push_back(e.id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

inline int liveWithId(uint16_t id) {
    int n = 0;
    for (const LiveEmitter& e : liveEmitters()) n += e.id == id;
    return n;
}

// The live emitters of the id that their effect keeps alive, and those it
// let go to end by themselves (faded).
inline int keptWithId(uint16_t id) {
    int n = 0;
    for (const LiveEmitter& e : liveEmitters()) n += e.id == id && (e.status & QPABaseEmitter::kKeepAlive) != 0;
    return n;
}
inline int fadingWithId(uint16_t id) {
    int n = 0;
    for (const LiveEmitter& e : liveEmitters())
        n += e.id == id &&
             (e.status & (QPABaseEmitter::kKeepAlive | QPABaseEmitter::kStopEmission)) == QPABaseEmitter::kStopEmission;
    return n;
}

// The frame count after which every live emitter of the id stops emitting;
// -1 when none lives or they differ.
inline int32_t maxFrameOfLive(uint16_t id) {
    int32_t found = -1;
    const QPAEmitterManager* mgr = particleMgr->emitterMgr;
    for (uint8_t g = 0; g < mgr->mGroupCount; ++g)
        for (QSUPtrLink* l = mgr->mGroups[g].getFirstLink(); l; l = l->getNext()) {
            const auto* e = static_cast<const QPABaseEmitter*>(l->getObjectPtr());
            if (e->mResource->mUserIndex != id) continue;
            if (found != -1 && found != e->mMaxFrame) return -1;
            found = e->mMaxFrame;
        }
    return found;
}

// Whether a kept effect (every member of a group) holds its emitter.
template <class Effect>
bool holdsEmitters(const Effect& effect) {
    if constexpr (requires { effect.mItems; }) {
        for (const auto& item : effect.mItems)
            if (!item.mEmitter) return false;
        return true;
    } else {
        return effect.mEmitter != nullptr;
    }
}
// Whether a kept effect (every member of a group) is hidden.
template <class Effect>
bool isHidden(const Effect& effect) {
    if constexpr (requires { effect.mItems; }) {
        for (const auto& item : effect.mItems)
            if (!(item.mFlags & efx::TSync::kHidden)) return false;
        return true;
    } else {
        return (effect.mFlags & efx::TSync::kHidden) != 0;
    }
}

// The first live emitter of the id; the id 0xFFFF when there is none.
inline LiveEmitter liveOfId(uint16_t id) {
    for (const LiveEmitter& e : liveEmitters())
        if (e.id == id) return e;
    return LiveEmitter{0xFFFF, 0, {}, {}, 0};
}

// Whether every live emitter stands at the point.
inline bool allLiveAt(const Vector3f& at) {
    for (const LiveEmitter& e : liveEmitters())
        if (e.position.x != at.x || e.position.y != at.y || e.position.z != at.z) return false;
    return true;
}

// The world's manager over the test archive (a resource for every id of the
// effect list) while a test runs: `particleMgr` points at it from the
// constructor to the destructor, and it holds no emitter at either end. It
// is made once for the process, on whatever heap is current then, and kept.
class TestWorldEffects {
public:
    TestWorldEffects() : saved_(particleMgr) {
        particleMgr = shared();
        particleMgr->killAll();
    }
    ~TestWorldEffects() {
        particleMgr->killAll();
        particleMgr = saved_;
    }
    // No emitter left, as at the start.
    void clear() { particleMgr->killAll(); }
    TestWorldEffects(const TestWorldEffects&) = delete;
    TestWorldEffects& operator=(const TestWorldEffects&) = delete;

private:
    static ParticleMgr* shared() {
        static std::vector<uint8_t> bytes = testArchive();
        static ParticleMgr* const mgr = [] {
            auto* m = new ParticleMgr;
            m->resourceMgr = new QPAResourceManager(bytes.data(), uint32_t(bytes.size()), nullptr);
            m->emitterMgr =
                new QPAEmitterManager(1024, 512, nullptr, ParticleMgr::kGroupCount, ParticleMgr::kSlotCount);
            m->emitterMgr->registerResourceManager(m->resourceMgr, ParticleMgr::kGameSlot);
            return m;
        }();
        return mgr;
    }
    ParticleMgr* saved_;
};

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
