// The fire and water kinds: their stream, splash and drool effects, their
// element and their sounds.
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Interaction.h"
#include "Game/Fauna/Tank.h"

namespace Game {

namespace {
constexpr uint32_t kFireStartSound = 22589;
constexpr uint32_t kFireStreamSound = 20540;
constexpr uint32_t kWaterStartSound = 22883;
constexpr uint32_t kWaterStreamSound = 20650;

void playTankSound(EnemyBase& e, uint32_t id) {
    if (e.soundObj) e.soundObj->startSound(id);
}

// A kept effect started hidden while a cutscene hides the beast's effects;
// a beast without a mouth to follow makes none.
template <class Effect>
void startKept(Effect& effect, bool hidden, const Matrix34f* mouth) {
    if (!mouth) return;
    effect.create(nullptr);
    if (hidden) effect.hide();
}
} // namespace

// --- the Ftank -------------------------------------------------------------------

// A beast freed while breathing takes its emitters with it.
Ftank::Obj::~Obj() {
    fire.forceKill();
    fire.mTankFireYodare.forceKill();
}

void Ftank::Obj::setupEffect() { fire.setMtxPtr(mouthMatrix); }

// The jets start at the full distance (their create sets it); the glow is
// given it here, as the last breath may have shortened it.
void Ftank::Obj::startStreamEffect() {
    fire.mTankFireIND.mCallBack.mMaxDistance = efx::TParticleCallBack_TankFire::kUnbounded;
    startKept(fire, effectsHidden, mouthMatrix);
}

void Ftank::Obj::finishStreamEffect() {
    fire.fade();
    startKept(fire.mTankFireYodare, effectsHidden, mouthMatrix);
}

void Ftank::Obj::stopEffects() {
    fire.fade();
    fire.mTankFireYodare.fade();
}

void Ftank::Obj::showEffect() {
    effectsHidden = false;
    fire.show();
    fire.mTankFireYodare.show();
}

void Ftank::Obj::hideEffect() {
    effectsHidden = true;
    fire.hide();
    fire.mTankFireYodare.hide();
}

void Ftank::Obj::interactCreature(Creature* creature, float) {
    InteractFire burn(this, elementDamage(*creature));
    creature->stimulate(burn);
}

void Ftank::Obj::setStreamLength(float length) {
    fire.mTankFireABC.mCallBack.mMaxDistance = length;
    fire.mTankFireIND.mCallBack.mMaxDistance = length;
}

void Ftank::Obj::playAttackStartSound() { playTankSound(*this, kFireStartSound); }
void Ftank::Obj::playStreamSound() { playTankSound(*this, kFireStreamSound); }

// --- the Wtank -------------------------------------------------------------------

Wtank::Obj::~Obj() {
    water.forceKill();
    drool.forceKill();
}

void Wtank::Obj::setupEffect() {
    const Matrix34f* mouth = mouthMatrix;
    water.setMtxPtr(mouth);
    drool.setMtxPtr(mouth);
}

void Wtank::Obj::startStreamEffect() { startKept(water, effectsHidden, mouthMatrix); }

void Wtank::Obj::finishStreamEffect() {
    water.fade();
    startKept(drool, effectsHidden, mouthMatrix);
}

void Wtank::Obj::stopEffects() {
    water.fade();
    drool.fade();
}

void Wtank::Obj::showEffect() {
    effectsHidden = false;
    water.show();
    drool.show();
}

void Wtank::Obj::hideEffect() {
    effectsHidden = true;
    water.hide();
    drool.hide();
}

void Wtank::Obj::interactCreature(Creature* creature, float) {
    InteractBubble bubble(this, elementDamage(*creature));
    creature->stimulate(bubble);
}

void Wtank::Obj::setStreamLength(float length) { water.mCallBack.mMaxDistance = length; }

void Wtank::Obj::playAttackStartSound() { playTankSound(*this, kWaterStartSound); }
void Wtank::Obj::playStreamSound() { playTankSound(*this, kWaterStreamSound); }

} // namespace Game
