// The Miulin's object, manager and eight states: how it notices captains and
// Zibbis, chooses where to walk, turns, walks and dashes, goes home, bites,
// shakes off the Zibbis that cling to it, and dies.
#include "Game/Fauna/Miulin.h"

#include <cmath>

#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Fauna/ShijimiChou.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "ID32.h"
#include "Matrix34f.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "efx/Arg.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Miulin {

namespace {

constexpr float kMiuDegToRad = kPi / 180.0f;
constexpr int kShijimiType = 77;
constexpr float kMiuShadowLift = 2.0f;
constexpr float kMiuShadowDistance = 20.0f;
constexpr float kMiuShadowSize = 25.0f;
constexpr int kStuckCheckTicks = 120;
// Squared ground distance, so the limit is 30 units. walkForward compares it with the distance
// from the position saved at the last check.
constexpr float kStuckDistance2 = 900.0f;
// Also squared: nearestCandidate passes over a Zibbi 10 units away or closer.
constexpr float kNearestSearchable2 = 100.0f;
// A share of the plain territory radius. Its users multiply first and square afterwards.
constexpr float kHomeShare = 0.7f;
constexpr float kBiteBand = 20.0f;
constexpr float kZibbiBuryDamage = 0.0f;
constexpr float kCaptainBiteDamage = 5.0f;
constexpr float kMiuAnyDirection = -1000.0f;
constexpr float kMiuAnimSpeed = 30.0f;
constexpr float kStopAnimSpeed = 45.0f;
constexpr int kBiteRumble = 12;
constexpr int kWalkLookTicks = 30;
constexpr float kReachRadius = 10.0f;
constexpr float kHomeTurnLimit = 0.01f;
constexpr float kWaterBounceScale = 0.8f;

Obj& miulin(EnemyBase* e) { return *static_cast<Obj*>(e); }
// The tick counters in this code move only when this is true, so their limits are in ticks and not
// in update calls.
bool miuTick() { return frame_timing::tickDue(); }

// Height is ignored and no root is taken, so limits compared with the result must be squared too.
float groundDistance2To(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Angle zero points along +z and a quarter turn along +x. This matches the use of
// tableSin(faceDir) for x and tableCos(faceDir) for z when moving and biting.
float directionTo(const Vector3f& from, const Vector3f& to) {
    return normalizeAngle(tableAtan2(to.x - from.x, to.z - from.z));
}

bool isTargetableZibbi(Zibbi& z) { return z.isAvailable() && z.isAlive() && !z.isStickToMouth(); }

// Unlike forEachLive, the visitor answers whether to go on: false ends the walk. A null manager
// visits nothing.
template <class T, class Visit>
void eachLive(MonoObjectMgr<T>* mgr, Visit visit) {
    for (int i = 0; mgr && i < mgr->capacity; ++i) {
        if (mgr->freeFlags[i] != 0) continue;
        if (!visit(mgr->objects[i])) return;
    }
}

} // namespace

// The angles are held in degrees, and the code multiplies them by kMiuDegToRad wherever it
// compares them with a direction.
ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      returnTicks(this, makeID32("ip01"), "リターンカウンター", 100, 0, 1000),
      biteAngle(this, makeID32("fp03"), "連続プレス角度", 20.0f, 0.0f, 180.0f),
      dashSpeedFactor(this, makeID32("fp04"), "ダッシュ速度係数", 2.0f, 0.0f, 10.0f),
      dashAnimFactor(this, makeID32("fp05"), "ダッシュアニメ係数", 2.0f, 0.0f, 10.0f),
      turnEndAngle(this, makeID32("fp06"), "ターン終了角度", 10.0f, 0.0f, 180.0f),
      dashAngle(this, makeID32("fp07"), "ダッシュ可能角度", 30.0f, 0.0f, 180.0f),
      biteReach(this, makeID32("fp08"), "最小攻撃範囲", 25.0f, 0.0f, 100.0f) {}

// Both blocks come from one stream, so the base parameters must be read before the Miulin's own.
void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// When the base block fails, the && stops there and the second block is not read.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// --- life ------------------------------------------------------------------------------

Obj::Obj() {
    // This points at properAnimator and not at a separate heap block, so the destructor clears it
    // without deleting it.
    animator = &properAnimator;
    setFSM(new FSM);
}

Obj::~Obj() {
    delete fsm;
    animator = nullptr;
}

// The object takes ownership and the destructor deletes the machine. The states are registered
// first, and the current state stays null until onInit starts kWait.
void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::onBirth(const Vector3f& birthPosition, float birthFaceDir) {
    EnemyBase::onBirth(birthPosition, birthFaceDir);
    // The butterflies are optional: with no general manager, or none for this type, the birth is
    // complete without them. The dynamic_cast below likewise yields null for a manager of another
    // class.
    EnemyMgrBase* butterflies = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kShijimiType) : nullptr;
    if (!butterflies) return;
    EnemyBirthArg arg;
    arg.position = birthPosition + Vector3f(0.0f, kFlockHeight, 0.0f);
    arg.faceDir = birthFaceDir;
    if (auto* swarm = dynamic_cast<ShijimiChou::Mgr*>(butterflies))
        swarm->createRestingFlock(arg, this, kFlockSize, ShijimiChou::Placement::Exact);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    waistJoint = model ? model->getJoint("jnt_koshi") : nullptr;
    // The joint is looked up anew at each init, and a model without it stops here.
    if (!waistJoint) QUTException::panic(kSource, 74, "Z2Assert");
    stayHomeTimer = 0;
    lastCheckPosition = homePosition;
    isReturningHome = false;
    stuckCheckTimer = 0;
    // A first life starts calm: the alert time has passed, nothing chosen.
    alertTimer = general().alertTime.value;
    // The states read a negative nextState as nothing chosen yet.
    nextState = noStateId<StateID>();
    // Started last, because the init of the wait state already works on this object and clears
    // isReturningHome itself.
    fsm->start(this, kWait, nullptr);
}

void Obj::simulate(float frameTime) {
    // Counts down once per due tick and is held at zero. While it is above zero, searchAngle
    // refuses to look for targets unless the Miulin is alert.
    if (miuTick() && --stayHomeTimer < 0) stayHomeTimer = 0;
    EnemyBase::simulate(frameTime);
}

// The state runs first with this frame's target. A target that has died is dropped afterwards, so
// the next frame does not start out chasing it. alertTimer grows here and is set back to zero by
// searchAngle.
void Obj::doUpdate() {
    fsm->exec(this);
    alertTimer += Creature::frameTime();
    if (targetCreature && !targetCreature->isAlive()) targetCreature = nullptr;
}

void Obj::collisionCallback(CollEvent& event) {
    EnemyBase::collisionCallback(event);
    // Cleared after the base class has handled the event, so a push it stored there is not kept.
    collisionPush = Vector3f();
}

void Obj::initWalkSmokeEffect() {
    // Existing effects end the call, so repeated calls do not allocate again. Both foot joints are
    // checked before alloc, so a model lacking one gets no half-filled set.
    if (!model || walkSmokeMgr.effects) return;
    if (!model->getJoint("jnt_footR") || !model->getJoint("jnt_footL")) return;
    walkSmokeMgr.alloc(2);
    walkSmokeMgr.setup(0, model, "jnt_footR", 0.0f);
    walkSmokeMgr.setup(1, model, "jnt_footL", 0.0f);
}

void Obj::getShadowParam(ShadowParam& out) {
    // The shadow follows the waist sideways but takes its height from the object's position, so it
    // doesn't bob with the body. Before the joint is known, the position serves for both.
    const Vector3f waist =
        waistJoint ? reinterpret_cast<Matrix34f*>(waistJoint->getWorldMatrix())->getTranslation() : position;
    out.position = Vector3f(waist.x, position.y + kMiuShadowLift, waist.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = kMiuShadowDistance;
    out.radius = kMiuShadowSize;
}

void Obj::wallCallback(const MoveInfo&) {
    // Touching a wall gives up the chase and points the Miulin home. The timer keeps searchAngle
    // from picking a target again at once, though an alert overrides it.
    stayHomeTimer = kStayHomeTicks;
    targetCreature = nullptr;
    targetPosition = homePosition;
}

// --- senses ------------------------------------------------------------------------------

bool Obj::inBiteReach(Creature& creature) {
    // The reach is a ring in front of the body, built from squared values. With a reach of 25 and
    // a hit range of 15, the squared distance must lie between 400 and 850, so about 20 to 29
    // units and not 10 to 40. A hit range above the reach makes the lower bound negative, and then
    // nothing is too close.
    const float angle = own().biteAngle.value * kMiuDegToRad;
    const float hit = general().attackHitRange.value;
    const float reach = own().biteReach.value;
    const Vector3f at = creature.getPosition();
    if (std::fabs(angleDifference(directionTo(position, at), faceDir)) > angle) return false;
    const float d2 = groundDistance2To(position, at);
    return reach * reach - hit * hit < d2 && d2 < reach * reach + hit * hit;
}

bool Obj::isAttackableTarget() {
    // The present target has priority, and this is the only way a captain passes. Otherwise the
    // first fitting Zibbi in manager order is taken, which need not be the nearest, and it becomes
    // the new target.
    if (targetCreature && inBiteReach(*targetCreature)) return true;
    Zibbi* found = nullptr;
    eachLive<Zibbi>(zibbiMgr, [&](Zibbi& z) {
        if (!isTargetableZibbi(z) || !inBiteReach(z)) return true;
        found = &z;
        return false;
    });
    if (!found) return false;
    targetCreature = found;
    return true;
}

// Tells whether a search is allowed and gives its half angle in radians. It drops the current
// target in every case, so a caller that still needs one must find it again afterwards.
bool Obj::searchAngle(float& angle) {
    const EnemyParmsBase::Parms& g = general();
    targetCreature = nullptr;
    angle = g.searchAngle.value * kMiuDegToRad;
    const bool near =
        EnemyFunc::isThereNavi(this, g.privateRadius.value) || EnemyFunc::isThereZibbi(this, g.privateRadius.value);
    // Someone within the private radius, or low life, restarts the alert and opens the search to
    // the full circle. Returning here also bypasses stayHomeTimer.
    if (near || life < g.alertLife.value) {
        alertTimer = 0.0f;
        angle = kPi;
        return true;
    }
    // The alert lasts until alertTimer has climbed back to alertTime, so the Miulin keeps looking
    // all round for a while after the cause is gone.
    if (alertTimer < g.alertTime.value) {
        angle = kPi;
        return true;
    }
    return stayHomeTimer <= 0;
}

Creature* Obj::nearestCandidate(float angle) {
    const EnemyParmsBase::Parms& g = general();
    // A squared distance, handed to the captain search by address and then used by the Zibbi loop:
    // a Zibbi replaces the candidate only when it is strictly nearer than this.
    float best = g.searchRadius.value * g.searchRadius.value;
    // The captain search gets the parameter's own angle in degrees. The angle passed in, in
    // radians, applies to the Zibbis below.
    Creature* candidate = EnemyFunc::getNearestNavi(this, g.searchAngle.value, g.searchRadius.value, &best);
    eachLive<Zibbi>(zibbiMgr, [&](Zibbi& z) {
        if (!isTargetableZibbi(z) || z.isStickTo()) return true;
        const Vector3f at = z.getPosition();
        if (std::fabs(angleDifference(directionTo(position, at), faceDir)) > angle) return true;
        const float d2 = groundDistance2To(position, at);
        if (d2 > kNearestSearchable2 && d2 < best) {
            candidate = &z;
            best = d2;
        }
        return true;
    });
    return candidate;
}

// On failure targetCreature is left null, since searchAngle has cleared it, while targetPosition
// keeps its old value. On success the walk home is called off as well.
bool Obj::searchTarget() {
    float angle = 0.0f;
    if (!searchAngle(angle)) return false;
    if (isReturningHome) {
        // Hits taken on the way home allow a search at any distance. The count is used up, so they
        // do so once.
        if (shakeHitCount > 0.0f) {
            shakeHitCount = 0.0f;
        } else {
            // Without hits, a returning Miulin ignores targets until it is back within 0.7 of its
            // territory. With a radius of 200 that is 140 units, compared as 19600.
            const float limit = kHomeShare * general().territoryRadius.value;
            if (groundDistance2To(position, homePosition) > limit * limit) return false;
        }
    }
    Creature* found = nearestCandidate(angle);
    if (!found) return false;
    targetCreature = found;
    targetPosition = found->getPosition();
    isReturningHome = false;
    return true;
}

bool Obj::isOutOfTerritory() {
    const float t = general().territoryRadius.value;
    return groundDistance2To(position, homePosition) > t * t;
}

bool Obj::searchTargetInView() {
    float view = general().sightAngle.value;
    // Hits widen the view to 180 degrees to either side for this one search, then the count is
    // spent.
    if (shakeHitCount > 0.0f) {
        shakeHitCount = 0.0f;
        view = 180.0f;
    }
    targetCreature = EnemyFunc::getNearestZibbiOrNavi(this, view, general().searchRadius.value);
    if (!targetCreature) return false;
    targetPosition = targetCreature->getPosition();
    return true;
}

// These three belong together: turnToTarget prefers a live target over targetPosition, so a target
// left set would pull the Miulin away from home.
void Obj::startReturnHome() {
    targetCreature = nullptr;
    isReturningHome = true;
    targetPosition = homePosition;
}

// --- moving ------------------------------------------------------------------------------

void Obj::walkForward() {
    const ProperParms& p = own();
    float speedFactor = 1.0f;
    float animFactor = 1.0f;
    // It dashes only with a target inside dashAngle of its facing. Without one, or while still
    // turning towards it, both factors stay at 1.
    if (targetCreature && std::fabs(angleDifference(directionTo(position, targetCreature->getPosition()), faceDir)) <
                              p.dashAngle.value * kMiuDegToRad) {
        speedFactor = p.dashSpeedFactor.value;
        animFactor = p.dashAnimFactor.value;
        setBattleStateCautious();
    } else {
        setBattleStateAggressive();
    }
    const float speed = speedFactor * general().moveSpeed.value;
    // The vertical part is kept, so walking changes only the ground speed.
    targetVelocity = Vector3f(tableSin(faceDir) * speed, targetVelocity.y, tableCos(faceDir) * speed);
    setAnimSpeed(kMiuAnimSpeed * animFactor);
    if (miuTick()) ++stuckCheckTimer;
    // Progress is checked on the 121st tick, not continuously. If the Miulin has moved less than
    // 30 units since the last check, it drops its target and heads home. Either way a new
    // measuring span starts from here.
    if (stuckCheckTimer > kStuckCheckTicks) {
        if (groundDistance2To(position, lastCheckPosition) < kStuckDistance2) {
            stayHomeTimer = kStayHomeTicks;
            targetCreature = nullptr;
            targetPosition = homePosition;
        }
        lastCheckPosition = position;
        stuckCheckTimer = 0;
    }
}

// Turns one step towards the target, or towards targetPosition without one. k scales both the rate
// and the cap, so 0.5 turns half as eagerly. The result is the angle in radians left before this
// step, not after it.
float Obj::turnToTarget(float k) {
    const Vector3f point = targetCreature ? targetCreature->getPosition() : targetPosition;
    const float diff = angleDifference(directionTo(position, point), faceDir);
    const float ratio = EnemyFunc::frameRatio();
    const float cap = general().turnSpeedMax.value * k * kMiuDegToRad * ratio;
    float rate = general().turnSpeedRate.value * k;
    // Each step removes a share of the remaining angle, so the share must be compounded for other
    // frame lengths. A rate of 0.2 at ratio 0.5 becomes about 0.106, and two such steps leave 0.8
    // of the angle, just as one full step does.
    if (ratio != 1.0f) rate = 1.0f - std::pow(1.0f - rate, ratio);
    float step = rate * diff;
    if (std::fabs(step) > cap) step = step > 0.0f ? cap : -cap;
    faceDir = normalizeAngle(faceDir + step);
    // Kept equal to faceDir, so that the stored rotation and the heading used for moving agree.
    rotation.y = faceDir;
    return std::fabs(diff);
}

bool Obj::isReachedDestination(float radius) {
    // On the way home the caller's radius is replaced by homeRadius.
    if (isReturningHome) radius = general().homeRadius.value;
    return groundDistance2To(position, targetPosition) < radius * radius;
}

void Obj::setRandomDestination() {
    if (isReturningHome) {
        targetPosition = homePosition;
        return;
    }
    // The point lies on the rim of the territory, not inside it. A roll of 8192 gives a quarter
    // turn, which puts it one radius from home along +x.
    const float theta = float(pc_rand()) / 32768.0f * kTwoPi;
    const float t = general().territoryRadius.value;
    targetPosition =
        Vector3f(homePosition.x + tableSin(theta) * t, homePosition.y, homePosition.z + tableCos(theta) * t);
}

// Follows the rules of searchTarget but always leaves a destination: a target, home, or a random
// point. It also turns slightly, and returns true when the angle is wide enough to need the turn
// state.
bool Obj::chooseDestination() {
    float angle = 0.0f;
    const bool mayLook = searchAngle(angle);
    bool decided = false;
    if (mayLook && isReturningHome) {
        if (shakeHitCount > 0.0f) {
            shakeHitCount = 0.0f;
        } else {
            const float limit = kHomeShare * general().territoryRadius.value;
            if (groundDistance2To(position, homePosition) > limit * limit) {
                // Still too far out to look for targets, so home is the decision and the candidate
                // search is skipped.
                targetPosition = homePosition;
                decided = true;
            }
        }
    }
    if (mayLook && !decided) {
        if (Creature* found = nearestCandidate(angle)) {
            targetCreature = found;
            targetPosition = found->getPosition();
            isReturningHome = false;
            decided = true;
        }
    }
    // Reached when looking is not allowed or nothing was found.
    if (!decided) {
        if (isReturningHome)
            targetPosition = homePosition;
        else
            setRandomDestination();
    }
    return turnToTarget(0.1f) >= own().turnEndAngle.value * kMiuDegToRad;
}

// --- the bite ----------------------------------------------------------------------------

Vector3f Obj::createAttackEffect(const Vector3f& offset) {
    // The offset is in the body's own frame and is rotated by faceDir. Facing along +z, an offset
    // of (11, 0, 56) lies 11 to the +x side and 56 ahead. The rotated point is returned so that a
    // caller can rumble there, while the water effect uses the body's position.
    Matrix34f turn;
    turn.makeTR(Vector3f(), Vector3f(0.0f, faceDir, 0.0f));
    const Vector3f point = position + turn.mtxMult(offset);
    efx::Arg at(point);
    efx::TMiuAttack().create(&at);
    if (waterBox) createBounceEffect(position, kWaterBounceScale);
    return point;
}

void Obj::flickAll() {
    const EnemyParmsBase::Parms& g = general();
    EnemyFunc::flickNearbyZibbi(this, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, kMiuAnyDirection);
    EnemyFunc::flickStickZibbi(this, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, kMiuAnyDirection);
    EnemyFunc::flickNearbyNavi(this, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, kMiuAnyDirection);
    // The hits are answered by this shake, so they must not also trigger the wider searches that
    // test this count.
    shakeHitCount = 0.0f;
}

bool Obj::insideBite(const Vector3f& at) const {
    // Victims are taken from a circle centred biteReach ahead, within 20 units of height. This
    // differs from the ring and angle of inBiteReach, so a creature that prompted the attack is
    // not necessarily hit.
    const Vector3f centre = position + Vector3f(tableSin(faceDir), 0.0f, tableCos(faceDir)) * own().biteReach.value;
    const float radius = general().attackHitRange.value;
    return std::fabs(at.y - position.y) < kBiteBand && groundDistance2To(at, centre) < radius * radius;
}

// Zibbis fill the array first and captains get what room is left. capacity must be at least one,
// because the first Zibbi is stored before the count is compared with it.
int Obj::collectBitten(Creature** out, int capacity) {
    int count = 0;
    eachLive<Zibbi>(zibbiMgr, [&](Zibbi& z) {
        // Zibbis clinging to this Miulin are left out here; flickAll deals with them.
        if (z.isAlive() && z.stickTarget != this && insideBite(z.getPosition())) out[count++] = &z;
        return count < capacity;
    });
    eachLive<Navi>(naviMgr, [&](Navi& n) {
        // The room is tested before storing, since the Zibbi pass may have filled the array
        // already.
        if (count < capacity && n.isAlive() && insideBite(n.getPosition())) out[count++] = &n;
        return count < capacity;
    });
    return count;
}

float Obj::buryDamage(Creature& victim) { return victim.isNavi() ? kCaptainBiteDamage : kZibbiBuryDamage; }

void Obj::bite() {
    // Ends the turning in the attacking state, so the heading is fixed from the bite to the end of
    // the motion.
    isTurning = false;
    Creature* bitten[kMaxBitten];
    // The victims are gathered before any of them is stimulated, so their reactions can't disturb
    // the walk through the managers.
    const int count = collectBitten(bitten, kMaxBitten);
    for (int i = 0; i < count; ++i) {
        // A bitten target is let go, so the next isAttackableTarget has to find another Zibbi for
        // the attack to be repeated.
        if (targetCreature == bitten[i]) targetCreature = nullptr;
        InteractBury bury(this, buryDamage(*bitten[i]));
        bitten[i]->stimulate(bury);
    }
    flickAll();
    createAttackEffect(Vector3f(-20.0f, 0.0f, 31.0f));
    const Vector3f centre = position + Vector3f(tableSin(faceDir), 0.0f, tableCos(faceDir)) * own().biteReach.value;
    RumbleMgr::startRumbleAt(kBiteRumble, centre, RumbleMgr::kBothPlayers);
}

// --- the states --------------------------------------------------------------------------

namespace {

struct MiuState : EnemyState<StateID> {
    MiuState(StateID id, const char* stateName) : EnemyState(id, stateName) {}
};

void zeroVelocities(Obj& o) {
    o.velocity = Vector3f();
    o.targetVelocity = Vector3f();
}

struct StateWait : MiuState {
    StateWait() : MiuState(kWait, "wait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = miulin(e);
        o.startMotion(Motion::kWait, nullptr);
        o.finishMotion();
        zeroVelocities(o);
        o.setBattleStateAggressive();
        // The constraint and the hidden life gauge last as long as the wait. exec undoes both when
        // it leaves.
        o.constraintOn();
        o.statusFlags &= ~uint32_t(EnemyBase::LifeGauge);
        o.isReturningHome = false;
        o.setAnimSpeed(kMiuAnimSpeed);
    }
    void exec(EnemyBase* e) override {
        Obj& o = miulin(e);
        // The wait goes on until something is in view. Every branch after this line leaves the
        // state.
        if (!o.searchTargetInView()) return;
        if (o.life <= 0.0f)
            o.transitTo(kDead);
        else if (o.isAttackableTarget())
            o.transitTo(kAttackStart);
        else if (o.chooseDestination())
            o.transitTo(kTurn);
        else
            o.transitTo(kWalk);
        o.constraintOff();
        o.statusFlags |= EnemyBase::LifeGauge;
    }
};

struct StateWalk : MiuState {
    StateWalk() : MiuState(kWalk, "walk") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = miulin(e);
        // While this is negative the walk still steers. Once something is chosen, the choice waits
        // here until the stopping motion has ended.
        o.nextState = noStateId<StateID>();
        o.startMotion(Motion::kWalk, nullptr);
        o.setAnimSpeed(kMiuAnimSpeed);
        o.walkTicks = 0;
        if (!o.targetCreature) return;
        o.returnCounter = 0;
        const float d = angleDifference(directionTo(o.position, o.targetCreature->getPosition()), o.faceDir);
        // A target far to the side is turned to first. With a turnEndAngle of 10, that means more
        // than 30 degrees.
        if (std::fabs(d) > 3.0f * o.own().turnEndAngle.value * kMiuDegToRad) o.transitTo(kTurn);
    }
    void exec(EnemyBase* e) override {
        Obj& o = miulin(e);
        if (o.nextState < 0) chooseWay(o);
        // Tested on every frame, even after a choice was made, so death or a needed shake can
        // replace an earlier decision to turn.
        if (o.life <= 0.0f) {
            o.nextState = kDead;
            o.stopMotion();
        } else if (EnemyFunc::shouldFlick(&o, false)) {
            o.nextState = kFlick;
            o.stopMotion();
        } else if (o.isAttackableTarget()) {
            o.nextState = kAttackStart;
            o.stopMotion();
        }
        if (o.isStopMotion()) {
            o.setAnimSpeed(kStopAnimSpeed);
            // Overrides the speed walkForward may have set this frame, so the Miulin stands while
            // the motion winds down.
            o.targetVelocity = Vector3f();
        }
        if (o.endEvent()) {
            o.transitTo(o.nextState);
            o.resetAnimSpeed();
            zeroVelocities(o);
        }
    }
    static void chooseWay(Obj& o) {
        if (miuTick()) ++o.walkTicks;
        o.walkForward();
        if (o.isReturningHome) {
            // Only the walk home steers as it goes. Otherwise the Miulin walks straight and leaves
            // through kTurn to correct its heading.
            o.turnToTarget(1.0f);
        } else if (o.isOutOfTerritory() || o.returnCounter > o.own().returnTicks.value) {
            o.startReturnHome();
            o.stopMotion();
            o.nextState = kTurn;
            o.returnCounter = 0;
            return;
        }
        if (o.isReachedDestination(kReachRadius)) {
            if (o.isReturningHome) {
                o.stopMotion();
                o.nextState = kWait;
            } else if (o.chooseDestination()) {
                o.stopMotion();
                o.nextState = kTurn;
            }
            return;
        }
        // The heading is not judged for the first 30 ticks, which keeps a fresh walk from falling
        // straight back into a turn.
        if (o.walkTicks <= kWalkLookTicks) return;
        Vector3f point;
        if (o.targetCreature) {
            point = o.targetCreature->getPosition();
            o.returnCounter = 0;
        } else {
            // returnCounter grows only on ticks that began without a target. When it passes
            // returnTicks, 100 by default, the Miulin gives up and goes home.
            point = o.searchTarget() ? o.targetCreature->getPosition() : *o.getGoalPosition();
            if (miuTick()) ++o.returnCounter;
        }
        // Three times the angle at which a turn ends. With 10 degrees, turning stops below 10 and
        // resumes above 30, and the gap keeps the two states from alternating.
        if (std::fabs(angleDifference(directionTo(o.position, point), o.faceDir)) >
            3.0f * o.own().turnEndAngle.value * kMiuDegToRad) {
            o.stopMotion();
            o.nextState = kTurn;
        }
    }
};

struct StateAttackStart : MiuState {
    StateAttackStart() : MiuState(kAttackStart, "attackstart") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = miulin(e);
        o.startMotion(Motion::kAttackStart, nullptr);
        o.setAnimSpeed(kMiuAnimSpeed);
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        if (miulin(e).endEvent()) miulin(e).transitTo(kAttacking);
    }
};

struct StateAttacking : MiuState {
    StateAttacking() : MiuState(kAttacking, "attackind") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = miulin(e);
        o.startMotion(Motion::kAttacking, nullptr);
        o.setAnimSpeed(kMiuAnimSpeed);
        // Lets the Miulin follow its target at half strength until bite clears the flag.
        o.isTurning = true;
    }
    void exec(EnemyBase* e) override {
        Obj& o = miulin(e);
        if (o.isTurning) o.turnToTarget(0.5f);
        if (o.keyEvent(3)) {
            // The rumble where this key's dust rises.
            const Vector3f dust = o.createAttackEffect(Vector3f(11.0f, 0.0f, 56.0f));
            RumbleMgr::startRumbleAt(kBiteRumble, dust, RumbleMgr::kBothPlayers);
        }
        // Key 2 is the moment of the bite itself; key 3 above only raises dust and rumble.
        if (o.keyEvent(2)) {
            EnemyFunc::noteFirstAttack(&o);
            o.bite();
        }
        if (!o.endEvent()) return;
        o.nextState = kAttackEnd;
        // The attack repeats for as long as something is in reach. A dying Miulin goes through
        // kAttackEnd, which leads on to kDead.
        if (o.life > 0.0f && o.isAttackableTarget()) o.nextState = kAttacking;
        o.transitTo(o.nextState);
    }
};

struct StateAttackEnd : MiuState {
    StateAttackEnd() : MiuState(kAttackEnd, "attackend") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = miulin(e);
        o.startMotion(Motion::kAttackEnd, nullptr);
        o.setAnimSpeed(kMiuAnimSpeed);
        // The default way out. exec replaces it when life has run out or a shake is due, with
        // death tested first.
        o.nextState = kTurn;
        o.setBattleStateAggressive();
    }
    void exec(EnemyBase* e) override {
        Obj& o = miulin(e);
        if (o.life <= 0.0f)
            o.nextState = kDead;
        else if (EnemyFunc::shouldFlick(&o, false))
            o.nextState = kFlick;
        if (o.endEvent()) o.transitTo(o.nextState);
    }
};

struct StateTurn : MiuState {
    StateTurn() : MiuState(kTurn, "turn") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = miulin(e);
        if (!o.searchTarget()) o.setRandomDestination();
        // Heading home needs an almost exact facing, 0.01 radians or about 0.6 degrees, before the
        // turn is skipped.
        const float limit = o.isReturningHome ? kHomeTurnLimit : o.own().turnEndAngle.value * kMiuDegToRad;
        if (o.turnToTarget(1.0f) < limit) {
            o.transitTo(kWalk);
            return;
        }
        o.startMotion(Motion::kTurn, nullptr);
        o.setAnimSpeed(kMiuAnimSpeed);
        zeroVelocities(o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = miulin(e);
        if (o.life <= 0.0f) {
            o.nextState = kDead;
            o.stopMotion();
        } else if (EnemyFunc::shouldFlick(&o, false)) {
            o.nextState = kFlick;
            o.stopMotion();
        } else if (o.isAttackableTarget()) {
            o.nextState = kAttackStart;
            o.stopMotion();
        } else {
            // The search is renewed each frame so that the turn follows a moving target, but it
            // stops once the motion is ending.
            if (o.isStopMotion())
                o.setAnimSpeed(kStopAnimSpeed);
            else
                o.searchTarget();
            if (o.turnToTarget(1.0f) < o.own().turnEndAngle.value * kMiuDegToRad) {
                o.stopMotion();
                o.nextState = kWalk;
            }
        }
        // A turn whose animation ends with nothing chosen turns again.
        if (o.endEvent()) o.transitTo(o.nextState < 0 ? kTurn : o.nextState);
    }
};

struct StateFlick : MiuState {
    StateFlick() : MiuState(kFlick, "flick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = miulin(e);
        o.startMotion(Motion::kFlick, nullptr);
        o.setAnimSpeed(kMiuAnimSpeed);
        o.setBattleStateAggressive();
    }
    void exec(EnemyBase* e) override {
        Obj& o = miulin(e);
        // The shake takes effect at this key and not on entry. What follows is decided only when
        // the motion has ended.
        if (o.keyEvent(3)) o.flickAll();
        if (!o.endEvent()) return;
        if (o.life <= 0.0f)
            o.transitTo(kDead);
        else if (o.isAttackableTarget())
            o.transitTo(kAttackStart);
        else
            o.transitTo(kTurn);
    }
};

struct StateDead : MiuState {
    StateDead() : MiuState(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = miulin(e);
        o.startMotion(Motion::kDead, nullptr);
        o.setAnimSpeed(kMiuAnimSpeed);
        o.setBattleStateAggressive();
        // It becomes a carcass on entry, while the object itself is removed only when the death
        // motion ends.
        o.becomeCarcass();
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = miulin(e);
        if (o.keyEvent(2)) o.createDownEffect();
        if (o.endEvent()) o.kill(nullptr);
    }
};

} // namespace

// The slots are indexed by state id. Each one must be filled, because init registers and the
// destructor deletes every entry.
FSM::FSM() {
    machineName = "Miulin::FSM";
    owned[kWait] = new StateWait;
    owned[kWalk] = new StateWalk;
    owned[kAttackStart] = new StateAttackStart;
    owned[kAttacking] = new StateAttacking;
    owned[kAttackEnd] = new StateAttackEnd;
    owned[kTurn] = new StateTurn;
    owned[kFlick] = new StateFlick;
    owned[kDead] = new StateDead;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // The table is sized before the states are registered in it.
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

// --- the manager -------------------------------------------------------------------------

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "ミウリンマネージャ"; }
Mgr::~Mgr() {}
void Mgr::doAlloc() { init(new Parms); }

// Answers only for its own type id and returns null for another.
EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::Miulin
