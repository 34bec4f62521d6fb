// The Derede family's eight states. A moving state that decides to leave
// stores its next state and asks the animation to stop, so the cycle ends
// first; the end event (key 1000) makes the move. Death and the shake-off
// switch at once; every state but dead ends its frame with the life check.
#include <cmath>

#include "Game/Fauna/Derede.h"
#include "Game/Enemies/EnemyFunc.h"

namespace Game::DeredeBase {

namespace {

namespace Motion {
// These numbers index the animation set, so they must match its order.
constexpr int kBite = 0;
constexpr int kDead = 1;
constexpr int kFlick = 2;
constexpr int kWalk = 3;
constexpr int kAsleep = 4;
constexpr int kLieDown = 6;
constexpr int kTurn = 7;
constexpr int kMiss = 8;
} // namespace Motion

namespace Key {
// A key number has meaning only within its motion: 2 is the bite, the slam or the shake, depending
// on what is playing. Check the motion before testing a key.
constexpr int kBubbleOn = 0;
constexpr int kBite = 2;
constexpr int kSlam = 2;
constexpr int kShake = 2;
constexpr int kGulp = 3;
constexpr int kBubbleOff = 3;
constexpr int kExtra = 3;
constexpr int kExtraAsleep = 4;
constexpr int kDecide = 4;
} // namespace Key

constexpr float kNormalSpeed = 30.0f;
constexpr float kBusySpeed = 40.0f;
constexpr float kHurrySpeed = 60.0f;
// Into its sleep animation at once when born asleep.
constexpr float kBornAsleepFrame = 70.0f;

Obj& beast(EnemyBase* e) { return *static_cast<Obj*>(e); }
EnemyParmsBase::Parms& general(Obj& o) { return o.enemyParms()->general; }
void stopWalking(Obj& o) { o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f); }

// Next state, and the current cycle runs out first.
void finishWith(Obj& o, StateID next) {
    // Nothing changes state here. The choice takes effect when transitOnEnd sees the end event,
    // and until then a later call can replace it.
    o.nextState = next;
    o.stopMotion();
}

void hurryTo(Obj& o, StateID next) {
    finishWith(o, next);
    o.setAnimationSpeed(kHurrySpeed);
}

// Whether a Derede's machine already said that an end event found no next
// state: the line comes once for the whole family, not once a beast.
bool& noStateSaid() {
    // One flag for the whole program, not one for each machine; transitOnEnd copies it in and out.
    static bool said = false;
    return said;
}

// The end event moves on to the chosen state; with none chosen the state
// stays.
void transitOnEnd(Obj& o) {
    if (!o.endEvent()) return;
    // The machine takes on what the family has already said before the move, and the result is
    // stored back after it. So if one beast's transition reports the missing state, the next
    // beast's machine starts with the flag set and stays quiet.
    o.fsm->reportedNoState = o.fsm->reportedNoState || noStateSaid();
    o.transitTo(o.nextState);
    noStateSaid() = o.fsm->reportedNoState;
}

void lifeCheck(Obj& o) {
    // Where a state calls this after another transition in the same frame, death has the last
    // word.
    if (o.life <= 0.0f) o.transitTo(kDead);
}

bool shouldFlick(Obj& o) { return EnemyFunc::shouldFlick(&o, true); }

// The shake-off check of a moving state, once it is still the state's frame.
void flickIfDue(Obj& o, StateID self) {
    // The state test matters because transitOnEnd may already have moved the beast on in this
    // frame; a shake-off would then break into the new state before it has run.
    if (o.getStateID() == self && shouldFlick(o)) o.transitTo(kFlick);
}

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
};

// Every state but sleep looks around first in each frame.
struct StateCautionBase : State {
    using State::State;
};

struct StateTurnBase : StateCautionBase {
    using StateCautionBase::StateCautionBase;
};

struct StateSleep : State {
    StateSleep() : State(kSleep, "sleep") {}
    void init(EnemyBase* e, void* arg) override {
        Obj& o = beast(e);
        // Cleared so that an end event cannot act on a choice left over from the state before.
        o.nextState = noStateId<StateID>();
        const auto* start = static_cast<const SleepArg*>(arg);
        // Without an argument, or with any other start, the beast lies down first.
        if (start && start->start == SleepStart::JustBorn) {
            o.startMotion(Motion::kAsleep, nullptr);
            o.setMotionFrame(kBornAsleepFrame);
        } else {
            o.startMotion(Motion::kLieDown, nullptr);
        }
        o.targetCreature = nullptr;
        // Held until cleanup releases it, whichever way sleep ends.
        o.statusFlags |= EnemyBase::HoldStill;
        o.onSleepStart();
    }
    void exec(EnemyBase* e) override {
        Obj& o = beast(e);
        // Sleep has two parts. While lying down the beast cannot be woken by shouldWakeUp; only
        // the Damaged flag, looked at when the motion ends, sends it to turn instead of on to the
        // sleep animation.
        if (o.getCurrAnimIndex() == Motion::kLieDown) {
            if (o.endEvent()) {
                if (o.statusFlags & EnemyBase::Damaged)
                    o.transitTo(kTurn);
                else
                    o.startMotion(Motion::kAsleep, nullptr);
            }
        } else {
            // Once the motion has been asked to stop, the wake-up is already chosen and is not
            // tested again.
            if (!o.isStopMotion() && o.shouldWakeUp()) hurryTo(o, kTurn);
            if (o.keyEvent(Key::kBubbleOn)) o.startSleepEffect();
            if (o.keyEvent(Key::kBubbleOff)) o.finishSleepEffect();
            if (o.keyEvent(Key::kExtraAsleep)) o.onExtraKeyEvent();
            transitOnEnd(o);
        }
        lifeCheck(o);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = beast(e);
        // Waking may have raised the speed to 60, which must not carry over.
        o.setAnimationSpeed(kNormalSpeed);
        o.releaseHoldStill();
        o.onSleepEnd();
        // Sleep can end between the bubble's on and off keys, so the effect is finished here too.
        o.finishSleepEffect();
    }
};

struct StateTurn : StateTurnBase {
    StateTurn() : StateTurnBase(kTurn, "turn") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = beast(e);
        o.nextState = noStateId<StateID>();
        o.setBattleStateCautious();
        o.setAnimationSpeed(kBusySpeed);
        o.startMotion(Motion::kTurn, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = beast(e);
        o.updateCaution();
        // After a choice is made the chain below is skipped, so nextState holds until the end
        // event. The order of the chain counts: searchPrey runs first because the later tests work
        // on the target it found, and a bite in reach comes before turning.
        if (o.isStopMotion()) {
            transitOnEnd(o);
        } else if (!o.searchPrey()) {
            finishWith(o, kTurnToHome);
        } else if (o.isTargetInBitePosition()) {
            hurryTo(o, kAttack);
        } else if (o.isTargetLost()) {
            finishWith(o, kTurnToHome);
        } else if (o.turnToPoint(o.targetCreature->getPosition())) {
            finishWith(o, kWalk);
        }
        flickIfDue(o, kTurn);
        // Not tied to the state: a beast out of life dies even if it has just moved to another
        // state in this frame.
        lifeCheck(o);
    }
    void cleanup(EnemyBase* e) override {
        e->setBattleStateAggressive();
        e->resetAnimSpeed();
    }
};

struct StateWalk : StateCautionBase {
    StateWalk() : StateCautionBase(kWalk, "Walk") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = beast(e);
        o.nextState = noStateId<StateID>();
        o.setBattleStateCautious();
        o.setAnimationSpeed(kBusySpeed);
        o.startMotion(Motion::kWalk, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = beast(e);
        o.updateCaution();
        if (o.isStopMotion()) {
            transitOnEnd(o);
        } else {
            chase(o);
        }
        // Runs even when chase has already chosen, and overrides it: a beast outside its territory
        // goes home although a bite was about to follow.
        if (o.getStateID() == kWalk && o.homeDistance() > general(o).territoryRadius.value) {
            finishWith(o, kTurnToHome);
            stopWalking(o);
        }
        flickIfDue(o, kWalk);
        lifeCheck(o);
    }
    static void chase(Obj& o) {
        // Chooses one frame's action. Prey in the bite position leads to attack, lost prey leads
        // home, prey within the sight angle is walked after, and prey outside it means turning
        // again. Only the walk returns early; each other case ends the cycle standing still.
        if (!o.searchPrey()) {
            finishWith(o, kTurnToHome);
            return;
        }
        StateID next;
        if (o.isTargetInBitePosition()) {
            next = kAttack;
        } else if (o.isTargetLost()) {
            // The sight angle is kept in degrees and the difference in radians: 45 degrees becomes
            // about 0.785. The absolute value makes the limit the same on both sides.
            next = kTurnToHome;
        } else if (std::fabs(o.targetAngleDifference()) <= general(o).sightAngle.value * kPi / 180.0f) {
            const EnemyParmsBase::Parms& p = general(o);
            EnemyFunc::walkToCreature(&o, o.targetCreature, p.moveSpeed.value, p.turnSpeedRate.value,
                                      p.turnSpeedMax.value);
            return;
        } else {
            next = kTurn;
        }
        finishWith(o, next);
        // The walk cycle still runs to its end, so without this the beast would keep moving while
        // it does.
        stopWalking(o);
        if (next == kAttack) o.setAnimationSpeed(kHurrySpeed);
    }
    void cleanup(EnemyBase* e) override {
        e->setBattleStateAggressive();
        e->resetAnimSpeed();
        // The shake-off and death leave at once, without passing through the stops above, so the
        // speed is cleared here as well.
        stopWalking(beast(e));
    }
};

struct StateAttack : StateCautionBase {
    StateAttack() : StateCautionBase(kAttack, "Attack") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = beast(e);
        o.setBattleStateCautious();
        o.startMotion(Motion::kBite, nullptr);
        // TurnToHome and GoHome can leave the hurry speed set when they choose the bite; the
        // attack starts from the reset speed.
        o.resetAnimSpeed();
    }
    void exec(EnemyBase* e) override {
        Obj& o = beast(e);
        o.updateCaution();
        if (o.anyKeyEvent()) onKey(o);
        // If onKey has moved on, the new state does its own life check in its next frame.
        if (o.getStateID() == kAttack) lifeCheck(o);
    }
    static void onKey(Obj& o) {
        // Read once, so a miss started by bite does not change which keys are tested in this call.
        const int motion = o.getCurrAnimIndex();
        if (motion == Motion::kBite) {
            if (o.keyEvent(Key::kBite)) bite(o);
            if (o.keyEvent(Key::kGulp)) EnemyFunc::eatZibbi(&o, o.deredeParms().proper.whitePoison.value);
            // The decision comes at key 4, or at the end event if that comes first, so the bite
            // need not play out.
            if (o.keyEvent(Key::kDecide) || o.endEvent()) decide(o);
        } else if (motion == Motion::kMiss) {
            if (o.keyEvent(Key::kSlam)) o.createDownEffect();
            if (o.keyEvent(Key::kExtra)) o.onExtraKeyEvent();
            if (o.endEvent()) decide(o);
        } else {
            decide(o);
        }
    }
    static void bite(Obj& o) {
        const EnemyParmsBase::Parms& p = general(o);
        const int captains =
            EnemyFunc::attackNavi(&o, p.attackHitRange.value, p.attackHitAngle.value, p.attackPower.value, nullptr);
        // Both counts are taken before the test, so a bite that hits a captain still swallows
        // Zibbis. Only when both are zero does the miss motion start.
        const int zibbis = o.swallowTargets();
        if (captains == 0 && zibbis == 0)
            o.startMotion(Motion::kMiss, nullptr);
        else
            EnemyFunc::noteFirstAttack(&o);
        // Done for a hit and a miss alike.
        o.flickStickingZibbi();
    }
    static void decide(Obj& o) {
        // Unlike the moving states, this switches at once and leaves nextState unused.
        if (!o.searchPrey())
            o.transitTo(kTurnToHome);
        else if (o.isTargetInBitePosition())
            o.transitTo(kAttack);
        else
            o.transitTo(kTurn);
    }
    void cleanup(EnemyBase* e) override { e->setBattleStateAggressive(); }
};

struct StateFlick : StateCautionBase {
    StateFlick() : StateCautionBase(kFlick, "Flick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = beast(e);
        // Where the shake goes back to: the state it broke into.
        returnTo = machine->prevStateID;
        o.setBattleStateCautious();
        o.startMotion(Motion::kFlick, nullptr);
        o.setAnimationSpeed(kBusySpeed);
        // Hits are not counted during the shake; cleanup sets the flag again on every way out,
        // death included.
        o.statusFlags &= ~uint32_t(EnemyBase::CountShakeHits);
        o.onFlickStart();
    }
    void exec(EnemyBase* e) override {
        Obj& o = beast(e);
        o.updateCaution();
        if (o.keyEvent(Key::kShake)) {
            o.flickAround();
            // Emptied at the shake itself, so hits from before it do not count towards the next
            // one.
            o.shakeHitCount = 0.0f;
        }
        // Goes back to the stored state rather than through nextState, which still holds the
        // choice of the state that was broken off.
        if (o.endEvent()) o.transitTo(returnTo);
        if (o.getStateID() == kFlick) lifeCheck(o);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = beast(e);
        o.setBattleStateAggressive();
        o.setAnimationSpeed(kNormalSpeed);
        o.statusFlags |= EnemyBase::CountShakeHits;
    }
    StateID returnTo = noStateId<StateID>();
};

struct StateTurnToHome : StateTurnBase {
    StateTurnToHome() : StateTurnBase(kTurnToHome, "TurnToHome") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = beast(e);
        o.nextState = noStateId<StateID>();
        stopWalking(o);
        // Already home comes first, so even a damaged beast goes to sleep here. Both early exits
        // leave init before any motion of this state starts.
        if (o.homeDistance() < general(o).homeRadius.value) {
            o.transitTo(kSleep);
            return;
        }
        if (o.statusFlags & EnemyBase::Damaged) {
            o.transitTo(kTurn);
            return;
        }
        o.startMotion(Motion::kLieDown, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = beast(e);
        o.updateCaution();
        if (o.getCurrAnimIndex() == Motion::kLieDown) {
            if (o.endEvent()) {
                if (o.statusFlags & EnemyBase::Damaged)
                    o.transitTo(kTurn);
                else
                    o.startMotion(Motion::kTurn, nullptr);
            }
        } else {
            turnHome(o);
        }
        // The end event may already have sent the beast on; the state it enters checks life
        // itself.
        if (o.getStateID() == kTurnToHome) lifeCheck(o);
    }
    static void turnHome(Obj& o) {
        // Here even the shake-off waits for the cycle to end, and it outranks the rest. Facing
        // home comes before prey, so prey is looked for only while the beast is still turning;
        // prey out of bite reach changes nothing and the turn goes on.
        if (shouldFlick(o)) {
            finishWith(o, kFlick);
        } else if (o.turnToPoint(o.homePosition)) {
            finishWith(o, kGoHome);
        } else if (o.searchPrey()) {
            if (o.isTargetInBitePosition()) hurryTo(o, kAttack);
        } else if (o.statusFlags & EnemyBase::Damaged) {
            finishWith(o, kTurn);
        }
        // Called every frame without a stop test, so the choice can still change up to the end
        // event.
        transitOnEnd(o);
    }
};

struct StateGoHome : StateCautionBase {
    StateGoHome() : StateCautionBase(kGoHome, "GoHome") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = beast(e);
        o.nextState = noStateId<StateID>();
        o.startMotion(Motion::kWalk, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = beast(e);
        o.updateCaution();
        // The shake-off switches at once, and the return keeps the walk below from acting on a
        // state already left.
        if (shouldFlick(o)) {
            o.transitTo(kFlick);
            lifeCheck(o);
            return;
        }
        const EnemyParmsBase::Parms& p = general(o);
        // Walks before the tests below, since they may stop the beast; in the other order this
        // call would set it moving again.
        EnemyFunc::walkToPosition(&o, o.homePosition, p.moveSpeed.value, p.turnSpeedRate.value, p.turnSpeedMax.value);
        if (o.homeDistance() < p.homeRadius.value) {
            // The weakest choice of the three: prey or damage found below in the same frame
            // replaces sleep, because the last finishWith wins.
            finishWith(o, kSleep);
            stopWalking(o);
        }
        if (o.searchPrey()) {
            if (o.isTargetInBitePosition()) {
                finishWith(o, kAttack);
                stopWalking(o);
                o.setAnimationSpeed(kHurrySpeed);
            } else {
                // The beast keeps its homeward speed until the cycle ends and the chase takes
                // over.
                finishWith(o, kWalk);
            }
        } else if (o.statusFlags & EnemyBase::Damaged) {
            finishWith(o, kTurn);
        }
        transitOnEnd(o);
        if (o.getStateID() == kGoHome) lifeCheck(o);
    }
    void cleanup(EnemyBase* e) override { stopWalking(beast(e)); }
};

struct StateDead : StateCautionBase {
    StateDead() : StateCautionBase(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = beast(e);
        o.startMotion(Motion::kDead, nullptr);
        o.becomeCarcass();
        EnemyFunc::noteFirstDeath(&o);
    }
    // No life check: life is already gone, and the check would ask for this same state again. The
    // beast is removed only when the motion ends.
    void exec(EnemyBase* e) override {
        Obj& o = beast(e);
        if (o.keyEvent(Key::kSlam)) o.createDownEffect();
        if (o.endEvent()) o.kill(nullptr);
    }
};

} // namespace

FSM::FSM() {
    machineName = "DeredeBase::FSM";
    // The slots are indexed by StateID, so each state must sit at its own id for init to register
    // the right one.
    owned[kDead] = new StateDead;
    owned[kTurn] = new StateTurn;
    owned[kWalk] = new StateWalk;
    owned[kAttack] = new StateAttack;
    owned[kFlick] = new StateFlick;
    owned[kTurnToHome] = new StateTurnToHome;
    owned[kGoHome] = new StateGoHome;
    owned[kSleep] = new StateSleep;
}

FSM::~FSM() {
    // The machine owns its states; registration only hands out pointers to them.
    for (EnemyState<StateID>* s : owned) delete s;
}

// Registered in the family's order: dead, turn, Walk, Attack, Flick,
// TurnToHome, GoHome, sleep.
void FSM::init(EnemyBase*) {
    // The table is made for the full count before any state is registered in it.
    create(kStateCount);
    constexpr StateID kOrder[] = {kDead, kTurn, kWalk, kAttack, kFlick, kTurnToHome, kGoHome, kSleep};
    for (StateID id : kOrder) registerState(owned[id]);
}

} // namespace Game::DeredeBase
