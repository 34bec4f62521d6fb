// The FireDerede's body: the burning flame and its touch, the fire going
// out in water or at death and lighting again out of the water, its
// shadow, its effects and the flame material animation.
#include "Game/Fauna/FireDerede.h"

#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Enemies/EnemySoundObj.h"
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

Obj::Obj() { sleepBubble = std::make_unique<efx::THanachoY>(); }

Obj::~Obj() {
    for (efx::TBase* e : fireEffects()) e->forceKill();
}

std::array<efx::TBase*, 4> Obj::fireEffects() { return {&bodyFlame, &flickFlame, &deathSmoke, &steam}; }

void Obj::onInit(CreatureInitArg* arg) {
    DeredeBase::Obj::onInit(arg);
    burning = true;
    bodyFlame.create(nullptr);
    matSpeed = kBurningMatSpeed;
    auto* own = static_cast<Mgr*>(manager);
    if (!own) return;
    matAnimators[0].start(&own->texAnimation);
    matAnimators[1].start(&own->colourAnimation);
}

void Obj::setupEffects() {
    DeredeBase::Obj::setupEffects();
    const Matrix34f* body = jointMatrix("body");
    bodyFlame.setMtxPtr(body);
    flickFlame.setMtxPtr(body);
    deathSmoke.setMtxPtr(body);
    steam.setMtxPtr(body);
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
    InteractFire fire(this, enemyParms()->general.attackPower.value);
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
        bodyFlame.setRateLevel(bodyFlameDetail);
        if (inWater()) putOut(Quench::Steam);
        return;
    }
    if (isAlive() && !inWater()) light();
}

void Obj::light() {
    if (burning) return;
    burning = true;
    bodyFlame.create(nullptr);
    matSpeed = kBurningMatSpeed;
}

void Obj::putOut(Quench how) {
    burning = false;
    bodyFlame.fade();
    if (how == Quench::Steam)
        steam.create(nullptr);
    else
        deathSmoke.create(nullptr);
    if (soundObj) soundObj->startSound(kQuenchSound);
}

void Obj::onFlickStart() {
    if (burning) flickFlame.create(nullptr);
}

void Obj::startStationaryMode() {
    DeredeBase::Obj::startStationaryMode();
    setEffectsDrawn(true);
}

// Hidden effects keep emitting unseen, so that they show again as they
// were.
void Obj::setEffectsDrawn(bool on) {
    const auto draw = [on](auto& effect) { on ? effect.show() : effect.hide(); };
    draw(bodyFlame);
    draw(flickFlame);
    draw(deathSmoke);
    draw(steam);
    draw(*sleepBubble);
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
