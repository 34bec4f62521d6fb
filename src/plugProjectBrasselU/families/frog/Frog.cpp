/*
 * Drives a frog that watches for a target, leaps at it, hangs in the air and drops on whatever
 * stands below. Each update steps the alert timer and then runs the current state. A leap passes
 * through Jump, JumpWait, Fall and Attack, and afterwards the frog waits or, if too far out, turns
 * and hops home. The states share their data through Obj: jumpTarget must be set before Jump
 * launches, airTimer runs from the launch, and nextState holds a choice until the motion ends. The
 * second kind, MaroFrog, uses the same machine and replaces the step that adjusts the jump target.
 */
#include <cmath>
#include <cstdio>

#include "Game/Zibbi/AIConstants.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Fauna/Frog.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Fauna/Kabuto.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Map/seaMgr.h"
#include "Stream.h"
#include "efx/TEnemy.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Frog {

namespace {

// The angle parameters are in degrees, while faceDir and the angle differences are in radians.
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kNoAngle = -1000.0f;
constexpr float kFacingAngle = 0.17453294f; // 10 degrees
constexpr float kHopHomeTime = 7.5f;
// Its animations, by the state that plays them; the turn serves both turns.
namespace Motion {
constexpr int kDead = 0;
constexpr int kWait = 1;
constexpr int kWaitRare = 2; // one wait in five
constexpr int kHop = 3;
constexpr int kTurn = 4;
constexpr int kJump = 5;
constexpr int kJumpWait = 6;
constexpr int kFall = 7;
constexpr int kAttack = 8;
constexpr int kFail = 9;
} // namespace Motion
constexpr int kCarcassAnim = 10;
// The key events of its animations, by what each marks.
namespace Key {
// A key number has meaning only within the motion being played: 2 is the body's fall in the death
// motion and the take-off in a jump or hop. Test it only in the state that plays that motion.
constexpr int kBodyDown = 2; // death: the body hits the ground
constexpr int kTakeOff = 2;  // jump, and each hop: it leaves the ground
constexpr int kHopLand = 3;  // hop: it lands
} // namespace Key
constexpr int kBothPlayers = 2;
constexpr uint32_t kTakeOffWater = 0x582C;
constexpr uint32_t kTakeOffLand = 0x5825;
constexpr uint32_t kLandWater = 0x582D;
constexpr uint32_t kLandLand = 0x5827;

// One line per kind when its air time is 0 and jumps lose their reach.
struct FrogLog {
    // Index 1 is the Maro kind and 0 the other. The flags are shared by all frogs, so a message is
    // printed once per kind, not once per frog.
    bool noAirTime[2] = {false, false};
};
FrogLog g_log;

EnemyParmsBase::Parms& common(Obj& o) { return o.enemyParms()->general; }
bool lifeGone(Obj& o) { return o.life <= 0.0f; }

// Height is ignored here. The attack and territory tests use the 3D distance instead, so the two
// can disagree on a slope.
float horizontalDistance(const Vector3f& a, const Vector3f& b) { return distance2D(a.x, a.z, b.x, b.z); }

// The horizontal unit vector from a to b; zero when they coincide.
Vector3f horizontalDirection(const Vector3f& a, const Vector3f& b) {
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    return d > 0.0f ? Vector3f(dx / d, 0.0f, dz / d) : Vector3f(0.0f, 0.0f, 0.0f);
}

} // namespace

ProperParms::ProperParms()
    : Parameters("FrogParms"),
      airTime(this, makeID32("fp01"), "空中時間", 1.5f, 0.0f, 5.0f),
      jumpSpeed(this, makeID32("fp02"), "ジャンプ速度", 400.0f, 0.0f, 1000.0f),
      failChance(this, makeID32("fp03"), "失敗確率", 0.2f, 0.0f, 1.0f),
      fallSpeed(this, makeID32("fp04"), "落下初速度", 300.0f, 0.0f, 500.0f) {}

void Parms::read(Stream& stream) {
    // The stream is read in sequence, so the common parameters must come before the frog's own.
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// If the common part fails, the frog's own parameters are not read at all and keep their values.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

Obj::Obj() {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
}

// A frog freed with its drip held takes the drip with it: the emitter would
// otherwise follow a position that is gone.
Obj::~Obj() {
    pota.forceKill();
    delete fsm;
    // The animator is a member of this object and is destroyed right after this body, so the
    // pointer to it must not outlive it.
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    // The machine has its states but no current one until onInit starts it in Wait.
    fsm->setCurrState(this, nullptr);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    airTimer = 0.0f;
    // A new frog starts with a high alert timer, while finding a target sets it to 0. The search
    // angle is worked out from this value.
    alertTimer = 128.0f;
    hopping = false;
    pressing = false;
    nextState = noStateId<StateID>();
    // Started last, so that Wait's init finds the fields above already reset.
    fsm->start(this, kWait, nullptr);
}

void Obj::onKill(CreatureKillArg* arg) {
    finishPotaEffect();
    EnemyBase::onKill(arg);
}

void Obj::doUpdate() {
    // The timer is stepped before the state runs, so the search angle a state asks for belongs to
    // this frame.
    updateAlertTimer();
    fsm->exec(this);
}

void Obj::clearTargetVelocity() {
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    finishPotaEffect();
}

void Obj::doFinishStoneState() {
    const StateID id = getStateID();
    // This is a range test on StateID, so it depends on the enum's order: a state inserted between
    // kJump and kAttack would be caught too. A leap broken off by petrification is not resumed;
    // the frog starts over from Turn.
    if (id >= kJump && id <= kAttack) transitTo(kTurn);
}

void Obj::doFinishFitState() {
    if (getStateID() == kJump) transitTo(kTurn);
}

void Obj::startCarcassMotion(SysShape::AnimInfo*) { startMotion(kCarcassAnim, nullptr); }

void Obj::startStationaryMode() {
    EnemyBase::startStationaryMode();
    showPotaEffect();
}

Vector3f Obj::centre() const { return boundingSphere.center; }

void Obj::collisionCallback(CollEvent& event) {
    Creature* other = event.other;
    // Crushing works only while pressing is set, from Fall's start until the landing, and only on
    // a captain or Zibbi that has floor under it. The collision is recorded below in either case.
    if (other && !(statusFlags & Petrified) && pressing && other->floorTriangle &&
        (other->isNavi() || other->isZibbi())) {
        InteractPress press(this, common(*this).attackPower.value, nullptr);
        other->stimulate(press);
    }
    setCollisionEvent(event);
}

void Obj::getShadowParam(ShadowParam& out) {
    const Vector3f c = centre();
    out.position = Vector3f(c.x, position.y + 5.0f, c.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.radius = 17.5f;
    if (!isAlive()) {
        out.height = 22.5f;
    } else if (floorTriangle) {
        out.height = (physicsFlags & EarthquakeStun) ? 75.0f : 50.0f;
    } else {
        // In the air the shadow's height follows the jump: with the default jumpSpeed of 400 it is
        // 0.75 * 400 = 300. While hanging in JumpWait the shadow also starts lower, by its own
        // radius.
        out.height = 0.75f * frogParms().proper.jumpSpeed.value;
        if (getStateID() == kJumpWait) out.position.y -= 17.5f;
    }
}

void Obj::updateAlertTimer() { Kabuto::stepAlertTimer(*this, alertTimer); }

float Obj::getSearchAngle() { return Kabuto::searchAngle(*this, alertTimer); }

Creature* Obj::findTarget() {
    return EnemyFunc::getNearestZibbiOrNavi(this, getSearchAngle(), common(*this).sightRadius.value);
}

float Obj::turnToPoint(const Vector3f& p) { return Kabuto::turnStep(*this, p); }

void Obj::launchJump() {
    statusFlags |= Underground;
    // Restarted at the launch, since JumpWait measures the whole flight with it and not just its
    // own share.
    airTimer = 0.0f;
    const float airTime = frogParms().proper.airTime.value;
    const float d = horizontalDistance(position, jumpTarget);
    Vector3f horizontal(0.0f, 0.0f, 0.0f);
    if (d > 0.0f && airTime > 0.0f) {
        horizontal = horizontalDirection(position, jumpTarget) * (2.0f * d / airTime);
    } else if (d > 0.0f) {
        // An air time of 0 would divide by zero: the frog jumps straight up.
        bool& said = g_log.noAirTime[getEnemyTypeID() == kMaroFrogType ? 1 : 0];
        if (!said) std::printf("[Frog] type %d: air time 0, the jump has no reach\n", getEnemyTypeID());
        said = true;
    }
    velocity = Vector3f(horizontal.x, frogParms().proper.jumpSpeed.value, horizontal.z);
}

// Recomputes the speed that would end at jumpTarget just as the air time runs out. In the example
// of a 150 leap over 1.5 seconds, halfway through 37.5 are left for 0.75 seconds, so the speed is
// 2 * 37.5 / 0.75 = 100, half the initial 200.
void Obj::simulateFlying(float dt) {
    const float remaining = frogParms().proper.airTime.value - airTimer;
    const float d = horizontalDistance(position, jumpTarget);
    if (remaining > 0.0f && d > 0.0f) {
        const float wanted = 2.0f * d / remaining;
        const float current = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
        // The speed is only ever lowered. When more would be needed, the velocity stays as it is
        // and the frog falls short rather than speeding up.
        if (wanted <= current) {
            const Vector3f dir = horizontalDirection(position, jumpTarget);
            velocity.x = dir.x * wanted;
            velocity.z = dir.z * wanted;
        }
    } else {
        // With the time used up or the target right below, sideways motion stops; this also keeps
        // the division above from meeting a zero.
        velocity.x = velocity.z = 0.0f;
    }
    velocity.y -= dt * aiGravity();
    if (velocity.y > 0.0f) {
        turnToPoint(jumpTarget);
    } else {
        // The frog does not come down by gravity. Once the rise is spent its vertical speed is
        // held at 0, so it hangs over its target until Fall gives it a downward velocity.
        velocity.y = 0.0f;
    }
    airTimer += Creature::frameTime();
}

// The landing itself: shakes off the Zibbi clinging to the frog, then shows and sounds the impact.
// In water the effect is placed at the surface instead of at the frog's feet.
void Obj::landPress() {
    EnemyParmsBase::Parms& p = common(*this);
    EnemyFunc::flickStickZibbi(this, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle);
    shakeHitCount = 0.0f;
    Vector3f place(centre().x, position.y, centre().z);
    if (waterBox) {
        place.y = waterBox->getSeaLevel();
        efx::TFrogDive dive;
        efx::Arg at(place);
        dive.create(&at);
        if (soundObj) soundObj->startLandingSound(true, 1.0f);
    } else {
        efx::TFrogLanddrop drops;
        efx::Arg at(place);
        drops.create(&at);
        createDownSmokeEffect(place, getDownSmokeScale());
    }
    CameraMgr::startVibration(6, kBothPlayers);
    RumbleMgr::startRumbleAt(14, place, kBothPlayers);
    if (soundObj) soundObj->startSound(waterBox ? kLandWater : kLandLand);
}

// A lighter landing than landPress, used for the hops home and the fall of a dying frog. It throws
// nobody off.
void Obj::createLandingEffect(float effectScale) {
    const Vector3f place(centre().x, position.y, centre().z);
    if (waterBox) {
        createDropEffect(place, effectScale);
    } else {
        createDownSmokeEffect(place, effectScale);
    }
    CameraMgr::startVibration(0, kBothPlayers);
    RumbleMgr::startRumbleAt(11, place, kBothPlayers);
}

// Gives up on the old home and sets a new one half a homeRadius ahead. With a radius of 50 it lies
// 25 away, so the next distance test in GoHome succeeds and the frog can stop hopping.
void Obj::resetHomeAhead() {
    const float half = common(*this).homeRadius.value * 0.5f;
    homePosition = Vector3f(position.x + tableSin(faceDir) * half, position.y, position.z + tableCos(faceDir) * half);
}

void Obj::startPotaEffect() {
    // The flag prevents a second emitter when the effect is already running. A drip created while
    // effects are hidden is hidden at once.
    if (!potaRunning) {
        efx::Arg at(position);
        pota.create(&at);
        if (potaHidden) pota.hide();
    }
    potaRunning = true;
}

void Obj::finishPotaEffect() {
    // Fading lets the drip end by itself, unlike the destructor, which must kill it outright.
    if (potaRunning) pota.fade();
    potaRunning = false;
}

bool Obj::keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }

// Chooses the next state without entering it yet. A later call in the same frame replaces an
// earlier one, so in an exec the last test has the highest priority, and that is why death is
// tested last.
void Obj::finishWith(StateID next) {
    nextState = next;
    stopMotion();
}

void Obj::transitOnEnd() {
    // A negative nextState means that nothing has been chosen, and the state then stays on past
    // its motion's end. The value is not cleared here, because cleanup still reads it; states that
    // use it reset it in init, or an old choice would be taken up again.
    if (endEvent() && nextState >= 0) transitTo(nextState);
}

void Obj::transitTo(StateID id) { fsm->transit(this, id, nullptr); }

// --- states ------------------------------------------------------------------------

namespace {

Obj& frog(EnemyBase* e) { return *static_cast<Obj*>(e); }

// True when the target is nearer than attackRange in 3D and within attackAngle to either side of
// the facing direction. The signed angle is written to diffOut even when the answer is false, as
// Wait needs it to decide whether to turn.
bool jumpable(Obj& o, Creature* target, float* diffOut = nullptr) {
    const Vector3f p = target->getPosition();
    const float wanted = normalizeAngle(tableAtan2(p.x - o.position.x, p.z - o.position.z));
    const float diff = angleDifference(wanted, o.faceDir);
    if (diffOut) *diffOut = diff;
    return distance3D(o.position, p) < common(o).attackRange.value &&
           std::fabs(diff) <= common(o).attackAngle.value * kDegToRad;
}

struct StateDead : EnemyState<StateID> {
    StateDead() : EnemyState(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = frog(e);
        // A frog can die with Underground still set from a leap, so it is cleared along with the
        // culling.
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling | EnemyBase::Underground);
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.becomeCarcass();
        o.startMotion(Motion::kDead, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = frog(e);
        if (o.keyEvent(Key::kBodyDown)) o.createLandingEffect(o.getDownSmokeScale());
        if (o.endEvent()) o.kill(nullptr);
    }
};

struct StateWait : EnemyState<StateID> {
    StateWait() : EnemyState(kWait, "wait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = frog(e);
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.targetCreature = nullptr;
        // One wait in five, on average, plays the rarer motion.
        o.startMotion(pc_rand_fraction() < 0.2f ? Motion::kWaitRare : Motion::kWait, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = frog(e);
        if (lifeGone(o)) return o.transitTo(kDead);
        // Life and clinging Zibbi are checked on each frame, but a target is sought only when the
        // motion ends. To shake Zibbi off, the frog leaps on the spot, unless adjustJumpTarget
        // moves the target.
        if (EnemyFunc::shouldFlick(&o, false)) {
            o.jumpTarget = o.position;
            o.adjustJumpTarget();
            return o.transitTo(kJump);
        }
        if (!o.endEvent()) return;
        Creature* target = o.findTarget();
        // Entering Wait again restarts the motion and draws anew between the common and the rare
        // one.
        if (!target) return o.transitTo(kWait);
        o.targetCreature = target;
        o.alertTimer = 0.0f;
        float diff = 0.0f;
        if (jumpable(o, target, &diff)) {
            o.jumpTarget = target->getPosition();
            o.adjustJumpTarget();
            return o.transitTo(kJump);
        }
        // The target was seen but cannot be jumped at. If it is already within 10 degrees, turning
        // would gain nothing and the frog waits; at 0.3 radians, about 17 degrees, it turns.
        o.transitTo(std::fabs(diff) <= kFacingAngle ? kWait : kTurn);
    }
};

struct StateTurn : EnemyState<StateID> {
    StateTurn() : EnemyState(kTurn, "turn") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = frog(e);
        o.nextState = noStateId<StateID>();
        o.targetCreature = nullptr;
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.setBattleStateCautious();
        o.startMotion(Motion::kTurn, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = frog(e);
        if (Creature* target = o.findTarget()) {
            o.alertTimer = 0.0f;
            // Judged before this frame's turn, so the step below cannot make a target jumpable
            // until the next frame.
            const bool canJump = jumpable(o, target);
            const float diff = o.turnToPoint(target->getPosition());
            if (canJump) {
                o.targetCreature = target;
                o.finishWith(kJump);
            } else if (std::fabs(diff) <= kFacingAngle) {
                o.finishWith(kWait);
            }
        } else {
            o.finishWith(kWait);
        }
        // These tests follow the target's and override it: shaking off beats waiting, and death
        // beats both.
        if (EnemyFunc::shouldFlick(&o, false)) o.finishWith(kJump);
        if (lifeGone(o)) o.finishWith(kDead);
        o.transitOnEnd();
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = frog(e);
        o.setBattleStateAggressive();
        if (o.nextState == kJump) {
            // The target's position is taken on leaving, not when it was chosen, so the leap aims
            // at where it is now. A leap made only to shake Zibbi off has no target and goes
            // straight up.
            o.jumpTarget = o.targetCreature ? o.targetCreature->getPosition() : o.position;
            o.adjustJumpTarget();
        }
    }
};

struct StateJump : EnemyState<StateID> {
    StateJump() : EnemyState(kJump, "jump") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = frog(e);
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.setBattleStateCautious();
        // Only a frog with Zibbi clinging to it can fail; with the default failChance that is one
        // leap in five. The return skips the drip and the jump motion, which belong to a real
        // leap.
        if (o.stuckZibbiCount > 0 && pc_rand_fraction() < o.frogParms().proper.failChance.value)
            return o.transitTo(kFail);
        o.startPotaEffect();
        o.startMotion(Motion::kJump, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = frog(e);
        // The frog leaves the ground at the motion's key event, not on entering the state. Those
        // nearby are thrown back at the same moment.
        if (o.keyEvent(Key::kTakeOff)) {
            o.launchJump();
            EnemyParmsBase::Parms& p = common(o);
            EnemyFunc::flickNearbyNavi(&o, p.shakeRange.value, 0.0f, p.shakeDamage.value, kNoAngle);
            EnemyFunc::flickNearbyZibbi(&o, p.shakeRange.value, 0.0f, p.shakeDamage.value, kNoAngle);
            if (o.soundObj) o.soundObj->startSound(o.waterBox ? kTakeOffWater : kTakeOffLand);
        }
        if (o.endEvent()) o.transitTo(kJumpWait);
    }
    void cleanup(EnemyBase* e) override {
        e->statusFlags |= EnemyBase::ViewCulling;
        e->setBattleStateAggressive();
        // Cleared in case the leap is broken off here; when it goes on, JumpWait sets the flag
        // again in its init.
        e->statusFlags &= ~uint32_t(EnemyBase::Underground);
    }
};

struct StateJumpWait : EnemyState<StateID> {
    StateJumpWait() : EnemyState(kJumpWait, "jumpwait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = frog(e);
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        o.statusFlags |= EnemyBase::Underground;
        o.setBattleStateCautious();
        o.startMotion(Motion::kJumpWait, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = frog(e);
        // The timer has run since the launch, so time spent rising in Jump counts. With the
        // default air time of 1.5 and 0.5 spent there, about one second is left to hang.
        if (o.airTimer > o.frogParms().proper.airTime.value) o.stopMotion();
        if (o.endEvent()) o.transitTo(kFall);
    }
    void cleanup(EnemyBase* e) override {
        e->statusFlags &= ~uint32_t(EnemyBase::Underground);
        e->statusFlags |= EnemyBase::ViewCulling;
        e->setBattleStateAggressive();
    }
};

struct StateFall : EnemyState<StateID> {
    StateFall() : EnemyState(kFall, "fall") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = frog(e);
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling | EnemyBase::Underground);
        // Contact hurts from here on. Cleanup takes the flag back even if the fall is broken off
        // before the landing.
        o.pressing = true;
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.setBattleStateCautious();
        o.startMotion(Motion::kFall, nullptr);
        // Straight down with no sideways part, so the frog lands below the point where it hung,
        // even if its target has moved on.
        o.velocity = Vector3f(0.0f, -o.frogParms().proper.fallSpeed.value, 0.0f);
    }
    void exec(EnemyBase* e) override {
        // The floor ends the fall, not the motion. Life is not tested in the air: a frog killed
        // there still lands, and dies at the end of Attack.
        if (e->floorTriangle) frog(e).transitTo(kAttack);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = frog(e);
        o.statusFlags |= EnemyBase::ViewCulling;
        o.pressing = false;
        o.setBattleStateAggressive();
    }
};

// After a landing or a failed leap: home when it lies too far.
StateID afterLanding(Obj& o) {
    // With a territoryRadius of 200, a frog 250 from home turns back and one exactly 200 away
    // waits where it is.
    return distance3D(o.position, o.homePosition) > common(o).territoryRadius.value ? kTurnToHome : kWait;
}

struct StateAttack : EnemyState<StateID> {
    StateAttack() : EnemyState(kAttack, "attack") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = frog(e);
        // Cleared before the landing is worked out, so that touching the resting frog does not
        // crush.
        o.pressing = false;
        o.landPress();
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        o.alertTimer = 0.0f;
        o.setBattleStateCautious();
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.startMotion(Motion::kAttack, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = frog(e);
        if (o.endEvent()) o.transitTo(lifeGone(o) ? kDead : afterLanding(o));
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = frog(e);
        // The drip begun at the jump ends here, after the landing motion.
        o.finishPotaEffect();
        o.statusFlags |= EnemyBase::ViewCulling;
        o.setBattleStateAggressive();
    }
};

struct StateFail : EnemyState<StateID> {
    StateFail() : EnemyState(kFail, "fail") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = frog(e);
        o.shakeHitCount = 0.0f;
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.setBattleStateCautious();
        o.startMotion(Motion::kFail, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = frog(e);
        if (!o.endEvent()) return;
        if (lifeGone(o)) return o.transitTo(kDead);
        // The new attempt keeps the jumpTarget set before the failed one, and Jump may draw a
        // failure again while Zibbi cling on.
        if (EnemyFunc::shouldFlick(&o, false)) return o.transitTo(kJump);
        o.transitTo(afterLanding(o));
    }
    void cleanup(EnemyBase* e) override { e->setBattleStateAggressive(); }
};

struct StateTurnToHome : EnemyState<StateID> {
    StateTurnToHome() : EnemyState(kTurnToHome, "turntohome") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = frog(e);
        o.nextState = noStateId<StateID>();
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.startMotion(Motion::kTurn, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = frog(e);
        // Facing home is judged by the attack angle, not the 10 degrees used towards a target.
        if (std::fabs(o.turnToPoint(o.homePosition)) <= common(o).attackAngle.value * kDegToRad) o.finishWith(kGoHome);
        if (EnemyFunc::shouldFlick(&o, false)) o.finishWith(kJump);
        if (lifeGone(o)) o.finishWith(kDead);
        o.transitOnEnd();
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = frog(e);
        // A leap from this state goes straight up; without this it would use a target from an
        // earlier leap.
        if (o.nextState == kJump) o.jumpTarget = o.position;
    }
};

struct StateGoHome : EnemyState<StateID> {
    StateGoHome() : EnemyState(kGoHome, "gohome") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = frog(e);
        o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        o.nextState = noStateId<StateID>();
        o.hopping = false;
        // Here airTimer measures the whole way home, not a single hop.
        o.airTimer = 0.0f;
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.startMotion(Motion::kHop, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = frog(e);
        EnemyParmsBase::Parms& p = common(o);
        // The frog advances only between a hop's take-off and landing keys. On the ground its
        // horizontal velocity is held at 0, so it does not slide between hops.
        if (o.hopping) {
            EnemyFunc::walkToPosition(&o, o.homePosition, p.moveSpeed.value, p.turnSpeedRate.value,
                                      p.turnSpeedMax.value);
            if (horizontalDistance(o.position, o.homePosition) < p.homeRadius.value) {
                o.finishWith(kWait);
            } else if (o.airTimer > kHopHomeTime) {
                o.resetHomeAhead();
            }
        } else {
            o.targetVelocity.x = o.targetVelocity.z = 0.0f;
        }
        if (EnemyFunc::shouldFlick(&o, false)) o.finishWith(kJump);
        if (lifeGone(o)) o.finishWith(kDead);
        o.airTimer += Creature::frameTime();
        if (o.keyEvent(Key::kTakeOff)) {
            // StoneDeferred is held only while the frog is off the ground in a hop, and taken back
            // at the landing.
            o.statusFlags |= EnemyBase::StoneDeferred;
            o.hopping = true;
        }
        if (o.keyEvent(Key::kHopLand)) {
            o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
            o.hopping = false;
            o.createLandingEffect(0.5f);
        }
        o.transitOnEnd();
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = frog(e);
        // The state can end in mid-hop, before the landing key has cleared the flag.
        o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        if (o.nextState != kJump) return;
        // A leap from here still leads homeward, but no farther than attackRange. With home 300
        // away and a reach of 100, the target lies 100 along the way, at the frog's own height.
        const float reach = common(o).attackRange.value;
        if (horizontalDistance(o.position, o.homePosition) < reach) {
            o.jumpTarget = o.homePosition;
        } else {
            const Vector3f dir = horizontalDirection(o.position, o.homePosition);
            o.jumpTarget = Vector3f(o.position.x + dir.x * reach, o.position.y, o.position.z + dir.z * reach);
        }
    }
};

} // namespace

FSM::FSM() {
    machineName = "Frog::FSM";
    // Slots are indexed by state id, and the machine owns what is put in them; a new state needs
    // its line here before init registers the slots.
    owned[kDead] = new StateDead;
    owned[kWait] = new StateWait;
    owned[kTurn] = new StateTurn;
    owned[kJump] = new StateJump;
    owned[kJumpWait] = new StateJumpWait;
    owned[kFall] = new StateFall;
    owned[kAttack] = new StateAttack;
    owned[kFail] = new StateFail;
    owned[kTurnToHome] = new StateTurnToHome;
    owned[kGoHome] = new StateGoHome;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

// One creator serves both kinds, so it is registered under both ids and picks the manager by the
// id it is given.
EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    if (typeID == kFrogType) return new Mgr(count, views, "イモガエルマネージャ");
    if (typeID == kMaroFrogType) return new MaroFrog::Mgr(count, views, "マロガエルマネージャ");
    return nullptr;
}

void registerCreators() {
    GeneralEnemyMgr::registerMgrCreator(kFrogType, createMgr);
    GeneralEnemyMgr::registerMgrCreator(kMaroFrogType, createMgr);
}

} // namespace Game::Frog

namespace Game::MaroFrog {

// Replaces the jump target with the position of a living captain in attack range and angle. The
// loop does not stop at the first match, so with two such captains the later one wins. With none,
// the target set by the caller stays, which is why callers set jumpTarget first.
void Obj::adjustJumpTarget() {
    if (!naviMgr) return;
    EnemyParmsBase::Parms& p = Frog::common(*this);
    for (void* c = naviMgr->getStart(); c != naviMgr->getEnd(); c = naviMgr->getNext(c)) {
        Navi* captain = naviMgr->getObject(c);
        if (!captain || !captain->isAlive()) continue;
        const Vector3f at = captain->getPosition();
        const float wanted = normalizeAngle(tableAtan2(at.x - position.x, at.z - position.z));
        const float diff = angleDifference(wanted, faceDir);
        if (distance3D(position, at) < p.attackRange.value && std::fabs(diff) <= p.attackAngle.value * kPi / 180.0f)
            jumpTarget = at;
    }
}

} // namespace Game::MaroFrog
