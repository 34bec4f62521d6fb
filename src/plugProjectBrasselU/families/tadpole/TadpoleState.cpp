// The tadpole's six states. Every exec sends a tadpole out of life to
// "dead" first; in wait, move and escape being out of water sends it to
// "leap" before the end of its animation is looked at.
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Fauna/Tadpole.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Game::Tadpole {

namespace {

namespace TadMotion {
constexpr int kDead = 0;
constexpr int kWait = 1;
constexpr int kSwim = 2;
constexpr int kAmaze = 3;
constexpr int kLeap = 4;
} // namespace TadMotion

constexpr float kIdleLongest = 3.0f;
// A squared distance on the ground plane: the target counts as reached within 10 units.
constexpr float kArrived2 = 100.0f;
constexpr float kNoAngle = -1000.0f;

// The cast is unchecked, so these states must only be given a Tadpole Obj.
Obj& tad(EnemyBase* e) { return *static_cast<Obj*>(e); }
float tadStep() { return Creature::frameTime(); }

// StoneDeferred is set and cleared through here by the states with a critical stretch in their
// animation. Amaze and leap also clear it in cleanup, so an early death cannot leave it set.
void holdBack(Obj& o, bool on) {
    if (on)
        o.statusFlags |= EnemyBase::StoneDeferred;
    else
        o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
}

void stopFlat(Obj& o) { o.targetVelocity.x = o.targetVelocity.z = 0.0f; }

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName, int motion_) : EnemyState(id, stateName), motion(motion_) {}
    // A tadpole out of life dies before anything else.
    static bool diesNow(Obj& o) {
        // True means the transition has been made, so the calling exec must return without
        // touching the state further.
        if (o.life > 0.0f) return false;
        o.transitTo(kDead);
        return true;
    }
    // A captain seen: flee from him, startled first.
    static bool startled(Obj& o) {
        // This names kAmaze and stops the animation but does not change state. Wait and move leave
        // that to leapOrMoveOn, while leap makes the transition itself.
        Creature* captain = o.findCaptain();
        if (!captain) return false;
        o.moveTarget = o.getEscapeTarget(captain);
        o.nextState = kAmaze;
        o.stopMotion();
        return true;
    }
    // Out of water: "leap"; else the end of the animation moves on.
    static void leapOrMoveOn(Obj& o) {
        // Leaving the water overrides any nextState, even a kAmaze that startled set on the same
        // frame. An end event with no state named changes nothing.
        if (o.outOfWater()) {
            o.transitTo(kLeap);
            return;
        }
        if (o.endEvent() && o.nextState != noStateId<StateID>()) o.transitTo(o.nextState);
    }
    int motion;
};

struct StateDead : State {
    StateDead() : State(kDead, "dead", TadMotion::kDead) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = tad(e);
        o.becomeCarcass();
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        stopFlat(o);
        o.startMotion(motion, nullptr);
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = tad(e);
        if (o.keyEvent(2)) o.createDiveEffect();
        // The carcass stays until the death animation has ended.
        if (o.endEvent()) o.kill(nullptr);
    }
};

struct StateWait : State {
    StateWait() : State(kWait, "wait", TadMotion::kWait) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = tad(e);
        o.stateTimer = 0.0f;
        // kMove is the default successor; startled may replace it with kAmaze before the end event
        // comes.
        o.nextState = kMove;
        stopFlat(o);
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = tad(e);
        if (diesNow(o)) return;
        // The timer goes on rising after three seconds, so the stop is requested again on each
        // frame until the state is left.
        if (o.stateTimer > kIdleLongest) o.stopMotion();
        // The result can be ignored: startled has already written nextState, and leapOrMoveOn acts
        // on it.
        startled(o);
        o.stateTimer += tadStep();
        leapOrMoveOn(o);
    }
};

struct StateMove : State {
    StateMove() : State(kMove, "move", TadMotion::kSwim) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = tad(e);
        o.stateTimer = 0.0f;
        o.setMoveTarget(TargetRing::Anywhere);
        o.nextState = kWait;
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = tad(e);
        if (diesNow(o)) return;
        const EnemyParmsBase::Parms& p = o.enemyParms()->general;
        EnemyFunc::walkToPosition(&o, o.moveTarget, p.moveSpeed.value, p.turnSpeedRate.value, p.turnSpeedMax.value);
        const float dx = o.moveTarget.x - o.position.x;
        const float dz = o.moveTarget.z - o.position.z;
        // The leg ends after three seconds even if the target was not reached. A rest of 6 in x
        // and 7 in z gives 85, below 100, so that counts as arrived. The stop must follow
        // walkToPosition to have the last word on this frame's velocity.
        if (o.stateTimer > kIdleLongest || dx * dx + dz * dz < kArrived2) {
            stopFlat(o);
            o.stopMotion();
        }
        if (startled(o)) o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.stateTimer += tadStep();
        leapOrMoveOn(o);
    }
};

// Once startled, the tadpole finishes the animation: there is no leap test here, and the end event
// leads straight to escape without consulting nextState.
struct StateAmaze : State {
    StateAmaze() : State(kAmaze, "amaze", TadMotion::kAmaze) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = tad(e);
        holdBack(o, false);
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.setBattleStateCautious();
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = tad(e);
        if (diesNow(o)) return;
        if (o.keyEvent(2)) {
            // StoneDeferred holds from key 2 to key 3, starting on the frame in which the tadpole
            // splashes and throws nearby captains back.
            holdBack(o, true);
            o.createDiveEffect();
            const EnemyParmsBase::Parms& p = o.enemyParms()->general;
            EnemyFunc::flickNearbyNavi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle);
        }
        if (o.keyEvent(3)) holdBack(o, false);
        if (o.endEvent()) o.transitTo(kEscape);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = tad(e);
        holdBack(o, false);
        o.setBattleStateAggressive();
    }
};

struct StateEscape : State {
    StateEscape() : State(kEscape, "escape", TadMotion::kSwim) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = tad(e);
        // nextState can still hold the kAmaze that led here, so it must be replaced before
        // leapOrMoveOn reads it.
        o.nextState = kWait;
        o.setBattleStateCautious();
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = tad(e);
        if (diesNow(o)) return;
        if (Creature* captain = o.findCaptain()) {
            const EnemyParmsBase::Parms& p = o.enemyParms()->general;
            // The target is worked out anew on each frame, so the flight bends as the captain
            // moves. Once he is out of sight the animation is stopped, and its end leads to wait.
            EnemyFunc::walkToPosition(&o, o.getEscapeTarget(captain), p.moveSpeed.value, p.turnSpeedRate.value,
                                      p.turnSpeedMax.value);
        } else {
            o.stopMotion();
        }
        leapOrMoveOn(o);
    }
    void cleanup(EnemyBase* e) override { tad(e).setBattleStateAggressive(); }
};

struct StateLeap : State {
    StateLeap() : State(kLeap, "leap", TadMotion::kLeap) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = tad(e);
        o.stateTimer = 0.0f;
        o.setMoveTarget(TargetRing::Edge);
        // With no successor, the end events of the flopping leave the state in place until flop
        // finds water and names kWait.
        o.nextState = noStateId<StateID>();
        // An even chance decides which way the tadpole spins; key 1 draws again.
        o.spinUp = pc_rand_fraction() < 0.5f;
        holdBack(o, true);
        o.startMotion(motion, nullptr);
        // The drift in flop eases from targetVelocity, so it is started at the real velocity to
        // carry the momentum over.
        o.targetVelocity = o.velocity;
    }
    void exec(EnemyBase* e) override {
        Obj& o = tad(e);
        if (diesNow(o)) return;
        // flop runs before the end event is read, so a kWait it names can take effect on the same
        // frame. It also resets stateTimer when it picks a new target.
        o.flop();
        o.stateTimer += tadStep();
        // Keys 0 and 4 set StoneDeferred, while keys 1 and 3 take it off again.
        if (o.keyEvent(0) || o.keyEvent(4)) holdBack(o, true);
        if (o.keyEvent(1)) {
            holdBack(o, false);
            o.createDiveEffect();
            o.spinUp = pc_rand_fraction() < 0.5f;
        }
        if (o.keyEvent(3)) {
            holdBack(o, false);
            o.createDiveEffect();
        }
        if (o.keyEvent(2)) o.createDiveEffect();
        if (!o.endEvent()) return;
        // The animation has already ended here, so the change to kAmaze is made directly, even if
        // the tadpole is still ashore.
        if (startled(o)) {
            o.transitTo(kAmaze);
            return;
        }
        if (o.nextState != noStateId<StateID>()) o.transitTo(o.nextState);
    }
    void cleanup(EnemyBase* e) override { holdBack(tad(e), false); }
};

} // namespace

FSM::FSM() {
    machineName = "Tadpole::FSM";
    // Each state sits at the index of its own id, and init registers every element.
    owned[kDead] = new StateDead;
    owned[kWait] = new StateWait;
    owned[kMove] = new StateMove;
    owned[kAmaze] = new StateAmaze;
    owned[kEscape] = new StateEscape;
    owned[kLeap] = new StateLeap;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Tadpole
