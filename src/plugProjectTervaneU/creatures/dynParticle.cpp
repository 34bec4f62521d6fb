/*
 * Defines the tuning values of the dynamics, and the making and freeing of the particle pool. The
 * set built last is the one reached through dynamicsParms, which is null while there is none, so
 * readers need values to fall back on.
 */
#include "Game/DynParticle.h"

#include "ID32.h"

DynamicsParms* dynamicsParms = nullptr;

DynamicsParms::DynamicsParms()
    : Parameters("Dynamics"),
      newFriction(this, makeID32("d009"), "新フリクション", true, false, true),
      staticFriction(this, makeID32("d011"), "Sta-Parm", 140.0f, 0.0f, 5000.0f),
      staticSpeed(this, makeID32("d010"), "Static", 10.0f, 0.0f, 5000.0f),
      microCollision(this, makeID32("d000"), "micro collision", 0.015f, 0.0f, 10.0f),
      resolveFriction(this, makeID32("d001"), "Resolve時の摩擦", false, false, true),
      elasticity(this, makeID32("d002"), "elasticity", 0.3f, 0.0f, 1.0f),
      friction(this, makeID32("d003"), "摩擦", true, false, true),
      tangentVelocity(this, makeID32("d004"), "摩擦:tanvel", true, false, true),
      fixedFriction(this, makeID32("d005"), "固定摩擦", true, false, true),
      fixedFrictionValue(this, makeID32("d006"), "固定摩擦値", 100.0f, 0.0f, 10000.0f),
      noFrictionTorque(this, makeID32("d007"), "回転影響なしにする", true, false, true),
      angularDamp(this, makeID32("d008"), "回転モーメント Damp", 0.05f, 0.0f, 1.0f) {
    dynamicsParms = this;
}

// Only the current set clears the pointer, so destroying an older one leaves a newer one in use.
DynamicsParms::~DynamicsParms() {
    if (dynamicsParms == this) dynamicsParms = nullptr;
}

namespace Game {

DynParticleMgr::DynParticleMgr(int count) { alloc(count); }

// A particle taken from the pool must not be used after this.
DynParticleMgr::~DynParticleMgr() {
    delete[] objects;
    delete[] freeFlags;
}

} // namespace Game
