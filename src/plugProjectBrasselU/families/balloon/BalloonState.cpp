// The balloon blowers' states: hovering, wandering, chasing and blowing in
// the air; sinking, landing, lying on the ground, shaking clingers off and
// taking off again; the Hanachirashi's laugh; dying. A transition runs the
// old state's exit and the new one's entry at once, and the exec that asked
// goes on: the order of the tests in each exec matters.
#include <cmath>

#include "FrameTiming.h"
#include "Game/Fauna/Balloon.h"
#include "Game/Enemies/EnemyFunc.h"
#include "sysMath.h"

namespace Game::Balloon {

namespace {

namespace Motion {
// The numbers are handed to startMotion and are apart from the StateIDs: wait, move, chase and
// chaseinside have four IDs but one animation between them, kWait.
constexpr int kDeadFlying = 0;
constexpr int kDeadGround = 1;
constexpr int kFlyFlick = 2;
constexpr int kGroundFlick = 3;
constexpr int kGround = 4;
constexpr int kWait = 5;
constexpr int kLand = 6;
constexpr int kTakeOff = 7;
constexpr int kFall = 8;
constexpr int kAttack = 9;
constexpr int kLaugh = 10;
} // namespace Motion

// The key event of the attack's blow, the flicks' shake and the take-off.
constexpr int kActionKey = 2;
// A squared distance, compared with horizontalDistance2: 10000 means within 100 units of the goal.
constexpr float kMoveArrived2 = 10000.0f;
constexpr float kMoveLongest = 7.5f;
// Squared as well: within 15 units of the blowing point the balloon hovers instead of correcting
// its place.
constexpr float kBlowPointNear2 = 225.0f;
constexpr float kFallControlFor = 0.75f;
constexpr float kLandingHeight = 50.0f;
constexpr float kNoAngle = -1000.0f;

// The cast is unchecked, so these states must run on an Obj and on no other enemy.
Obj& ball(EnemyBase* e) { return *static_cast<Obj*>(e); }
float step() { return Creature::frameTime(); }
// Timers add step(), the frame time; the shadow steps take no time argument, so they wait for a
// due tick instead of running at every exec.
bool tick() { return frame_timing::tickDue(); }
EnemyParmsBase::Parms& general(Obj& o) { return o.enemyParms()->general; }

// This also forgets the target, so a state that needs the one its predecessor found must not call
// it: chase and chaseinside leave it out.
void stopAll(Obj& o) {
    o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    o.targetCreature = nullptr;
}

// The velocity of `speed` along the ground from the balloon toward `to`.
void flyToward(Obj& o, const Vector3f& to, float speed) {
    Vector3f d(to.x - o.position.x, 0.0f, to.z - o.position.z);
    // Standing exactly at the goal leaves a zero vector, which is not normalised, and the velocity
    // comes out as zero. The height is left out because updateFlightHeight looks after it.
    if (d.length() > 0.0f) d.normalise();
    o.targetVelocity = Vector3f(d.x * speed, 0.0f, d.z * speed);
}

// From the target toward `toward`, along the ground, of unit length.
Vector3f groundUnit(const Vector3f& from, const Vector3f& toward) {
    Vector3f d(toward.x - from.x, 0.0f, toward.z - from.z);
    if (d.length() > 0.0f) d.normalise();
    return d;
}

struct State : EnemyState<StateID> {
    // `calm`: dead, wait and move leave the battle music alone.
    State(StateID id, const char* stateName, bool calm_ = false) : EnemyState(id, stateName), calm(calm_) {}
    // Each state that is not calm calls this from its own init; the way back is in cleanup, so an
    // override of cleanup has to call State::cleanup.
    void cautious(Obj& o) {
        if (!calm) o.setBattleStateCautious();
    }
    void cleanup(EnemyBase* e) override {
        if (!calm) e->setBattleStateAggressive();
    }
    // A fall state wins; without one the animation's end goes back to wait.
    static void flightCheck(Obj& o) {
        // Callers run this last, even after a transition of their own, so a fall state or an ended
        // animation found here replaces a state entered earlier in the same exec. No state names
        // kFall or kFlyFlick as its next; from here they are reached through what getFallState
        // returns.
        const StateID fall = o.getFallState();
        if (fall != noStateId<StateID>())
            o.transitTo(fall);
        else if (o.endEvent())
            o.transitTo(kWait);
    }
    // A life of exactly zero counts as dead. On true the dead state has already been entered, so
    // the caller must return at once, or a later end event in the same exec would lead out of it
    // again.
    static bool diesNow(Obj& o) {
        if (o.life > 0.0f) return false;
        o.transitTo(kDead);
        return true;
    }
    bool calm;
};

struct StateDead : State {
    StateDead() : State(kDead, "dead", true) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ball(e);
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling | EnemyBase::DamageWobble);
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.becomeCarcass();
        // This has to be read before setFlying(true) below, which would make every death look like
        // one in the air. It picks the animation here and the shrink frame in exec.
        inAir = o.flying();
        o.startMotion(inAir ? Motion::kDeadFlying : Motion::kDeadGround, nullptr);
        o.setFlying(true);
        efx::Arg at(o.position);
        o.deadEffect.create(&at);
        o.windHitEffect.fade();
        o.windEffect.fade();
        o.breathEffect.fade();
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = ball(e);
        // Entry 0 of deadShrinkFrom is for a death in the air, entry 1 for one on the ground. Past
        // that frame the shadow shrinks one step per due tick.
        if (o.getMotionFrame() > o.kind.deadShrinkFrom[inAir ? 0 : 1] && tick()) o.shadowShrink();
        if (!o.endEvent()) return;
        o.throwupItem();
        o.fadeEffects();
        o.kill(nullptr);
    }
    void cleanup(EnemyBase*) override {}
    // Kept in the state itself, which works because each balloon has its own set of states; a
    // shared state would mix up two deaths.
    bool inAir = true;
};

struct StateWait : State {
    StateWait() : State(kWait, "wait", true) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ball(e);
        o.setFlying(true);
        o.stateTimer = 0.0f;
        stopAll(o);
        o.startMotion(Motion::kWait, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = ball(e);
        o.updateFlightHeight();
        Creature* found = o.searchTargetInView();
        if (!found) found = o.searchTargetInFront();
        if (found) {
            // The target is stored before the transition because chase neither searches on entry
            // nor clears it; with no target its follow does nothing.
            o.targetCreature = found;
            o.transitTo(kChase);
        } else if (o.stateTimer > o.balloonParms().proper.airWaitTime.value) {
            o.transitTo(kMove);
        }
        // This runs after a transition too: when move has just been entered, its init set the
        // timer to zero and this adds the first step to it.
        o.stateTimer += step();
        flightCheck(o);
    }
};

// No animation is started here, so the one begun by wait plays on through the wandering.
struct StateMove : State {
    StateMove() : State(kMove, "move", true) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ball(e);
        o.chooseMoveTarget();
        o.setFlying(true);
        o.stateTimer = 0.0f;
        o.targetCreature = nullptr;
    }
    void exec(EnemyBase* e) override {
        Obj& o = ball(e);
        o.updateFlightHeight();
        if (Creature* found = o.searchTargetInView()) {
            o.targetCreature = found;
            o.transitTo(kChase);
        } else if (o.horizontalDistance2(o.moveTarget) < kMoveArrived2 || o.stateTimer > kMoveLongest) {
            // Arrival or the time limit does not leave the state directly: the balloon stands
            // still, the animation is told to stop, and flightCheck goes to wait when it ends.
            o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
            o.stopMotion();
        } else {
            const EnemyParmsBase::Parms& p = general(o);
            EnemyFunc::walkToPosition(&o, o.moveTarget, p.moveSpeed.value, p.turnSpeedRate.value, p.turnSpeedMax.value);
        }
        o.stateTimer += step();
        flightCheck(o);
    }
};

struct StateChase : State {
    StateChase() : State(kChase, "chase") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ball(e);
        o.setFlying(true);
        cautious(o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = ball(e);
        o.updateFlightHeight();
        // Once the animation has been told to stop, the balloon no longer follows or searches; it
        // holds its place until the end event starts the attack.
        if (!o.isStopMotion()) {
            // This may already have changed the state, and the tests below still run.
            follow(o);
            if (Creature* front = o.searchTargetInFront()) {
                o.targetCreature = front;
                o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
                o.stopMotion();
            }
        }
        // The same order as flightCheck, but the end of the animation leads to the attack if there
        // is a target.
        const StateID fall = o.getFallState();
        if (fall != noStateId<StateID>())
            o.transitTo(fall);
        else if (o.endEvent())
            o.transitTo(o.targetCreature ? kAttack : kWait);
    }
    // Toward the blowing point at attack range on its side of the target,
    // turning to the target itself; back inside past the territory.
    static void follow(Obj& o) {
        Creature* target = o.targetCreature;
        if (!target) return;
        const EnemyParmsBase::Parms& p = general(o);
        const Vector3f at = target->getPosition();
        // With the target at x = 0, the balloon at x = 300 and an attack range of 200, the point
        // is x = 200 and the balloon closes in. From x = 100 it is still 200, so the balloon backs
        // away. Straight above the target the unit vector is zero and the point is the target
        // itself, so it hovers.
        const Vector3f blowAt = at + groundUnit(at, o.position) * p.attackRange.value;
        o.turnTo(at);
        if (o.horizontalDistance2(blowAt) > kBlowPointNear2)
            flyToward(o, blowAt, p.moveSpeed.value);
        else
            o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        const float territory = p.territoryRadius.value;
        if (o.horizontalDistance2(o.homePosition) > territory * territory) {
            o.transitTo(kChaseInside);
        } else if (o.isTargetLost()) {
            // A lost target is first replaced by another in view; only when there is none does the
            // chase end.
            o.targetCreature = o.searchTargetInView();
            if (!o.targetCreature) o.transitTo(kWait);
        }
    }
};

struct StateChaseInside : State {
    StateChaseInside() : State(kChaseInside, "chaseinside") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ball(e);
        if (Creature* target = o.targetCreature) {
            const Vector3f at = target->getPosition();
            // The point lies one sight radius from the target on the home side. With home at x =
            // 0, the target at 500 and a radius of 300, it is 200; with the target at 100 it is
            // -200, beyond home. It is set once on entry and does not follow a moving target.
            o.moveTarget = at + groundUnit(at, o.homePosition) * general(o).sightRadius.value;
        } else {
            o.moveTarget = o.homePosition;
        }
        o.setFlying(true);
        cautious(o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = ball(e);
        o.updateFlightHeight();
        if (o.horizontalDistance2(o.moveTarget) < kMoveArrived2) {
            o.transitTo(kChase);
        } else {
            // The balloon keeps facing the target while it flies toward the point, so it may move
            // backward.
            if (o.targetCreature) o.turnTo(o.targetCreature->getPosition());
            flyToward(o, o.moveTarget, general(o).moveSpeed.value);
        }
        flightCheck(o);
    }
};

// No flight check here: clinging Zibbis take effect after the blow.
struct StateAttack : State {
    StateAttack() : State(kAttack, "attack") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ball(e);
        // Cleared for the length of the attack and set again in cleanup. When the balloon dies in
        // mid-attack, cleanup runs before the dead state's init, which then clears the flag for
        // good.
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        o.setFlying(true);
        stopAll(o);
        cautious(o);
        o.startMotion(Motion::kAttack, nullptr);
        o.isBlowing = false;
        o.nextState = noStateId<StateID>();
        o.windRamp = 0.0f;
        efx::Arg at(o.windOrigin);
        o.breathEffect.create(&at);
    }
    void exec(EnemyBase* e) override {
        Obj& o = ball(e);
        o.updateFlightHeight();
        // The order of the tests counts: blowWind must come before kind.laughs, or a kind that
        // does not laugh would not blow at all. A success is remembered in nextState until the
        // animation ends. As the key event is read further down, the first blowWind comes one exec
        // after startBlowing.
        if (o.isBlowing && o.blowWind() && o.kind.laughs) o.nextState = kLaugh;
        if (diesNow(o)) return;
        if (o.keyEvent(kActionKey)) {
            o.isBlowing = true;
            o.startBlowing();
        }
        if (o.endEvent()) o.transitTo(o.nextState != noStateId<StateID>() ? o.nextState : kWait);
    }
    // This runs however the attack ends, by death too, so the wind and its effects do not outlast
    // the state.
    void cleanup(EnemyBase* e) override {
        Obj& o = ball(e);
        o.statusFlags |= EnemyBase::ViewCulling;
        State::cleanup(e);
        o.isBlowing = false;
        o.windRamp = 0.0f;
        o.fadeEffects();
    }
};

struct StateFall : State {
    StateFall() : State(kFall, "fall") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ball(e);
        o.setFlying(true);
        o.stateTimer = 0.0f;
        stopAll(o);
        cautious(o);
        o.startMotion(Motion::kFall, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = ball(e);
        if (o.flying()) {
            o.updateFlightHeight();
        } else {
            // Out of flight control, the fall animation is told to stop once the balloon is less
            // than 50 units above the floor, or as soon as it moves upward. At 120 units and
            // sinking it plays on.
            const float height = o.position.y - o.floorBelow(o.position);
            if (height < kLandingHeight || o.velocity.y > 0.0f) o.stopMotion();
            if (tick()) o.shadowStepUp();
        }
        // From here on the framework's gravity brings it down.
        if (o.stateTimer > kFallControlFor) o.setFlying(false);
        o.stateTimer += step();
        if (diesNow(o)) return;
        if (o.endEvent()) o.transitTo(kLand);
    }
    void cleanup(EnemyBase* e) override {
        // The steps may not have reached the final offset when the state ends, so it is set
        // outright.
        ball(e).shadowOffsetY = ball(e).kind.shadowGround;
        State::cleanup(e);
    }
};

struct StateLand : State {
    StateLand() : State(kLand, "land") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ball(e);
        o.setFlying(false);
        o.stateTimer = 0.0f;
        stopAll(o);
        cautious(o);
        o.startMotion(Motion::kLand, nullptr);
        o.createLandEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = ball(e);
        if (diesNow(o)) return;
        if (o.endEvent()) o.transitTo(kGround);
    }
};

struct StateGround : State {
    StateGround() : State(kGround, "ground") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ball(e);
        o.setFlying(false);
        o.stateTimer = 0.0f;
        stopAll(o);
        cautious(o);
        o.startMotion(Motion::kGround, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = ball(e);
        // The wait is cut short when nothing clings any more; otherwise it lasts groundWaitTime.
        if (o.stuckZibbiCount == 0 || o.stateTimer > o.balloonParms().proper.groundWaitTime.value) o.stopMotion();
        o.stateTimer += step();
        if (diesNow(o)) return;
        // The count is read again at the end: Zibbis that still cling lead to the shake, none to
        // the take-off, and the shake itself also ends in the take-off.
        if (o.endEvent()) o.transitTo(o.stuckZibbiCount > 0 ? kGroundFlick : kTakeOff);
    }
};

struct StateTakeOff : State {
    StateTakeOff() : State(kTakeOff, "takeoff") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ball(e);
        o.setFlying(false);
        stopAll(o);
        cautious(o);
        o.startMotion(Motion::kTakeOff, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = ball(e);
        // The balloon stays grounded until the key event below turns flight on, so climbing and
        // the shadow's steps start with the exec after it.
        if (o.flying()) {
            o.updateFlightHeight();
            if (tick()) o.shadowStepDown();
        }
        if (diesNow(o)) return;
        if (o.keyEvent(kActionKey)) o.setFlying(true);
        if (o.endEvent()) o.transitTo(kWait);
    }
    void cleanup(EnemyBase* e) override {
        ball(e).shadowOffsetY = ball(e).kind.shadowAir;
        State::cleanup(e);
    }
};

// The clingers shaken off: each by the shake-off rate.
void shakeClingersOff(Obj& o) {
    const EnemyParmsBase::Parms& p = general(o);
    EnemyFunc::flickStickZibbi(&o, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle, nullptr);
    // The hit count starts afresh after each shake.
    o.shakeHitCount = 0.0f;
}

struct StateFlyFlick : State {
    StateFlyFlick() : State(kFlyFlick, "flyflick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ball(e);
        o.setFlying(true);
        stopAll(o);
        cautious(o);
        o.startMotion(Motion::kFlyFlick, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = ball(e);
        o.updateFlightHeight();
        if (diesNow(o)) return;
        if (o.keyEvent(kActionKey)) shakeClingersOff(o);
        if (o.endEvent()) o.transitTo(kWait);
    }
};

struct StateGroundFlick : State {
    StateGroundFlick() : State(kGroundFlick, "groundflick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ball(e);
        o.setFlying(false);
        stopAll(o);
        cautious(o);
        o.startMotion(Motion::kGroundFlick, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = ball(e);
        if (diesNow(o)) return;
        if (o.keyEvent(kActionKey)) {
            const EnemyParmsBase::Parms& p = general(o);
            // On the ground the shake also reaches Navis and Zibbis within shakeRange; the one in
            // the air touches just the clingers.
            EnemyFunc::flickNearbyNavi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle,
                                       nullptr);
            EnemyFunc::flickNearbyZibbi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle,
                                        nullptr);
            shakeClingersOff(o);
        }
        if (o.endEvent()) o.transitTo(kTakeOff);
    }
};

struct StateLaugh : State {
    StateLaugh() : State(kLaugh, "laugh") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = ball(e);
        o.setFlying(true);
        o.stateTimer = 0.0f;
        stopAll(o);
        cautious(o);
        o.startMotion(Motion::kLaugh, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = ball(e);
        o.updateFlightHeight();
        if (!o.endEvent()) return;
        // The fall state is looked at only after the animation has ended, so the laugh is played
        // out first.
        const StateID fall = o.getFallState();
        if (fall != noStateId<StateID>())
            o.transitTo(fall);
        else
            o.transitTo(o.searchTargetInFront() ? kAttack : kWait);
    }
};

} // namespace

FSM::FSM(const Kind& kind) {
    machineName = kind.laughs ? "Hanachirashi::FSM" : "Mar::FSM";
    // The list is sized once: an enemy's states lie in its manager's solid
    // heap, which could not take a grown list's first buffer back.
    owned.reserve(std::size_t(kind.stateCount));
    // Twelve states, and a thirteenth for a kind that laughs, so kind.stateCount must be at least
    // 12 or 13 for the reserved buffer to hold them.
    owned.assign({new StateDead, new StateWait, new StateMove, new StateChase, new StateChaseInside, new StateAttack,
                  new StateFall, new StateLand, new StateGround, new StateTakeOff, new StateFlyFlick,
                  new StateGroundFlick});
    // The attack asks for kLaugh under the same flag, so a kind without this state does not try to
    // enter it.
    if (kind.laughs) owned.push_back(new StateLaugh);
}

FSM::~FSM() {
    // The machine owns its states; registering them in init does not hand them over.
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // The table is made for the full count before the states are entered in it.
    create(int(owned.size()));
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Balloon
