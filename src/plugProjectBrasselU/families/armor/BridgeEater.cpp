/*
 * Carries what the bridge-eating creatures have in common: the mouth, the bridge search, the
 * choices made while walking, and the managers for both families. A family's Kind supplies its
 * joints, mouth radius and state numbers, so the decide methods can name a next state without
 * knowing the family. States call a decide method at each step; most choices go through
 * finishWith, which records the state and stops the motion, and the state changes when that motion
 * ends.
 */
#include <cmath>

#include "Game/Fauna/Armor.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "SysShape/Model.h"
#include "efx/TObject.h"
#include "sysMath.h"

namespace Game::BridgeEater {

Body::Body(const Kind& kind_) : kind(kind_) {
    animator = &properAnimator;
    mouths.alloc(1);
}

Body::~Body() {
    delete[] mouths.slots;
    // Cleared so that nothing later in the destruction follows it to properAnimator.
    animator = nullptr;
}

void Body::initLife() {
    statusFlags &= ~uint32_t(ViewCulling | LifeGauge);
    nextState = -1;
    searchPending = true;
    walk = BridgeWalk::Walk();
}

Matrix34f* Body::jointMatrix(const char* name) {
    SysShape::Joint* joint = model ? model->getJoint(name) : nullptr;
    // Null without a model or without that joint; the effect starters below then fall back to the
    // creature's position.
    return joint ? reinterpret_cast<Matrix34f*>(joint->getWorldMatrix()) : nullptr;
}

void Body::startOnBody(efx::TSimpleMtxN<2>& effect) {
    if (Matrix34f* at = jointMatrix(kind.bodyJoint)) {
        effect.mMtx = at;
        effect.create(nullptr);
        return;
    }
    efx::createTurnedAt(effect, position, faceDir);
}

void Body::startAtMouth(efx::TSimple1& effect) {
    Matrix34f* mouth = jointMatrix(kMouthJoint);
    efx::Arg at(mouth ? mouth->getTranslation() : position);
    effect.create(&at);
}

void Body::initMouthSlots() {
    if (model && model->getJoint(kMouthJoint)) mouths.setup(0, model, kMouthJoint);
    MouthCollPart* part = mouths.getSlot(0);
    // Set even when the joint was not found, so the slot has its bite radius either way.
    part->radius = part->baseRadius = kind.mouthRadius;
}

void Body::updateBridgeSearch() {
    if (!searchPending) return;
    searchPending = false;
    BridgeWalk::findNearestBridge(walk, *this, general().territoryRadius.value, kind.walk);
}

void Body::clearPendingDamage() {
    statusFlags &= ~uint32_t(Damaged);
    frameDamage = 0.0f;
    // Raises a spent life to 1, so that damage taken earlier does not kill it; a life above zero
    // is kept.
    if (life <= 0.0f) life = 1.0f;
}

Creature* Body::findInCone(float angle, float range) { return EnemyFunc::getNearestZibbiOrNavi(this, angle, range); }

Creature* Body::findInView() { return findInCone(general().sightAngle.value, general().sightRadius.value); }

float Body::distanceFromHome() { return distance3D(position, homePosition); }

int Body::getHeldCount() {
    int held = 0;
    for (int i = 0; i < mouths.count; ++i) held += mouths.getSlot(i)->stuckCreature != nullptr;
    return held;
}

void Body::finishWith(int next) {
    nextState = next;
    stopMotion();
}

// --- what the walking states decide ----------------------------------------------------------

void Body::decideChase() {
    const EnemyParmsBase::Parms& g = general();
    Creature* found = findInView();
    if (!found) {
        finishWith(hasBuiltBridge() ? chooseBridgeApproach() : kind.states.goHome);
        return;
    }
    targetCreature = found;
    const Vector3f at = found->getPosition();
    // Measured before walkToCreature can turn the body, so the attack test below uses the heading
    // from the start of the step.
    const float toward = angleDifference(tableAtan2(at.x - position.x, at.z - position.z), faceDir);
    EnemyFunc::walkToCreature(this, found, g.moveSpeed.value, g.turnSpeedRate.value, g.turnSpeedMax.value);
    const Vector3f d = at - position;
    const float reach = g.attackRange.value;
    // Compares squares to spare a root, and the edge is outside: with reach 50, an offset of (30,
    // 0, 40) gives 2500 < 2500 and no attack. The angle parameter is in degrees, so 90 becomes
    // about 1.57.
    if (d.dot(d) < reach * reach && std::fabs(toward) <= g.attackAngle.value * kPi / 180.0f) {
        finishWith(kind.states.attack2);
    } else if (distanceFromHome() > g.territoryRadius.value) {
        // Ranks below the attack: a target within reach is struck even beyond the territory.
        finishWith(kind.states.goHome);
    } else if (findInCone(g.attackAngle.value, g.attackRange.value)) {
        finishWith(kind.states.attack2);
    }
}

void Body::decideBridgeMove(bool (Body::*step)(), int arrived) {
    // A visible creature outranks the bridge, and the step, which does the moving, runs only when
    // neither earlier case applies.
    if (findInView()) {
        finishWith(kind.states.move);
    } else if (!hasBuiltBridge()) {
        finishWith(kind.states.goHome);
    } else if ((this->*step)()) {
        finishWith(arrived);
    }
}

void Body::decideGoHome() {
    const EnemyParmsBase::Parms& g = general();
    EnemyFunc::walkToPosition(this, homePosition, g.moveSpeed.value, g.turnSpeedRate.value, g.turnSpeedMax.value);
    // The search takes the attack range as its angle and the attack angle
    // as its range, the reverse of the chase's.
    if (findInCone(g.attackRange.value, g.attackAngle.value)) {
        finishWith(kind.states.attack2);
    } else if (distanceFromHome() < g.homeRadius.value) {
        finishWith(kind.states.dive);
    }
}

void Body::decideBridgeBite() {
    if (findInView()) {
        nextState = kind.states.move;
    } else if (!hasBuiltBridge()) {
        nextState = kind.states.goHome;
    } else {
        // Still at the top it bites again; pushed off, it walks back up first.
        nextState = moveToBridgeTop() ? kind.states.attack1 : kind.walk.moveTop;
    }
}

void Body::biteBridgeOnKey() {
    // The bridge is tested again because it may be gone by the time the key comes.
    if (!keyEvent(2) || !hasBuiltBridge()) return;
    biteBridge();
    EnemyFunc::noteFirstAttack(this);
}

// --- managers ----------------------------------------------------------------------------------

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    // One creator serves both types and tells them apart by typeID; any other type gives null.
    if (typeID == Armor::kType) return new Armor::Mgr(count, views, "ヨロイムシマネージャ", Armor::kType);
    if (typeID == Tobi::kType) return new Tobi::Mgr(count, views, "トビンコマネージャ", Tobi::kType);
    return nullptr;
}

void registerCreators() {
    GeneralEnemyMgr::registerMgrCreator(Armor::kType, createMgr);
    GeneralEnemyMgr::registerMgrCreator(Tobi::kType, createMgr);
}

} // namespace Game::BridgeEater
