// The screens' particle manager: one archive in a shrunk heap, emitters at
// screen positions, and the world map's own emitter manager swapped in while
// it is open.
#include <cstring>

#include "Graphics.h"
#include "ParticleMgr.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QParticle/QPADraw.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"
#include "pc_port/host/pc_vi.h"

// Both pointers name the same manager: createInstance sets them together, and deleteInstance and
// the destructor clear them.
TParticle2dMgr* particle2dMgrInstance = nullptr;
TParticle2dMgr* particle2dMgr = nullptr;

namespace {
constexpr const char* kParticle2dMgrSource = "particle2dMgr";
} // namespace

// A second call makes no second manager; it only points particle2dMgr at the existing one again.
void TParticle2dMgr::createInstance() {
    if (!particle2dMgrInstance) particle2dMgrInstance = new TParticle2dMgr;
    particle2dMgr = particle2dMgrInstance;
}

void TParticle2dMgr::deleteInstance() {
    if (particle2dMgrInstance) delete particle2dMgrInstance;
    particle2dMgrInstance = nullptr;
    particle2dMgr = nullptr;
}

TParticle2dMgr::TParticle2dMgr() { name = "TParticle2dMgr"; }

// Also reached when the heap it was made in goes: no pointer is left behind.
TParticle2dMgr::~TParticle2dMgr() {
    // The comparisons keep the globals intact when a manager other than the current one is
    // destroyed.
    if (particle2dMgrInstance == this) particle2dMgrInstance = nullptr;
    if (particle2dMgr == this) particle2dMgr = nullptr;
}

// Has to run before createMgr, and once only: a second call panics because effectHeap is still
// set. The heap that is current at the call becomes the parent.
void TParticle2dMgr::createHeap(std::uint32_t size) {
    if (effectHeap) QUTException::panic(kParticle2dMgrSource, __LINE__, "Z2Assert");
    effectHeap = QKRSolidHeap::create(size, QKRHeap::getCurrentHeap(), true);
}

void TParticle2dMgr::createMgr(const char* path, std::uint32_t maxParticles, std::uint32_t maxEmitters) {
    if (!effectHeap) QUTException::panic(kParticle2dMgrSource, __LINE__, "effect heap not allocated !\n");
    QKRHeap* before = effectHeap->becomeCurrentHeap();
    std::uint32_t size = 0;
    void* archive = QKRDvdRipper::loadToMainRAM(path, nullptr, 0, 0, effectHeap, 1, 0, nullptr, &size);
    // The caller's heap is current again before the check below, so a missing file is reported
    // with the heap state as it was found.
    before->becomeCurrentHeap();
    if (!archive)
        QUTException::panicMissingFile(kParticle2dMgrSource, __LINE__, path, "ParticleResource (%s) not found\n", path);
    // The plain new calls below draw from the current heap, so the effect heap takes that place
    // until both managers exist.
    before = effectHeap->becomeCurrentHeap();
    resourceMgr = new QPAResourceManager(archive, size, effectHeap, path);
    emitterMgr = new QPAEmitterManager(maxParticles, maxEmitters, effectHeap, kGroupCount, kSlotCount);
    before->becomeCurrentHeap();
    emitterMgr->registerResourceManager(resourceMgr, 0);
    // Shrinking comes last: the archive and both managers must already be in the heap, as little
    // room is left afterwards.
    effectHeap->adjustSize();
}

// A screen point becomes a world point at depth zero, so (320, 240) is passed on as (320, 240, 0).
// The result is null until createMgr has run.
QPABaseEmitter* TParticle2dMgr::create(std::uint16_t id, const Vector2<float>& position, std::uint8_t group,
                                       std::uint8_t slot) {
    if (!emitterMgr) return nullptr;
    return emitterMgr->createEmitter(pc_vec3{position.x, position.y, 0.0f}, id, group, slot);
}

void TParticle2dMgr::forceKill(QPABaseEmitter* emitter) {
    if (emitter && emitterMgr) emitterMgr->deleteEmitter(emitter);
}

// Unlike forceKill, this deletes nothing: it stops emission and cuts the emitter's run to one
// frame, so particles already out can finish.
void TParticle2dMgr::fade(QPABaseEmitter* emitter) {
    if (!emitter) return;
    emitter->mStatus |= QPABaseEmitter::kStopEmission;
    emitter->mMaxFrame = 1;
}

void TParticle2dMgr::killAll() {
    if (emitterMgr) emitterMgr->deleteAllEmitters();
}

void TParticle2dMgr::killGroup(std::uint8_t group) {
    if (emitterMgr) emitterMgr->deleteGroupEmitters(group);
}

// Only the manager in emitterMgr advances. While another is swapped in, the one set aside stands
// still.
void TParticle2dMgr::update() {
    if (emitterMgr) emitterMgr->calc();
}

// The screen camera: the perspective 2D context's view and its projection.
void TParticle2dMgr::draw(std::uint8_t group) {
    if (!emitterMgr) return;
    QPADrawRecord record;
    Graphics* g = sys ? sys->currentGraphics : nullptr;
    float fov = 60.0f;
    if (g) {
        std::memcpy(record.mCamera, g->perspGraph.positionMatrix(), sizeof record.mCamera);
        fov = g->perspGraph.fieldOfView();
    } else {
        pc_mtx_identity(record.mCamera);
    }
    const pc_render_mode* mode = System::getRenderMode();
    // A missing mode or a zero height falls back to 4:3, which also avoids dividing by zero. A 640
    // by 480 mode gives 1.333.
    const float aspect = mode && mode->efb_height ? float(mode->fb_width) / float(mode->efb_height) : 4.0f / 3.0f;
    // The scales and offsets turn the projected range -1 to 1 into texture coordinates 0 to 1,
    // with y flipped: x = 1 gives 0.5 + 0.5 = 1, y = 1 gives -0.5 + 0.5 = 0.
    pc_mtx_light_perspective(record.mProjection, fov, aspect, 0.5f, -0.5f, 0.5f, 0.5f);
    emitterMgr->draw(record, group);
}

void TParticle2dMgr::setSceneResource(QPAResourceManager* resources) {
    if (!emitterMgr) return;
    // The slot is emptied first, so the new resources never share it with the last scene's.
    emitterMgr->unregisterResourceManager(kSceneSlot);
    emitterMgr->registerResourceManager(resources, kSceneSlot);
}

void TParticle2dMgr::clearSceneResource() {
    if (emitterMgr) emitterMgr->unregisterResourceManager(kSceneSlot);
}

// Builds a separate pair of managers in the caller's heap without making that heap current.
// Nothing is registered here; swapEmitterManager does that. A failed load hands back the
// OwnEffects as constructed instead of panicking.
TParticle2dMgr::OwnEffects TParticle2dMgr::loadOwnEffects(const char* path, QKRHeap* heap, std::uint32_t maxParticles,
                                                          std::uint32_t maxEmitters) {
    static constexpr std::uint8_t kOwnGroups = 8;
    static constexpr std::uint8_t kOwnSlots = 8;
    OwnEffects own;
    std::uint32_t size = 0;
    void* archive = QKRDvdRipper::loadToMainRAM(path, nullptr, 0, 0, heap, 1, 0, nullptr, &size);
    if (!archive) return own;
    own.resources = new (heap, 4) QPAResourceManager(archive, size, heap, path);
    own.emitters = new (heap, 4) QPAEmitterManager(maxParticles, maxEmitters, heap, kOwnGroups, kOwnSlots);
    return own;
}

// Only one swap can be open, since there is a single place to set a manager aside; a second swap
// panics. The manager passed in is used at once and must not be null.
void TParticle2dMgr::swapEmitterManager(QPAEmitterManager* manager, QPAResourceManager* resources) {
    if (setAsideMgr) QUTException::panic(kParticle2dMgrSource, __LINE__, "Z2Assert");
    setAsideMgr = emitterMgr;
    emitterMgr = manager;
    emitterMgr->unregisterResourceManager(0);
    // Slot 0 gets the shared archive, so effect ids of that slot mean the same under the
    // swapped-in manager.
    emitterMgr->registerResourceManager(resourceMgr, 0);
    emitterMgr->unregisterResourceManager(kSceneSlot);
    emitterMgr->registerResourceManager(resources, kSceneSlot);
}

void TParticle2dMgr::restoreEmitterManager() {
    if (emitterMgr) {
        // The outgoing manager lets go of both archives before it is dropped from emitterMgr. It
        // is not deleted here; its heap's owner sees to that.
        emitterMgr->unregisterResourceManager(kSceneSlot);
        emitterMgr->unregisterResourceManager(0);
    }
    if (!setAsideMgr) QUTException::panic(kParticle2dMgrSource, __LINE__, "Z2Assert");
    emitterMgr = setAsideMgr;
    setAsideMgr = nullptr;
}
