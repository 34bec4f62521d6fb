// The FireDerede's body: the burning flame and its touch, the fire going
// out in water or at death and lighting again out of the water, its
// shadow, its effects and the flame material animation.
#include "Game/FireDerede.h"

#include "Game/EnemyParmsBase.h"
#include "Game/FamilyTexOverlay.h"
#include "Game/EnemySoundObj.h"
#include "Game/Interaction.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "SysShape/Model.h"

namespace Game::FireDerede {

namespace {

constexpr float kShadowLift = 5.0f;
constexpr float kShadowQuakeDistance = 75.0f;
constexpr float kShadowDistance = 50.0f;
constexpr float kShadowSize = 32.0f;
// Out, the flame runs on to this many frames before its end, then slows by
// the step a frame.
constexpr float kWindDownFrames = 30.0f;
constexpr float kWindDownStep = 0.5f;

} // namespace

Obj::Obj() { sleepBubble = EnemyEffectRecord{"THanachoY", 140}; }

Obj::~Obj() {
    for (EnemyEffectRecord* e : {&bodyFlame, &bodyFlameTail, &flickFlame, &deathSmoke, &steam}) e->forceKill();
}

void Obj::onInit(CreatureInitArg* arg) {
    DeredeBase::Obj::onInit(arg);
    burning = true;
    bodyFlame.create();
    bodyFlameTail.create();
    matSpeed = kBurningMatSpeed;
    auto* own = static_cast<Mgr*>(manager);
    if (!own) return;
    matAnimators[0].start(&own->texAnimation);
    matAnimators[1].start(&own->colourAnimation);
}

void Obj::setupEffects() {
    DeredeBase::Obj::setupEffects();
    const Matrix34f* body = jointMatrix("body");
    for (EnemyEffectRecord* e : {&bodyFlame, &bodyFlameTail, &flickFlame, &deathSmoke, &steam}) e->setMtxPtr(body);
}

void Obj::onKill(CreatureKillArg* arg) {
    if (burning) putOut(Quench::DeathSmoke);
    DeredeBase::Obj::onKill(arg);
}

// The Derede's filter first; then a burning body sets the living Zibbi or
// captain that touched it on fire.
void Obj::collisionCallback(CollEvent& event) {
    DeredeBase::Obj::collisionCallback(event);
    Creature* other = event.other;
    if (!burning || !other || !other->isAlive() || !(other->isZibbi() || other->isNavi())) return;
    InteractFire fire(this, enemyParms()->general.fp24.value);
    other->stimulate(fire);
}

void Obj::getShadowParam(ShadowParam& out) {
    DeredeBase::Obj::getShadowParam(out);
    out.position.y = position.y + kShadowLift;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = (physicsFlags & EarthquakeStun) ? kShadowQuakeDistance : kShadowDistance;
    out.radius = kShadowSize;
}

int Obj::detailLevel() const { return lodFlags & kLODLevelMask; }

void Obj::updateDamageAnimation() {
    DeredeBase::Obj::updateDamageAnimation();
    updateFire();
}

void Obj::updateFire() {
    if (burning) {
        if (soundObj) soundObj->startSound(kBurnSound);
        bodyFlameDetail = detailLevel();
        if (inWater()) putOut(Quench::Steam);
        return;
    }
    if (isAlive() && !inWater()) light();
}

void Obj::light() {
    if (burning) return;
    burning = true;
    bodyFlame.create();
    bodyFlameTail.create();
    matSpeed = kBurningMatSpeed;
}

void Obj::putOut(Quench how) {
    burning = false;
    bodyFlame.fade();
    bodyFlameTail.fade();
    if (how == Quench::Steam)
        steam.create();
    else
        deathSmoke.create();
    if (soundObj) soundObj->startSound(kQuenchSound);
}

void Obj::onFlickStart() {
    if (burning) flickFlame.create();
}

void Obj::startStationaryMode() {
    DeredeBase::Obj::startStationaryMode();
    setEffectsDrawn(true);
}

void Obj::setEffectsDrawn(bool on) {
    for (EnemyEffectRecord* e : {&bodyFlame, &bodyFlameTail, &flickFlame, &deathSmoke, &steam, &sleepBubble})
        e->setDraw(on);
}

float Obj::nextMatSpeed(float speed, bool isBurning, float frame, float frameCount) {
    if (isBurning) return kBurningMatSpeed;
    const float windDownAt = frameCount - kWindDownFrames;
    if (speed != kBurningMatSpeed) return speed - kWindDownStep > 0.0f ? speed - kWindDownStep : 0.0f;
    if (frame >= windDownAt - 1.0f && frame <= windDownAt) return kBurningMatSpeed - kWindDownStep;
    return speed;
}

void Obj::onEnterDrawLists() {
    // The animators' frames go into the materials before they are
    // calculated, as the balloons' do.
    Sys::MatBaseAnimation* tex = matAnimators[0].animation;
    const float frames = tex && tex->getAnimation() ? tex->getFrameMax() : 0.0f;
    matSpeed = nextMatSpeed(matSpeed, burning, matAnimators[0].frame, frames);
    for (Sys::MatLoopAnimator& m : matAnimators)
        if (m.animation && m.animation->getAnimation()) m.animate(matSpeed);
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    if (!q3d) return;
    q3d->calcMaterial();
    FamilyTexOverlay::rewriteOwnLists(*q3d);
}

} // namespace Game::FireDerede
