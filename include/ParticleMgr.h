// The two particle managers between the game and the particle library: the
// world's (`ParticleMgr`: effect heap, resources, emitters in nine draw
// groups, the section's light tint and viewport culling, the model effects
// and the Zibbi effect manager's life) and the screens' (`TParticle2dMgr`).
#pragma once

#include <cstdint>

#include "CNode.h"
#include "ModelEffect.h"
#include "ObjectMgr.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "Vector3.h"

class Graphics;
class LightMgr;
class QKRHeap;
class QKRSolidHeap;
class QPABaseEmitter;
class QPAEmitterManager;
class QPAResourceManager;
class Viewport;
struct QUTImageHeader;
template <typename T>
struct Vector2;

class ParticleMgr : public CNode {
public:
    static constexpr int kMaxViewports = 3;
    static constexpr std::uint8_t kGroupCount = 9;
    static constexpr std::uint8_t kSlotCount = 8;
    static constexpr std::uint8_t kGameSlot = 0;
    static constexpr std::uint8_t kCutsceneSlot = 7;

    // What a resource's user work value asks of this manager.
    enum ResourceFlag : std::uint32_t {
        kFlagGroup1 = 0x1,
        kFlagLightTint = 0x2,
        kFlagGroup0 = 0x4,
        kFlagCullSmall = 0x10,
        kFlagCullLarge = 0x20,
    };

    // One manager, made on the current heap; a second call changes nothing.
    static void createInstance();
    static void deleteInstance();

    ParticleMgr();
    ~ParticleMgr() override;

    void createHeap(std::uint32_t size);
    void createMgr(const char* path, std::uint32_t maxParticles, std::uint32_t maxEmitters);
    void setCurrentHeap();
    void resetCurrentHeap();

    // Slot 0's flags choose the group; null when the id has no resource, the
    // pool is full, or a group-0 resource meets a split screen.
    QPABaseEmitter* create(std::uint16_t id, const Vector3f* position, std::uint8_t slot = kGameSlot);
    QPABaseEmitter* createInGroup(std::uint16_t id, const Vector3f* position, std::uint8_t group, std::uint8_t slot);
    QPABaseEmitter* applyLightColor(QPABaseEmitter* emitter);
    void forceKill(QPABaseEmitter* emitter);
    void fade(QPABaseEmitter* emitter);
    void killAll();
    void setCutsceneResource(QPAResourceManager* resources);
    void clearCutsceneResource();
    // The "IZ2_dummy" texture shows `image` from now on; the one it showed
    // before, null when no texture has that name.
    const QUTImageHeader* setDummyTexture(const QUTImageHeader* image);

    void setViewports(Graphics& g);
    // Whether the resource asks to be culled at all: a pass over many
    // positions of one resource asks once.
    bool isCullable(std::uint16_t id) const;
    bool isCulled(const Vector3f& position, std::uint16_t id);
    bool cullEmitter(QPABaseEmitter* emitter);

    void createZbkEffectMgr();
    void deleteZbkEffectMgr();
    void startZbkEffects();
    // The scene's Zibbi effects end, the light goes and the model effects
    // are unlinked (their heap destroys them).
    void resetScene();

    virtual void update();
    virtual void doAnimation() { modelEffects.doAnimation(); }
    virtual void doEntry() { modelEffects.doEntry(); }
    virtual void doSetView(int viewNo) { modelEffects.doSetView(viewNo); }
    virtual void doViewCalc() { modelEffects.doViewCalc(); }
    virtual void draw(Viewport* viewport, std::uint8_t group);

    // What lights the particles: the section's light manager while a stage
    // stands.
    void setLightSource(LightMgr* lights) { lightSource = lights; }

    // The first registered kind with that tag; null when none has it.
    ModelEffectData* getModelEffectData(uint64_t id);
    // A new effect of the kind the argument names, listed and initialised;
    // null when no kind has its tag or the kind makes nothing.
    ModelEffect* createModelEffect(ModelEffectCreateArg* arg);
    ModelEffect* createModelEffect(ModelEffectData* data, ModelEffectCreateArg* arg);
    // Whether the model-effect list still holds the effect: a scene reset
    // forgets them all, and an owner's pointer then names none of the
    // manager's.
    bool listsModelEffect(const ModelEffect* effect);

    LightMgr* lightSource = nullptr;
    NodeObjectMgr<ModelEffect> modelEffects;
    ModelEffectDataRoot dataRoot;
    int viewCount = 0;
    Viewport* viewports[kMaxViewports] = {};
    int activeViewCount = 0;
    QPAEmitterManager* emitterMgr = nullptr;
    QPAResourceManager* resourceMgr = nullptr;
    QKRSolidHeap* effectHeap = nullptr;
    QKRHeap* savedHeap = nullptr;

private:
    std::uint32_t resourceFlags(std::uint16_t id) const;
    bool sphereCulled(const Vector3f& position, float radius) const;
};

// Null while no manager exists.
extern ParticleMgr* particleMgr;

// The screens' particles: emitters at 2D positions in eight groups, drawn
// with the perspective 2D context's camera. A disposer, so the heap it was
// made in takes it along.
class TParticle2dMgr : public CNode, public QKRDisposer {
public:
    static constexpr std::uint8_t kGroupCount = 8;
    static constexpr std::uint8_t kSlotCount = 2;
    static constexpr std::uint8_t kSceneSlot = 1;

    static void createInstance();
    static void deleteInstance();

    TParticle2dMgr();
    ~TParticle2dMgr() override;

    void createHeap(std::uint32_t size);
    void createMgr(const char* path, std::uint32_t maxParticles, std::uint32_t maxEmitters);
    QPABaseEmitter* create(std::uint16_t id, const Vector2<float>& position, std::uint8_t group, std::uint8_t slot);
    void forceKill(QPABaseEmitter* emitter);
    void fade(QPABaseEmitter* emitter);
    // Virtual so that a screen's tests can count what its states ask.
    virtual void killAll();
    void killGroup(std::uint8_t group);
    virtual void update();
    virtual void draw(std::uint8_t group);
    void setSceneResource(QPAResourceManager* resources);
    void clearSceneResource();
    // A screen's own effects: its archive loaded into `heap` and an emitter
    // manager of 8 groups and 8 slots over it, made there, to swap in. Both
    // null when the archive is not on the disc.
    struct OwnEffects {
        QPAEmitterManager* emitters = nullptr;
        QPAResourceManager* resources = nullptr;
    };
    static OwnEffects loadOwnEffects(const char* path, QKRHeap* heap, std::uint32_t maxParticles,
                                     std::uint32_t maxEmitters);
    void swapEmitterManager(QPAEmitterManager* manager, QPAResourceManager* resources);
    void restoreEmitterManager();

    QPAEmitterManager* emitterMgr = nullptr;
    QPAResourceManager* resourceMgr = nullptr;
    QKRSolidHeap* effectHeap = nullptr;
    QPAEmitterManager* setAsideMgr = nullptr;
};

// The instance, and the manager every 2D effect uses; the same object while
// it exists.
extern TParticle2dMgr* particle2dMgrInstance;
extern TParticle2dMgr* particle2dMgr;
