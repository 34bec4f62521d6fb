// The world's particle manager over an archive holding a resource for every
// emitter id of the creatures' effects, in a heap child, with the Zibbi
// effect manager made and started; frames run with or without a game tick.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "FrameTiming.h"
#include "ParticleMgr.h"
#include "efx/CreatureEffectCatalogue.h"
#include "efx/TZbkEffectMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/live_emitters.h"
#include "tests/support/qpc_writer.h"

namespace creaturefx {

// Resource rates other than 1, and the ids culled out of every view.
struct RateOf {
    uint16_t id;
    float rate;
};
inline constexpr RateOf kRates[] = {{355, 2.7f}, {377, 0.5f}};
inline constexpr uint16_t kCulledId = 337;

inline std::vector<uint16_t> allIds() {
    std::vector<uint16_t> ids;
    for (const efx::CreatureEffectEntry& e : efx::creatureEffectCatalogue())
        for (int i = 0; i < e.idCount; ++i) {
            bool seen = false;
            for (uint16_t id : ids) seen = seen || id == e.ids[i];
            if (!seen) ids.push_back(e.ids[i]);
        }
    return ids;
}

inline float rateOf(uint16_t id) {
    for (const RateOf& r : kRates)
        if (r.id == id) return r.rate;
    return 1.0f;
}

inline std::vector<uint8_t> archive() {
    std::vector<zbtest::qpc::Resource> resources;
    for (uint16_t id : allIds()) {
        zbtest::qpc::Block bem = zbtest::qpc::emitter();
        const uint32_t flags = id == kCulledId ? uint32_t(ParticleMgr::kFlagCullSmall) : 0u;
        bem.u32(0x0C, flags).f32(zbtest::qpc::kRate, rateOf(id)).s16(zbtest::qpc::kLifetime, 30);
        resources.push_back(zbtest::qpc::resource(id, std::move(bem)));
    }
    return zbtest::qpc::write(resources);
}

inline QPABaseEmitter* liveEmitter(uint16_t id) {
    QPAEmitterManager* mgr = particleMgr ? particleMgr->emitterMgr : nullptr;
    if (!mgr) return nullptr;
    for (uint8_t g = 0; g < mgr->mGroupCount; ++g)
        for (QSUPtrLink* l = mgr->mGroups[g].getFirstLink(); l; l = l->getNext()) {
            auto* e = static_cast<QPABaseEmitter*>(l->getObjectPtr());
            if (e->mResource->mUserIndex == id) return e;
        }
    return nullptr;
}

inline int liveCount(uint16_t id) {
    int n = 0;
    for (const auto& e : zbtest::effects::liveEmitters()) n += e.id == id;
    return n;
}

// The particles of an emitter that start at a point.
inline int particlesAt(const QPABaseEmitter* e, const Vector3f& at) {
    int n = 0;
    for (const QPAParticleNode* p = e ? e->mParticles.mFirst : nullptr; p; p = p->mNext) {
        const pc_vec3& b = p->mParticle.mBasePosition;
        n += b.x == at.x && b.y == at.y && b.z == at.z;
    }
    return n;
}

inline int particles(const QPABaseEmitter* e) { return e ? int(e->mParticles.mCount) : 0; }

inline bool near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// One display frame of the game section: the particle manager's update,
// which runs the emitter pass only with a game tick.
inline void frame(bool tick = true) {
    frame_timing::setForTest(1.0f, tick);
    particleMgr->update();
}

// Runs the body in a heap child with the managers made; `start` starts the
// shared emitters.
template <class Body>
zbtest::ChildResult withCreatureEffects(Body body, bool start = true, const zbtest::ChildOptions& options = {}) {
    return heaptest::inChild(
        [&] {
            heaptest::makeRoot(8u << 20);
            std::vector<uint8_t> bytes = archive();
            zbtest::effects::installWorldManager(bytes, 4096, 160);
            particleMgr->createZbkEffectMgr();
            if (start) particleMgr->startZbkEffects();
            body();
            frame_timing::resetForTest();
        },
        options);
}

} // namespace creaturefx
