// The world's particle manager. So far it holds the model effects: the list
// of live effects, whose per-frame passes it forwards, and the root of the
// registered effect kinds, which it asks to make effects.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "ModelEffect.h"
#include "ObjectMgr.h"

class Graphics;
class Viewport;
namespace Game {
class GameLightMgr;
}

class ParticleMgr : public CNode {
public:
    // One manager, made on the current heap; a second call changes nothing.
    static void createInstance();
    static void deleteInstance();

    ParticleMgr();
    ~ParticleMgr() override;

    virtual void doAnimation() { modelEffects.doAnimation(); }
    virtual void doEntry() { modelEffects.doEntry(); }
    virtual void doSetView(int viewNo) { modelEffects.doSetView(viewNo); }
    virtual void doViewCalc() { modelEffects.doViewCalc(); }
    // Emitters come with the effect resources; until then a frame's update
    // moves nothing and a group's draw shows nothing.
    virtual void update() {}
    virtual void drawGroup(int group, Viewport* viewport) {
        (void)group;
        (void)viewport;
    }

    // A stage's views: the graphics object's viewports are the ones the
    // effects are drawn for. The manager then stops taking memory for the
    // stage; it has no heap of its own yet, so that step changes nothing.
    virtual void setViewports(Graphics& g);
    virtual void endHeapUse() {}
    // The stage's effects go with its heap: the manager forgets every one
    // without destroying it.
    virtual void killAll() { modelEffects.resetObjects(); }
    // What lights the particles: the section's light manager while a stage
    // stands. A stage torn down leaves none, so no later frame reaches the
    // lights that went with its heap.
    void setLightSource(Game::GameLightMgr* lights) { lightSource = lights; }
    virtual void reset() { lightSource = nullptr; }
    Game::GameLightMgr* lightSource = nullptr;
    int viewCount = 0;

    // The first registered kind with that tag; null when none has it.
    ModelEffectData* getModelEffectData(uint64_t id);
    // A new effect of the kind the argument names, listed and initialised;
    // null when no kind has its tag or the kind makes nothing.
    ModelEffect* createModelEffect(ModelEffectCreateArg* arg);
    ModelEffect* createModelEffect(ModelEffectData* data, ModelEffectCreateArg* arg);

    NodeObjectMgr<ModelEffect> modelEffects;
    ModelEffectDataRoot dataRoot;
};

// Null while no manager exists.
extern ParticleMgr* particleMgr;

// The screen's own particles (the 2D effects over the HUD), by group.
class TParticle2dMgr {
public:
    virtual ~TParticle2dMgr() = default;
    virtual void update() {}
    virtual void draw(int group, int camera) {
        (void)group;
        (void)camera;
    }
    // Every 2D emitter goes at once, as a screen state ends.
    virtual void killAll() {}
};

// Null while no manager exists.
extern TParticle2dMgr* particle2dMgr;
