// The beetle's ten states. Every timer grows by the frame time at the end of
// its state's exec, and every test against it is strict.
#include "Game/Fauna/ElecBug.h"
#include "Game/Enemies/EnemyFunc.h"

namespace Game::ElecBug {

namespace {

namespace BugMotion {
constexpr int kDead = 0;
constexpr int kWalk = 1;
constexpr int kWait = 2;
constexpr int kCharge = 3;
constexpr int kDischarge = 4;
constexpr int kReverse = 5;
constexpr int kReturn = 6;
} // namespace BugMotion

constexpr float kFacesTarget = 0.5235988f; // 30 degrees
// The distance is compared squared, which saves a root, and height is left out. With dx 15 and dz
// 20 the sum is 225 + 400 = 625, which is not above the limit, so the bug has arrived.
constexpr float kArrived2 = 625.0f;        // within 25 of the target
constexpr float kSearchAfter = 2.0f;
constexpr float kChargeLongest = 3.0f;
constexpr float kChildChargeLongest = 1.0f;
constexpr int kArcKey = 2;

// The cast is unchecked, so these states may only be run by a machine whose enemy is an Obj.
Obj& bug(EnemyBase* e) { return *static_cast<Obj*>(e); }
float bugStep() { return Creature::frameTime(); }
const ProperParms& proper(const Obj& o) { return static_cast<const Parms*>(o.parms)->proper; }

void stopStill(Obj& o) { o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f); }

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName, int motion_) : EnemyState(id, stateName), motion(motion_) {}
    int motion;
};

struct StateDead : State {
    StateDead() : State(kDead, "dead", BugMotion::kDead) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        o.becomeCarcass();
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        stopStill(o);
        o.startMotion(motion, nullptr);
        EnemyFunc::noteFirstDeath(&o);
    }
    // The carcass stays until the death motion reports its end; only then is the enemy killed.
    void exec(EnemyBase* e) override {
        if (bug(e).endEvent()) e->kill(nullptr);
    }
};

struct StateWait : State {
    StateWait() : State(kWait, "wait", BugMotion::kWait) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        o.statusFlags |= EnemyBase::ViewCulling;
        o.stateTimer = 0.0f;
        stopStill(o);
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        // Passing waitTime does not leave the state. It asks the motion to stop, and the change to
        // Turn waits for the end event, so the exit comes a little later than the timer.
        if (o.stateTimer > proper(o).waitTime.value) o.stopMotion();
        if (o.endEvent()) o.transitTo(kTurn);
        o.stateTimer += bugStep();
    }
};

// Turn and move end in a charge once the charge timer has passed 15.
StateID chargeOr(Obj& o, StateID otherwise) { return o.chargeTimer > kChargeAfter ? kCharge : otherwise; }

struct StateTurn : State {
    StateTurn() : State(kTurn, "turn", BugMotion::kWalk) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        // The target is chosen once, on entry. Move picks none of its own and walks to the
        // moveTarget set here, so Turn has to come before it.
        o.setTargetPosition();
        o.statusFlags |= EnemyBase::ViewCulling;
        stopStill(o);
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        const float left = o.turnToward(o.moveTarget, o.enemyParms()->general.turnSpeedRate.value);
        // A charge that falls due ends the turn early, whatever angle is left.
        if (left <= kFacesTarget || o.chargeTimer > kChargeAfter) o.stopMotion();
        // The choice is made at the end event, not when the stop was asked for. A turn that ended
        // by facing its target still goes to Charge if the charge timer passes its limit while the
        // motion runs out.
        if (o.endEvent()) o.transitTo(chargeOr(o, kMove));
    }
};

struct StateMove : State {
    StateMove() : State(kMove, "move", BugMotion::kWalk) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        o.statusFlags |= EnemyBase::ViewCulling;
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        const EnemyParmsBase::Parms& p = o.enemyParms()->general;
        const float dx = o.moveTarget.x - o.position.x;
        const float dz = o.moveTarget.z - o.position.z;
        if (dx * dx + dz * dz > kArrived2) {
            EnemyFunc::walkToPosition(&o, o.moveTarget, p.moveSpeed.value, p.turnSpeedRate.value, p.turnSpeedMax.value);
        } else {
            // Clears the velocity left by the last walking step, or the bug would slide on while
            // its motion ends.
            stopStill(o);
            o.stopMotion();
        }
        // A charge due in mid-walk only asks for the motion's end. The walk above goes on until
        // the end event, and Charge's init then brings the bug to rest.
        if (o.chargeTimer > kChargeAfter) o.stopMotion();
        if (o.endEvent()) o.transitTo(chargeOr(o, kWait));
    }
};

// The charge states' shared cleanup: back to aggressive, a new charge timer.
struct ChargeState : State {
    using State::State;
    // The pair is left alone here, because a charge that succeeds hands its partner on to the
    // discharge. The new timer matters: with the old one still past its limit, the next Turn would
    // lead straight back to a charge.
    void cleanup(EnemyBase* e) override {
        Obj& o = bug(e);
        o.setBattleStateAggressive();
        o.redrawChargeTimer();
    }
};

struct StateCharge : ChargeState {
    StateCharge() : ChargeState(kCharge, "charge", BugMotion::kCharge) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        // Reset on each entry so that every charge makes one search of its own; unpair below drops
        // a partner from before, which would otherwise pass for the result of that search.
        o.searched = false;
        o.stateTimer = 0.0f;
        o.unpair();
        o.startChargeEffect();
        o.statusFlags |= EnemyBase::ViewCulling;
        stopStill(o);
        o.setBattleStateCautious();
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        if (!o.searched && o.stateTimer > kSearchAfter) {
            o.searched = true;
            o.searchPartner();
        }
        // From the search on, the bug turns away from its partner for the rest of the charge,
        // about one second (2 to 3 on the timer). The call is made even when the search found
        // nobody.
        if (o.searched) {
            o.faceAwayFromPartner();
            if (o.stateTimer > kChargeLongest) {
                // The partner is read at the end of the charge, not at the search, so one lost in
                // between sends the bug to Turn instead of a discharge.
                if (o.partner) {
                    o.transitTo(kDischarge);
                } else {
                    o.endPair();
                    o.transitTo(kTurn);
                }
            }
        }
        o.stateTimer += bugStep();
    }
};

// Discharge and the child's discharge share their start and end.
struct DischargeState : State {
    using State::State;
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        o.stateTimer = 0.0f;
        stopStill(o);
        o.setBattleStateCautious();
        o.startMotion(motion, nullptr);
    }
    // Ending the pair here covers each way out of a discharge, including a change of state that
    // does not come from exec, such as being overturned.
    void cleanup(EnemyBase* e) override {
        Obj& o = bug(e);
        o.setBattleStateAggressive();
        o.redrawChargeTimer();
        o.endPair();
    }
};

struct StateDischarge : DischargeState {
    StateDischarge() : DischargeState(kDischarge, "discharge", BugMotion::kDischarge) {}
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        // The shock is applied on each frame with a partner, not just from the arc's key event on.
        // If the partner goes, the pair is ended and the motion cut short without waiting for
        // dischargeTime.
        if (o.partner) {
            o.shockBetween();
        } else {
            o.endPair();
            o.stopMotion();
        }
        if (o.stateTimer > proper(o).dischargeTime.value) o.stopMotion();
        // The visible arc starts at its key event, and not at all if the partner has gone by then.
        if (o.keyEvent(kArcKey) && o.partner) o.startDischargeEffect();
        if (o.endEvent()) o.transitTo(kTurn);
        o.stateTimer += bugStep();
    }
};

// The partner's half of a charge. It never searches and does not unpair on entry, since that would
// throw away the partner it is here for.
struct StateChildCharge : ChargeState {
    StateChildCharge() : ChargeState(kChildCharge, "childcharge", BugMotion::kCharge) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        o.stateTimer = 0.0f;
        o.startChargeEffect();
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        stopStill(o);
        o.setBattleStateCautious();
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        // With a partner, the child moves on to its discharge after one second. Without one it
        // does not leave at once: it waits out the same second, then ends the pair and turns.
        if (o.partner) {
            o.faceAwayFromPartner();
            if (o.stateTimer > kChildChargeLongest) o.transitTo(kChildDischarge);
        } else if (o.stateTimer > kChildChargeLongest) {
            o.endPair();
            o.transitTo(kTurn);
        }
        o.stateTimer += bugStep();
    }
};

// The child only discharges beside its partner; the arc's shock is the
// charging beetle's.
struct StateChildDischarge : DischargeState {
    StateChildDischarge() : DischargeState(kChildDischarge, "childdischarge", BugMotion::kDischarge) {}
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        if (!o.partner) {
            o.endPair();
            o.stopMotion();
        } else if (o.stateTimer > proper(o).dischargeTime.value) {
            o.stopMotion();
        }
        // The child goes to Wait, whereas the charging beetle goes on to Turn.
        if (o.endEvent()) o.transitTo(kWait);
        o.stateTimer += bugStep();
    }
};

// The bug lies overturned and can be hurt: of these ten states, this one alone lifts Invincible,
// and its cleanup puts the flag back on the way out, to Dead as well as to Return.
struct StateReverse : State {
    StateReverse() : State(kReverse, "reverse", BugMotion::kReverse) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        o.stateTimer = 0.0f;
        // Overturning can break into a charge or discharge, so a pair still standing is ended
        // here.
        o.endPair();
        stopStill(o);
        o.statusFlags &= ~uint32_t(EnemyBase::Invincible);
        o.statusFlags |= EnemyBase::ViewCulling;
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        if (o.stateTimer > proper(o).overturnedTime.value) o.stopMotion();
        // Life is tested in no other state, so this is the one road to Dead. The return keeps an
        // end event on the same frame from asking for Return after Dead.
        if (o.life <= 0.0f) {
            o.transitTo(kDead);
            return;
        }
        o.stateTimer += bugStep();
        if (o.endEvent()) o.transitTo(kReturn);
    }
    void cleanup(EnemyBase* e) override { bug(e).statusFlags |= EnemyBase::Invincible; }
};

struct StateReturn : State {
    StateReturn() : State(kReturn, "return", BugMotion::kReturn) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        o.statusFlags |= EnemyBase::ViewCulling;
        stopStill(o);
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        if (bug(e).endEvent()) bug(e).transitTo(kTurn);
    }
};

} // namespace

// Each state sits at the index of its own id. A new id needs a line here, because init passes each
// slot of owned to registerState.
FSM::FSM() {
    machineName = "ElecBug::FSM";
    owned[kDead] = new StateDead;
    owned[kWait] = new StateWait;
    owned[kTurn] = new StateTurn;
    owned[kMove] = new StateMove;
    owned[kCharge] = new StateCharge;
    owned[kDischarge] = new StateDischarge;
    owned[kChildCharge] = new StateChildCharge;
    owned[kChildDischarge] = new StateChildDischarge;
    owned[kReverse] = new StateReverse;
    owned[kReturn] = new StateReturn;
}

FSM::~FSM() {
    // The machine owns its states, and they live as long as it does.
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // The table must have its size before states are entered into it.
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::ElecBug
