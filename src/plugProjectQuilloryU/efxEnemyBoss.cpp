// The King's drool and its splashes on the ground and on the water.
#include "QSystem/QUtility/QUTException.h"
#include "efx/TEnemyBoss.h"
#include "efx/hooks/plugProjectTervaneU.h"

namespace efx {

namespace {

constexpr const char* kEfxEnemyBossSource = "src/plugProjectQuilloryU/efxEnemyBoss";
// The lines the drool's argument checks report, as the crash reports of
// the game have always named them.
constexpr int kDroolNullLine = 388;
constexpr int kDroolKindLine = 389;

void setDrawn(TOneEmitterSimple& splash, bool drawn) {
    if (drawn)
        splash.show();
    else
        splash.hide();
}

} // namespace

void TParticleCallBack_KchYodare::execute(QPABaseEmitter* emitter, QPABaseParticle* particle) {
    const pc_vec3 w = particle->getWorldPos(emitter);
    Vector3f at(w.x, w.y, w.z);
    float ground = 0.0f;
    efx_ground_height(at.x, at.z, &ground);
    if (ground > at.y) {
        particle->mStatus |= QPABaseParticle::kDeleteNext;
        at.y = ground;
        mHitGr.push(at);
    }
    if (mWaterHeight > at.y) {
        particle->mStatus |= QPABaseParticle::kDeleteNext;
        mHitWat.push(Vector3f(at.x, mWaterHeight, at.z));
    }
}

bool TKchYodareBaseChaseMtx::create(Arg* arg) {
    if (!arg) QUTException::panic(kEfxEnemyBossSource, kDroolNullLine, "Z2Assert");
    checkArg(arg, "ArgKchYodare", kEfxEnemyBossSource, kDroolKindLine);
    mCallBack.mHitGr.create(arg);
    mCallBack.mHitWat.create(arg);
    mCallBack.mWaterHeight = static_cast<ArgKchYodare*>(arg)->waterHeight;
    if (TSync::create(arg) && mEmitter) mEmitter->mParticleCallBack = &mCallBack;
    return true;
}

void TKchYodareBaseChaseMtx::forceKill() {
    TSync::forceKill();
    mCallBack.mHitGr.forceKill();
    mCallBack.mHitWat.forceKill();
}

void TKchYodareBaseChaseMtx::fade() {
    TSync::fade();
    mCallBack.mHitGr.fade();
    mCallBack.mHitWat.fade();
}

void TKchYodareBaseChaseMtx::hide() {
    TSync::hide();
    setDrawn(mCallBack.mHitGr, false);
    setDrawn(mCallBack.mHitWat, false);
}

void TKchYodareBaseChaseMtx::show() {
    TSync::show();
    setDrawn(mCallBack.mHitGr, true);
    setDrawn(mCallBack.mHitWat, true);
}

void TKchYodareBaseChaseMtx::setParticleScale(float scale) {
    if (!mEmitter) return;
    mEmitter->mGlobalParticleScale[0] = scale;
    mEmitter->mGlobalParticleScale[1] = scale;
}

} // namespace efx
