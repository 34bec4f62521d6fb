// The particle manager's model-effect side.
#include "ParticleMgr.h"

#include "Graphics.h"

ParticleMgr* particleMgr = nullptr;
TParticle2dMgr* particle2dMgr = nullptr;

void ParticleMgr::createInstance() {
    if (!particleMgr) particleMgr = new ParticleMgr;
}

void ParticleMgr::deleteInstance() {
    delete particleMgr;
    particleMgr = nullptr;
}

ParticleMgr::ParticleMgr() { name = "ParticleMgr"; }

ParticleMgr::~ParticleMgr() {}

void ParticleMgr::setViewports(Graphics& g) { viewCount = g.viewportCount; }

ModelEffectData* ParticleMgr::getModelEffectData(uint64_t id) {
    for (CNode* n = dataRoot.child; n; n = n->next) {
        auto* data = static_cast<ModelEffectData*>(n);
        if (data->getId() == id) return data;
    }
    return nullptr;
}

ModelEffect* ParticleMgr::createModelEffect(ModelEffectCreateArg* arg) {
    ModelEffectData* data = getModelEffectData(arg->getId());
    return data ? createModelEffect(data, arg) : nullptr;
}

ModelEffect* ParticleMgr::createModelEffect(ModelEffectData* data, ModelEffectCreateArg* arg) {
    ModelEffect* effect = data->create(arg);
    if (!effect) return nullptr;
    // The node is the list's own: the list allocates it on the current heap.
    modelEffects.add(effect);
    effect->init();
    return effect;
}
