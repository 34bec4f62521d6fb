// The world's particle manager: its effect heap and archive, the emitters'
// groups, light tint and viewport culling, the model effects and the Zibbi
// effect manager's life.
#include "ParticleMgr.h"

#include <algorithm>
#include <cstring>

#include "Camera.h"
#include "Graphics.h"
#include "Light.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "QSystem/QParticle/QPADraw.h"
#include "QSystem/QUtility/QUTException.h"
#include "Viewport.h"
#include "efx/TZbkEffectMgr.h"

ParticleMgr* particleMgr = nullptr;

namespace {

constexpr const char* kParticleMgrSource = "particleMgr";
constexpr const char* kMainLightName = "メインライト";
constexpr const char* kDummyTextureName = "IZ2_dummy";

pc_vec3 toVec(const Vector3f& v) { return pc_vec3{v.x, v.y, v.z}; }

// The sphere radius a resource's flags ask to be culled with; 0: never.
float cullRadius(std::uint32_t flags) {
    const bool large = (flags & ParticleMgr::kFlagCullLarge) != 0;
    const bool small = (flags & ParticleMgr::kFlagCullSmall) != 0;
    // Both flags together mean a third, larger size, so this case has to be tested before the
    // single flags.
    if (large && small) return 100.0f;
    if (large) return 30.0f;
    if (small) return 10.0f;
    return 0.0f;
}

// Walks the top level of the light list and takes the first light of that name, skipping unnamed
// nodes. Null means no main light, and the tint then comes from the ambient colour alone.
const LightObj* findMainLight(const LightMgr& lights) {
    for (const CNode* n = lights.lightList.child; n; n = n->next)
        if (n->name && std::strcmp(n->name, kMainLightName) == 0) return static_cast<const LightObj*>(n);
    return nullptr;
}

// The sum is doubled and clamped as an int before it is narrowed, so it cannot wrap: 40 and 30
// give 140, while 100 and 60 give 320, stored as 255.
std::uint8_t tintChannel(int mainLight, int ambient) { return std::uint8_t(std::min(255, 2 * (mainLight + ambient))); }

} // namespace

void ParticleMgr::createInstance() {
    if (!particleMgr) particleMgr = new ParticleMgr;
}

void ParticleMgr::deleteInstance() {
    delete particleMgr;
    particleMgr = nullptr;
}

ParticleMgr::ParticleMgr() { name = "ParticleMgr"; }

// The emitter and resource managers live in the effect heap, which the
// section's heap destroys.
ParticleMgr::~ParticleMgr() {
    // The pointers are only dropped, not deleted, because the objects go with their heap.
    lightSource = nullptr;
    effectHeap = nullptr;
}

// Comes before createMgr and setCurrentHeap, which both need effectHeap. A second call panics.
void ParticleMgr::createHeap(std::uint32_t size) {
    if (effectHeap) QUTException::panic(kParticleMgrSource, __LINE__, "Z2Assert");
    effectHeap = QKRSolidHeap::create(size, QKRHeap::getCurrentHeap(), true);
}

// The archive is used in place: loaded whole into the effect heap, its size
// handed on so that no read of the resources runs past what was loaded.
static void* loadArchive(const char* path, QKRSolidHeap* heap, std::uint32_t* size) {
    // The previous heap is put back even when the load fails, so createMgr can test the result
    // without any heap state to undo.
    QKRHeap* before = heap->becomeCurrentHeap();
    void* data = QKRDvdRipper::loadToMainRAM(path, nullptr, 0, 0, heap, 1, 0, nullptr, size);
    before->becomeCurrentHeap();
    return data;
}

// Loads the archive, builds the resource manager on it and then the emitter manager, all in the
// effect heap. Until this has run, create returns null and resourceFlags gives 0.
void ParticleMgr::createMgr(const char* path, std::uint32_t maxParticles, std::uint32_t maxEmitters) {
    if (!effectHeap) QUTException::panic(kParticleMgrSource, __LINE__, "effect heap not allocated !\n");
    std::uint32_t size = 0;
    void* archive = loadArchive(path, effectHeap, &size);
    if (!archive)
        QUTException::panicMissingFile(kParticleMgrSource, __LINE__, path, "ParticleResource (%s) not found\n", path);
    QKRHeap* before = effectHeap->becomeCurrentHeap();
    resourceMgr = new QPAResourceManager(archive, size, effectHeap, path);
    emitterMgr = new QPAEmitterManager(maxParticles, maxEmitters, effectHeap, kGroupCount, kSlotCount);
    before->becomeCurrentHeap();
    emitterMgr->registerResourceManager(resourceMgr, kGameSlot);
}

// Pairs with resetCurrentHeap. There is room for one saved heap, so the calls must not be nested:
// a second one would save the effect heap itself.
void ParticleMgr::setCurrentHeap() { savedHeap = effectHeap->becomeCurrentHeap(); }

void ParticleMgr::resetCurrentHeap() {
    if (savedHeap) savedHeap->becomeCurrentHeap();
}

// The flags are the user value stored with the resource. Without a resource manager they read as
// 0, which means no culling and group 2.
std::uint32_t ParticleMgr::resourceFlags(std::uint16_t id) const {
    return resourceMgr ? resourceMgr->getResourceUserValue(std::int16_t(id)) : 0;
}

// Picks the draw group from the resource's flags, then tints the new emitter. The position is
// dereferenced unchecked and must not be null once the manager exists.
QPABaseEmitter* ParticleMgr::create(std::uint16_t id, const Vector3f* position, std::uint8_t slot) {
    if (!emitterMgr) return nullptr;
    const std::uint32_t flags = resourceFlags(id);
    std::uint8_t group = (flags & kFlagGroup1) ? 1 : 2;
    // Group 0 wins over group 1, and such effects are refused while more than one viewport is
    // visible. With both flags set, one view gives group 0 and two views give null.
    if (flags & kFlagGroup0) {
        if (activeViewCount > 1) return nullptr;
        group = 0;
    }
    QPABaseEmitter* emitter = emitterMgr->createEmitter(toVec(*position), id, group, slot);
    return applyLightColor(emitter);
}

// For callers that choose the group themselves: neither the group flags nor the number of views is
// looked at, but the tint still applies.
QPABaseEmitter* ParticleMgr::createInGroup(std::uint16_t id, const Vector3f* position, std::uint8_t group,
                                           std::uint8_t slot) {
    if (!emitterMgr) return nullptr;
    return applyLightColor(emitterMgr->createEmitter(toVec(*position), id, group, slot));
}

// Hands back the emitter it was given, null included, so the create methods can return its result
// directly. Without a light source or the tint flag the colours stay as they were.
QPABaseEmitter* ParticleMgr::applyLightColor(QPABaseEmitter* emitter) {
    if (!emitter || !lightSource) return emitter;
    if (!(emitter->mResource->mEmitter->userValue() & kFlagLightTint)) return emitter;
    const LightObj* main = findMainLight(*lightSource);
    const std::uint8_t* ambient = lightSource->ambient.color;
    // With a main light of 60 and an ambient of 20 a channel becomes 160; with no main light it
    // becomes 40.
    const auto channel = [&](int c) { return tintChannel(main ? main->color[c] : 0, ambient[c]); };
    const QPAColor tint{channel(0), channel(1), channel(2), 0};
    // Red, green and blue are copied one by one so that the alpha of both colours is kept; the 0
    // in the tint is never used.
    for (QPAColor* target : {&emitter->mGlobalPrimary, &emitter->mGlobalEnv}) {
        target->r = tint.r;
        target->g = tint.g;
        target->b = tint.b;
    }
    return emitter;
}

void ParticleMgr::forceKill(QPABaseEmitter* emitter) {
    if (emitter && emitterMgr) emitterMgr->deleteEmitter(emitter);
}

// Lets the emitter run out rather than deleting it: one frame of life and no more emission. The
// keep-alive bit is cleared as well, since it would hold the finished emitter.
void ParticleMgr::fade(QPABaseEmitter* emitter) {
    if (!emitter) return;
    emitter->mMaxFrame = 1;
    emitter->mStatus = (emitter->mStatus & ~QPABaseEmitter::kKeepAlive) | QPABaseEmitter::kStopEmission;
}

void ParticleMgr::killAll() {
    if (emitterMgr) emitterMgr->deleteAllEmitters();
}

// The resources are registered, not taken over: clearCutsceneResource has to run before they are
// destroyed.
void ParticleMgr::setCutsceneResource(QPAResourceManager* resources) {
    if (emitterMgr) emitterMgr->registerResourceManager(resources, kCutsceneSlot);
}

void ParticleMgr::clearCutsceneResource() {
    if (emitterMgr) emitterMgr->unregisterResourceManager(kCutsceneSlot);
}

const QUTImageHeader* ParticleMgr::setDummyTexture(const QUTImageHeader* image) {
    return resourceMgr ? resourceMgr->swapTexture(image, kDummyTextureName) : nullptr;
}

// Keeps borrowed pointers to the viewports for the culling tests and counts the visible ones for
// create. Call it again whenever the viewports or their visibility change.
void ParticleMgr::setViewports(Graphics& g) {
    if (g.viewportCount > kMaxViewports) QUTException::panic(kParticleMgrSource, __LINE__, "Z2Assert");
    viewCount = g.viewportCount;
    activeViewCount = 0;
    // Entries past the count are nulled, so no viewport of an earlier, larger split stays behind.
    for (int i = 0; i < kMaxViewports; ++i) viewports[i] = i < viewCount ? g.getViewport(i) : nullptr;
    for (int i = 0; i < viewCount; ++i)
        if (viewports[i] && viewports[i]->isVisible()) ++activeViewCount;
}

// No viewport set, or none that sees the sphere: culled.
bool ParticleMgr::sphereCulled(const Vector3f& position, float radius) const {
    for (int i = 0; i < viewCount; ++i) {
        Viewport* vp = viewports[i];
        // One viewport that sees the sphere is enough to keep it. A hidden viewport or one without
        // a camera sees nothing.
        if (vp && vp->isVisible() && vp->camera && vp->camera->isVisible(position, radius)) return false;
    }
    return true;
}

bool ParticleMgr::isCullable(std::uint16_t id) const { return cullRadius(resourceFlags(id)) != 0.0f; }

// Answers before an emitter exists, from the id alone; cullEmitter does the same for a live one. A
// resource without cull flags is never culled, wherever it is.
bool ParticleMgr::isCulled(const Vector3f& position, std::uint16_t id) {
    const float radius = cullRadius(resourceFlags(id));
    return radius != 0.0f && sphereCulled(position, radius);
}

// The flags are those of the resource the emitter was made from.
bool ParticleMgr::cullEmitter(QPABaseEmitter* emitter) {
    // Both bits are set and cleared together, so an emitter out of view neither emits nor shows,
    // and does both again once it is seen.
    constexpr std::uint32_t kCullBits = QPABaseEmitter::kStopEmission | QPABaseEmitter::kHidden;
    const float radius = cullRadius(emitter->mResource->mEmitter->userValue());
    // Without a cull flag the status bits are left alone.
    if (radius == 0.0f) return false;
    const pc_vec3& t = emitter->mGlobalTranslation;
    if (sphereCulled(Vector3f(t.x, t.y, t.z), radius)) {
        emitter->mStatus |= kCullBits;
        return true;
    }
    emitter->mStatus &= ~kCullBits;
    return false;
}

void ParticleMgr::createZbkEffectMgr() { efx::TZbkEffectMgr::createInstance(); }
void ParticleMgr::deleteZbkEffectMgr() { efx::TZbkEffectMgr::deleteInstance(); }

void ParticleMgr::startZbkEffects() {
    if (efx::TZbkEffectMgr* mgr = efx::TZbkEffectMgr::current()) mgr->startAll();
}

void ParticleMgr::resetScene() {
    if (efx::TZbkEffectMgr* mgr = efx::TZbkEffectMgr::current()) mgr->killAll();
    // Emitters made after this stay untinted until a light source is set again.
    lightSource = nullptr;
    modelEffects.resetObjects();
}

void ParticleMgr::update() {
    if (emitterMgr) emitterMgr->calc();
    if (efx::TZbkEffectMgr* mgr = efx::TZbkEffectMgr::current()) mgr->clear();
}

void ParticleMgr::draw(Viewport* viewport, std::uint8_t group) {
    if (!emitterMgr || !viewport) return;
    QPADrawRecord record;
    const Matrix34f* view = viewport->getMatrix(true);
    std::memcpy(record.mCamera, view, sizeof record.mCamera);
    // The camera is optional: without one the view matrix is still used, with a 60 degree field
    // and a 4:3 aspect.
    const float fov = viewport->camera ? viewport->camera->mFieldOfView : 60.0f;
    const float aspect = viewport->camera ? viewport->camera->mAspect : 4.0f / 3.0f;
    pc_mtx_light_perspective(record.mProjection, fov, aspect, 0.5f, -0.5f, 0.5f, 0.5f);
    // The world setting holds for this one draw and is dropped straight after, because the screen
    // manager's draw does not set it either way.
    qpaSetWorldDraw(true);
    emitterMgr->draw(record, group);
    qpaSetWorldDraw(false);
}

// Searches the children of dataRoot in order and returns the first match. The cast is unchecked,
// so only ModelEffectData nodes may be hung there.
ModelEffectData* ParticleMgr::getModelEffectData(uint64_t id) {
    for (CNode* n = dataRoot.child; n; n = n->next) {
        auto* data = static_cast<ModelEffectData*>(n);
        if (data->getId() == id) return data;
    }
    return nullptr;
}

// Compares addresses only and never dereferences the effect, so a pointer to one already gone may
// be asked about.
bool ParticleMgr::listsModelEffect(const ModelEffect* effect) {
    for (void* at = modelEffects.getStart(); at != modelEffects.getEnd(); at = modelEffects.getNext(at))
        if (modelEffects.getObject(at) == effect) return true;
    return false;
}

// Returns null when no data with the argument's id is listed under dataRoot.
ModelEffect* ParticleMgr::createModelEffect(ModelEffectCreateArg* arg) {
    ModelEffectData* data = getModelEffectData(arg->getId());
    return data ? createModelEffect(data, arg) : nullptr;
}

ModelEffect* ParticleMgr::createModelEffect(ModelEffectData* data, ModelEffectCreateArg* arg) {
    ModelEffect* effect = data->create(arg);
    if (!effect) return nullptr;
    // The node is the list's own: the list allocates it on the current heap.
    modelEffects.add(effect);
    // The effect is already in the list when init runs, so listsModelEffect finds it from there.
    effect->init();
    return effect;
}
