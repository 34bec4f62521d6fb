/*
 * Supplies what the tadpole's states act through: targets around its home, the captain it flees
 * from, dive effects and the flopping ashore. Obj builds its state machine on construction, and
 * onInit starts it in the wait state. moveTarget, nextState and stateTimer are shared with the
 * states: flop, for one, names the next state and stops the animation, but leaves the transition
 * to the state that called it. Managers come from createMgr, which registerCreators enters under
 * kType.
 */
#include "Game/Fauna/Tadpole.h"

#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Map/seaMgr.h"
#include "ID32.h"
#include "efx/TEnemyGeneral.h"
#include "efx/TZbkEffect.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Tadpole {

namespace {

constexpr float kShallowDive = 22.0f;
constexpr float kDiveScale = 1.2f;
constexpr float kDiveSoundWeight = 0.3f;
constexpr float kSpinStep = 0.15f;
// The share of the way to the drift velocity a base frame.
constexpr float kDriftEase = 0.1f;
constexpr float kRetargetAfter = 10.0f;
// A squared distance: 100 means within 10 units.
constexpr float kNearTarget2 = 100.0f;
constexpr float kFlopFrom = 15.0f;
constexpr int kSpecialMotion = 5;

EnemyParmsBase::Parms& tadGeneral(const Obj& o) { return o.enemyParms()->general; }

// The x/z direction of `v`, of unit length unless it is zero.
Vector3f flatUnit(const Vector3f& v) {
    Vector3f d(v.x, 0.0f, v.z);
    d.normalise();
    return d;
}

} // namespace

ProperParms::ProperParms()
    : Parameters("TadpoleParms"), flopSpeed(this, makeID32("fp01"), "ピチピチ移動速度", 20.0f, 0.0f, 1000.0f) {}

void Parms::read(Stream& stream) {
    // The general values come first in the stream, then the tadpole's own, and readChecked keeps
    // the same order.
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

Obj::Obj() {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
}

Obj::~Obj() {
    delete fsm;
    // The animator points at a member of this object, so it is cleared before the base destructor
    // runs.
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    spinUp = true;
    stateTimer = 0.0f;
    nextState = noStateId<StateID>();
    // Starting comes last because StateWait::init sets nextState to kMove, which the reset above
    // would otherwise wipe out.
    fsm->start(this, kWait, nullptr);
}

void Obj::getShadowParam(ShadowParam& out) {
    out.position = position + Vector3f(0.0f, 2.5f, 0.0f);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.radius = 7.5f;
    out.height = (physicsFlags & EarthquakeStun) ? 50.0f : 7.5f;
}

bool Obj::hipdropCallBack(Creature*, float, CollPart*) {
    if (!isAlive() || (statusFlags & Petrified)) return false;
    // The damage equals all the life that is left, so one hit is enough whatever the tadpole's
    // health.
    addDamage(life, 1.0f);
    return true;
}

void Obj::startCarcassMotion(SysShape::AnimInfo*) { startMotion(kSpecialMotion, nullptr); }

Creature* Obj::findCaptain() {
    const EnemyParmsBase::Parms& p = tadGeneral(*this);
    return EnemyFunc::getNearestNavi(this, p.sightAngle.value, p.sightRadius.value);
}

void Obj::setMoveTarget(TargetRing ring) {
    const EnemyParmsBase::Parms& p = tadGeneral(*this);
    const float a = tableAtan2(position.x - homePosition.x, position.z - homePosition.z);
    // The angle runs from +z towards +x. A tadpole at angle 0 from home gets a direction between
    // 90 and 270 degrees, so the target lies on the far side of home.
    const float r = a + kHalfPi + pc_rand_fraction() * kPi;
    const float home = p.homeRadius.value;
    // Edge means the rim of the home circle, not of the territory. With radii of 50 and 150, a
    // draw of 0.5 gives a distance of 100.
    const float distance =
        ring == TargetRing::Edge ? home : home + pc_rand_fraction() * (p.territoryRadius.value - home);
    moveTarget =
        Vector3f(homePosition.x + tableSin(r) * distance, homePosition.y, homePosition.z + tableCos(r) * distance);
}

Vector3f Obj::getEscapeTarget(Creature* from) {
    const EnemyParmsBase::Parms& p = tadGeneral(*this);
    // The captain must not be null. If he stands at the same x and z, the direction is zero and
    // the target is the tadpole's own position.
    const Vector3f away = flatUnit(position - from->getPosition());
    Vector3f target = position + away * p.moveSpeed.value;
    const Vector3f out(target.x - homePosition.x, 0.0f, target.z - homePosition.z);
    // A target outside the territory is pulled back onto its rim: 150 from home with a radius of
    // 100 becomes 100 in the same direction.
    if (out.sqrLength() > p.territoryRadius.value * p.territoryRadius.value) {
        const Vector3f edge = flatUnit(out) * p.territoryRadius.value;
        target = Vector3f(homePosition.x + edge.x, homePosition.y, homePosition.z + edge.z);
    }
    return target;
}

void Obj::createDiveEffect() {
    if (waterBox) {
        const float surface = waterBox->getSeaLevel();
        // With the surface at 30 and the tadpole at 10, the depth of 20 gives a splash at height
        // 30. From a depth of 22 on there is neither splash nor sound.
        if (surface - position.y < kShallowDive) {
            efx::ArgScale at(Vector3f(position.x, surface, position.z), kDiveScale);
            efx::TEnemyDive().create(&at);
            if (soundObj) soundObj->startLandingSound(true, kDiveSoundWeight);
        }
        return;
    }
    efx::Arg at(position);
    efx::TZbkDiveB().create(&at);
}

void Obj::flop() {
    if (isStopMotion()) {
        targetVelocity.x = targetVelocity.z = 0.0f;
        return;
    }
    if (getMotionFrame() < kFlopFrom) return;
    // Back in water, only the successor is named; StateLeap changes state at the end event.
    if (!outOfWater()) {
        nextState = kWait;
        stopMotion();
        return;
    }
    if (stateTimer > kRetargetAfter || (moveTarget - position).sqrLength() < kNearTarget2) {
        stateTimer = 0.0f;
        setMoveTarget(TargetRing::Edge);
    }
    const float ratio = EnemyFunc::frameRatio();
    faceDir = normalizeAngle(faceDir + (spinUp ? kSpinStep : -kSpinStep) * ratio);
    rotation.y = faceDir;
    const Vector3f drift = flatUnit(moveTarget - position) * static_cast<Parms*>(parms)->proper.flopSpeed.value;
    // The 10 % a base frame, at any frame rate the same share a second.
    const float ease = 1.0f - std::pow(1.0f - kDriftEase, ratio);
    // At a ratio of 2 the ease is 1 - 0.9 * 0.9 = 0.19, the same as two steps at a ratio of 1,
    // where plain doubling would give 0.2.
    targetVelocity.x += (drift.x - targetVelocity.x) * ease;
    targetVelocity.z += (drift.z - targetVelocity.z) * ease;
    targetVelocity.y = 0.0f;
}

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "オタママネージャ"; }

Mgr::~Mgr() {}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::Tadpole
