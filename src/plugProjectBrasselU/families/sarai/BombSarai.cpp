/*
 * Gives the flying bomb carrier its abilities, while the state classes decide when to use them.
 * doUpdate runs the current state, which calls back here to hold height, look for targets, weigh
 * clingers and fetch or release the bomb. The Underground flag is set by the states that hover and
 * cleared by those that fall or struggle, so here it marks a flyer in the air. The bomb pointer is
 * shared by all the bomb methods and must be read through heldBomb, because the bomb belongs to a
 * pool that can reuse it.
 */
#include <algorithm>
#include <cmath>

#include "Game/Fauna/Bomb.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Map/MapMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Fauna/Sarai.h"
#include "ID32.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::BombSarai {

namespace {

constexpr const char* kSupplyJoint = "kuti_joint1";
constexpr const char* kBombJoint = "kamu_jnt1";
constexpr const char* kBodyJoint = "body_joint1";
constexpr const char* kBalloonJoints[kBalloons] = {"balloon1", "balloon2", "balloon3", "balloon4", "balloon5"};
constexpr float kCaveWanderMin = 50.0f;
constexpr float kCaveWanderSpread = 50.0f;
constexpr float kFastClimb = 6.0f;
constexpr int kMostClingers = 5;
constexpr float kAwayFromEnemy = -1000.0f;
constexpr int kLandingShake = 0;
constexpr int kLandingShakeRumble = 11;
constexpr uint32_t kFlightSound = 0x50e5;

float groundDistance(const Vector3f& a, const Vector3f& b) { return distance2D(a.x, a.z, b.x, b.z); }

} // namespace

ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      flightHeight(this, makeID32("fp01"), "飛行高さ", 90.0f, 0.0f, 150.0f),
      reactHeight(this, makeID32("fp03"), "状態遷移高さ", 50.0f, 0.0f, 300.0f),
      bobSpeed(this, makeID32("fp10"), "上下の揺れ速度", 2.5f, 0.0f, 10.0f),
      bobAmplitude(this, makeID32("fp11"), "上下の揺れ幅", 20.0f, 0.0f, 50.0f),
      climbFree(this, makeID32("fp21"), "上昇係数(0)", 1.5f, 0.0f, 5.0f),
      climbLoaded(this, makeID32("fp22"), "上昇係数(5)", 1.0f, 0.0f, 5.0f),
      shakeChanceOne(this, makeID32("fp31"), "振払確率(1)", 0.1f, 0.0f, 1.0f),
      shakeChanceFive(this, makeID32("fp32"), "振払確率(5)", 0.7f, 0.0f, 1.0f),
      struggleTime(this, makeID32("fp40"), "もがき時間", 3.0f, 0.0f, 10.0f) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// --- the object ------------------------------------------------------------------

Obj::Obj() {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
}

Obj::~Obj() {
    supplyEffect.forceKill();
    delete fsm;
    // The animator pointer refers to a member of this object, which is destroyed before the base
    // destructor runs, so it is cleared first.
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

Matrix34f* Obj::jointMatrix(const char* name) {
    // Null comes back when there is no model or no such joint, and callers have to allow for it.
    SysShape::Joint* joint = model ? model->getJoint(name) : nullptr;
    return joint ? reinterpret_cast<Matrix34f*>(joint->getWorldMatrix()) : nullptr;
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA) statusFlags |= Invincible;
    nextState = noStateId<StateID>();
    bobPhase = 0.0f;
    stateTimer = 0.0f;
    bombTimer = 0.0f;
    bomb = nullptr;
    supplyEffect.setMtxPtr(jointMatrix(kSupplyJoint));
    // The machine starts last, because entering the wait state already writes nextState,
    // stateTimer and the motion.
    fsm->start(this, kWait, nullptr);
}

void Obj::onKill(CreatureKillArg* arg) {
    // The bomb is let go with zero velocity before the base class ends the flyer, so it does not
    // stay captured by a joint of a dead carrier.
    releaseBomb(BombRelease::Still);
    EnemyBase::onKill(arg);
}

void Obj::doUpdate() {
    fsm->exec(this);
    if (isAlive() && (statusFlags & Underground) && soundObj) soundObj->startSound(kFlightSound);
}

void Obj::getShadowParam(ShadowParam& out) {
    Matrix34f* body = jointMatrix(kBodyJoint);
    const Vector3f at = body ? body->getTranslation() : position;
    out.position = at;
    // In the air the shadow starts 15 below the body joint; on the ground it starts 5 above the
    // flyer's position. The height reaches 50 beyond the flight height, 140 with the default of
    // 90.
    out.position.y = (statusFlags & Underground) ? at.y - 15.0f : position.y + 5.0f;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = proper().flightHeight.value + 50.0f;
    out.radius = 17.5f;
}

bool Obj::bombCallBack(Creature*, const Vector3f&, float damage) {
    // Bomb damage counts only while the flyer is on the floor; otherwise the hit is refused with
    // false.
    if (!onFloor()) return false;
    addDamage(damage, 1.0f);
    return true;
}

// Exactly half life gives kTakeOff2, because the comparison is strict. StateDamage splits the two
// take-offs in the same way.
void Obj::doFinishStoneState() { transitTo(life > 0.5f * general().life.value ? kTakeOff1 : kTakeOff2); }

void Obj::startStationaryMode() {
    EnemyBase::startStationaryMode();
    supplyEffect.show();
}

// --- flight ---------------------------------------------------------------------------

float Obj::groundHeight() { return mapMgr ? mapMgr->getMinY(position) : 0.0f; }

float Obj::updateFlightHeight(bool fast) {
    const ProperParms& p = proper();
    const float ground = groundHeight();
    const float height = position.y - ground;
    float climb = kFastClimb;
    if (!fast) {
        const float k = float(std::clamp(int(stuckZibbiCount), 0, kMostClingers));
        // Climb blends from the free to the loaded factor by clingers, capped at five. With the
        // defaults 1.5 and 1.0, two clingers give 3/5 * 1.5 + 2/5 * 1.0 = 1.3.
        climb = (kMostClingers - k) / kMostClingers * p.climbFree.value + k / kMostClingers * p.climbLoaded.value;
    }
    float aim = p.flightHeight.value;
    // Bobbing starts only near flight height, above 90 - 20 = 70 with the defaults. Lower down the
    // aim is the plain flight height, so the climb is steady.
    if (height > p.flightHeight.value - p.bobAmplitude.value) {
        bobPhase += Creature::frameTime() * p.bobSpeed.value;
        if (bobPhase > kTwoPi) bobPhase -= kTwoPi;
        aim += tableSin(bobPhase) * p.bobAmplitude.value;
    }
    // The speed is proportional to the remaining gap, so the climb eases off near the aim. At
    // height 40 with no clingers it is (90 - 40) * 1.5 = 75, or 300 when fast. The height returned
    // was measured before this speed acts.
    velocity.y = (aim + ground - position.y) * climb;
    return height;
}

void Obj::setWanderTarget() {
    const EnemyParmsBase::Parms& g = general();
    const float r = pc_rand_fraction();
    // In caves the radius runs from 50 to 100. Elsewhere it lies between the home and territory
    // radii: 100 and 300 with r = 0.5 give 200.
    const float radius = gameSystemInCave() ? kCaveWanderMin + r * kCaveWanderSpread
                                            : g.homeRadius.value + r * (g.territoryRadius.value - g.homeRadius.value);
    wanderTarget = farSideOfHome(*this, radius);
}

Creature* Obj::searchTarget() {
    const EnemyParmsBase::Parms& g = general();
    // The flyer's own distance from home is tested, not the target's, so a flyer outside its
    // territory finds nothing until it has returned.
    if (!(groundDistance(position, homePosition) < g.territoryRadius.value)) return nullptr;
    return EnemyFunc::getNearestZibbiOrNavi(this, g.sightAngle.value, g.sightRadius.value);
}

StateID Obj::getReaction() {
    if (life <= 0.0f) return kFall;
    const int stuck = stuckZibbiCount;
    if (stuck <= 0) return noStateId<StateID>();
    // One clinger of the heavy colour brings the flyer down without a roll of chance.
    if (EnemyFunc::getStickZibbiNum(this, Sarai::kHeavyColour) > 0) return kFall;
    const float k = float(std::min(stuck, kMostClingers));
    const ProperParms& p = proper();
    // The chance to shake runs in a line from one clinger to five: with the defaults 0.1 and 0.7,
    // three give 2/4 * 0.1 + 2/4 * 0.7 = 0.4. A failed roll means falling, so any clinger leads to
    // some reaction.
    const float chance = (5.0f - k) / 4.0f * p.shakeChanceOne.value + (k - 1.0f) / 4.0f * p.shakeChanceFive.value;
    if (chance > pc_rand_fraction()) return heldBomb() ? kBombFlick : kFlick;
    return kFall;
}

// --- the bomb -----------------------------------------------------------------------------

Bomb::Obj* Obj::heldBomb() {
    if (!bomb) return nullptr;
    auto* held = static_cast<Bomb::Obj*>(static_cast<EnemyBase*>(bomb));
    // The pool reuses a bomb for whoever births it next: it is ours only
    // while alive with this flyer as its carrier.
    if (!held->isAlive() || held->carrier != this) {
        bomb = nullptr;
        return nullptr;
    }
    return held;
}

void Obj::fetchBomb() {
    if (heldBomb()) return;
    EnemyMgrBase* bombs = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kBombType) : nullptr;
    if (!bombs) return;
    EnemyBirthArg arg;
    arg.position = position;
    arg.faceDir = faceDir;
    auto* born = static_cast<Bomb::Obj*>(bombs->birth(arg));
    if (!born) return;
    born->init(nullptr);
    if (Matrix34f* joint = jointMatrix(kBombJoint)) born->startCapture(joint);
    // heldBomb accepts a bomb only if its carrier is this flyer, so without this line the next
    // call would disown it.
    born->carrier = this;
    bomb = born;
}

void Obj::releaseBomb(BombRelease how) {
    Bomb::Obj* held = heldBomb();
    if (!held) return;
    // The capture ends before the velocity is set, so the bomb is free of the joint when it starts
    // to move.
    held->endCapture();
    const float s = tableSin(faceDir);
    const float c = tableCos(faceDir);
    Vector3f v(0.0f, 0.0f, 0.0f);
    // The sideways push follows the facing. At faceDir 0 a Drop gives (0, 100, 50) and a Throw (0,
    // 300, 100); Still keeps zero.
    if (how == BombRelease::Drop) v = Vector3f(s * 50.0f, 100.0f, c * 50.0f);
    if (how == BombRelease::Throw) v = Vector3f(s * 100.0f, 300.0f, c * 100.0f);
    held->setVelocity(v);
    held->faceDir = faceDir;
    held->rotation.y = faceDir;
    held->carrier = nullptr;
    bomb = nullptr;
    if (how == BombRelease::Drop) EnemyFunc::noteFirstAttack(this);
}

bool Obj::dropIsDue(Creature& target) {
    const EnemyParmsBase::Parms& g = general();
    const Vector3f at = target.getPosition();
    // A target almost underneath counts whatever the heading. Farther out it must be within
    // attackRange in three dimensions and inside a cone of attackAngle degrees to either side, so
    // 30 covers 60 in all.
    if (groundDistance(position, at) < g.attackHitRange.value) return true;
    if (!(distance3D(position, at) < g.attackRange.value)) return false;
    const float toward = tableAtan2(at.x - position.x, at.z - position.z);
    return std::fabs(angleDifference(toward, faceDir)) <= g.attackAngle.value * kPi / 180.0f;
}

void Obj::shakeOff() {
    const EnemyParmsBase::Parms& g = general();
    EnemyFunc::flickStickZibbi(this, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, kAwayFromEnemy);
    shakeHitCount = 0.0f;
}

void Obj::burstBalloon(int index) {
    // The index is not checked and must lie in 0 to kBalloons - 1. Without the joint the burst
    // plays at the flyer's position.
    Matrix34f* joint = jointMatrix(kBalloonJoints[index]);
    efx::TBsaraiDead burst;
    efx::Arg at(joint ? joint->getTranslation() : position);
    burst.create(&at);
}

void Obj::landingShake() {
    CameraMgr::startVibration(kLandingShake, position, RumbleMgr::kBothPlayers);
    RumbleMgr::startRumbleAt(kLandingShakeRumble, position, RumbleMgr::kBothPlayers);
}

void Obj::finishWith(StateID next) {
    // The change of state is only booked here. It happens when the stopped motion gives its end
    // event and the state calls transitToNext, so exec keeps running until then.
    nextState = next;
    stopMotion();
}

} // namespace Game::BombSarai
