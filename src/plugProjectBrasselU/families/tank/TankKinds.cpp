// The fire and water kinds: their stream, splash and drool effects, their
// element and their sounds.
#include "Game/EnemySoundObj.h"
#include "Game/Interaction.h"
#include "Game/Tank.h"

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
    hit.forceKill();
    glow.forceKill();
    drool.forceKill();
}

void Ftank::Obj::setupEffect() {
    const Matrix34f* mouth = mouthMatrix;
    fire.setMtxPtr(mouth);
    glow.setMtxPtr(mouth);
    drool.setMtxPtr(mouth);
}

void Ftank::Obj::startStreamEffect() {
    startKept(hit, effectsHidden, mouthMatrix);
    fire.length = efx::TTankStreamLength::kUnbounded;
    glow.length = efx::TTankStreamLength::kUnbounded;
    startKept(fire, effectsHidden, mouthMatrix);
    startKept(glow, effectsHidden, mouthMatrix);
}

void Ftank::Obj::finishStreamEffect() {
    fire.fade();
    hit.forceKill();
    glow.fade();
    startKept(drool, effectsHidden, mouthMatrix);
}

void Ftank::Obj::stopEffects() {
    fire.fade();
    hit.forceKill();
    glow.fade();
    drool.fade();
}

void Ftank::Obj::showEffect() {
    effectsHidden = false;
    fire.show();
    hit.show();
    glow.show();
    drool.show();
}

void Ftank::Obj::hideEffect() {
    effectsHidden = true;
    fire.hide();
    hit.hide();
    glow.hide();
    drool.hide();
}

void Ftank::Obj::interactCreature(Creature* creature, float) {
    InteractFire burn(this, elementDamage());
    creature->stimulate(burn);
}

void Ftank::Obj::setStreamLength(float length) {
    fire.length = length;
    glow.length = length;
}

void Ftank::Obj::playAttackStartSound() { playTankSound(*this, kFireStartSound); }
void Ftank::Obj::playStreamSound() { playTankSound(*this, kFireStreamSound); }

// --- the Wtank -------------------------------------------------------------------

Wtank::Obj::~Obj() {
    water.forceKill();
    hit.forceKill();
    drool.forceKill();
}

void Wtank::Obj::setupEffect() {
    const Matrix34f* mouth = mouthMatrix;
    water.setMtxPtr(mouth);
    drool.setMtxPtr(mouth);
}

void Wtank::Obj::startStreamEffect() {
    startKept(hit, effectsHidden, mouthMatrix);
    startKept(water, effectsHidden, mouthMatrix);
    water.length = efx::TTankStreamLength::kUnbounded;
}

void Wtank::Obj::finishStreamEffect() {
    water.fade();
    hit.fade();
    startKept(drool, effectsHidden, mouthMatrix);
}

void Wtank::Obj::stopEffects() {
    water.fade();
    hit.fade();
    drool.fade();
}

void Wtank::Obj::showEffect() {
    effectsHidden = false;
    water.show();
    hit.show();
    drool.show();
}

void Wtank::Obj::hideEffect() {
    effectsHidden = true;
    water.hide();
    hit.hide();
    drool.hide();
}

void Wtank::Obj::interactCreature(Creature* creature, float) {
    InteractBubble bubble(this, elementDamage());
    creature->stimulate(bubble);
}

void Wtank::Obj::setStreamLength(float length) { water.length = length; }

void Wtank::Obj::playAttackStartSound() { playTankSound(*this, kWaterStartSound); }
void Wtank::Obj::playStreamSound() { playTankSound(*this, kWaterStreamSound); }

} // namespace Game
