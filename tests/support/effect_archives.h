// The effect archives of the sample disc and of the tests: one resource for
// every emitter id of the list below, each a billboard in its own flat
// colour (so a screenshot tells which effect it shows), and the view of the
// world manager's live emitters that tests read.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ParticleMgr.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "tests/support/qpc_writer.h"

namespace zbtest::effects {

inline constexpr const char* kGamePath = "user/Quillory/effect/game.qpc";
inline constexpr const char* kScreenPath = "user/Quillory/effect/eff2d_game2d.qpc";

// The emitter ids the game's effects start, with the flags their resources
// carry for the world's manager (group, tint, culling) and their colour.
struct EffectId {
    uint16_t id;
    uint32_t flags;
    uint8_t r, g, b;
};

// The one list: the fights' sparks, the courses' ambient effects and the
// sprouts' glows.
inline const std::vector<EffectId>& gameIds() {
    static const std::vector<EffectId> ids = {
        {328, 0, 255, 0, 255},                                                    // the Zibbi's damage spark: magenta
        {329, 0, 255, 128, 0},                                                    // the doped attack's spark
        {621, 0, 0, 255, 255},                                                    // the captain's punch
        {626, 0, 240, 240, 255},                                                  // snow
        {91, 0, 255, 160, 200},                                                   // blossom
        {636, 0, 200, 80, 0},                                                     // autumn leaves
        {350, 0, 255, 255, 128},                                                  // the growth glow
        {351, 0, 255, 255, 160}, {352, 0, 255, 255, 192}, {485, 0, 100, 200, 60}, // the weed pull
    };
    return ids;
}

inline const std::vector<EffectId>& screenIds() {
    static const std::vector<EffectId> ids = {{0, 0, 255, 255, 255}, {1, 0, 255, 255, 0}};
    return ids;
}

// A billboard resource of rate 1 and lifetime 30, base size 1, in a flat
// colour that the texture preset 5 (register colour only) shows as it is.
inline qpc::Resource flatBillboard(const EffectId& e) {
    qpc::Block bem = qpc::emitter();
    bem.u32(0x0C, e.flags).f32(qpc::kRate, 1.0f).s16(qpc::kLifetime, 30).s16(qpc::kMaxFrame, 30);
    qpc::Resource r = qpc::resource(e.id, std::move(bem));
    r.blocks[1].u32(0x08, 2u | (5u << 15) | (1u << 18)).rgba(0x26, e.r, e.g, e.b, 255).rgba(0x2A, e.r, e.g, e.b, 255);
    return r;
}

inline std::vector<uint8_t> archive(const std::vector<EffectId>& ids) {
    std::vector<qpc::Resource> resources;
    for (const EffectId& e : ids) resources.push_back(flatBillboard(e));
    return qpc::write(resources);
}

inline std::vector<std::pair<const char*, std::vector<uint8_t>>> discFiles() {
    return {{kGamePath, archive(gameIds())}, {kScreenPath, archive(screenIds())}};
}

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
