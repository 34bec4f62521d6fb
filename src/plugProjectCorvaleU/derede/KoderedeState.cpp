// The small Derede's ten states. A state that decides records its next
// state and asks the animation to stop; the end event (key 1000) makes the
// move. The shake-off, the squash and death switch at once; every living
// state ends its frame with the life check.
#include <cmath>

#include "Game/Sections/BaseGameSection.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Fauna/Koderede.h"
#include "Game/PlayData/PlayData.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::KoderedeBase {

namespace {

namespace Motion {
// Indices into the animation set. The gap at 5 is the carcass motion, which startCarcassMotion
// plays.
constexpr int kBite = 0;
constexpr int kDead = 1;
constexpr int kFlick = 2;
constexpr int kWalk = 3;
constexpr int kPress = 4;
constexpr int kWait = 6;
constexpr int kTurn = 7;
constexpr int kMiss = 8;
} // namespace Motion

namespace Key {
// Key numbers mean something only within the motion being played: 2 is the bite, the shake or the
// voice depending on the state that asks.
constexpr int kBite = 2;
constexpr int kGulp = 3;
constexpr int kShake = 2;
constexpr int kLand = 3;
constexpr int kVoice = 2;
} // namespace Key

constexpr float kKoderedeNormalSpeed = 30.0f;
constexpr float kKoderedeHomeSpeed = 40.0f;
constexpr float kKoderedeHurrySpeed = 60.0f;
// The walk animation is timed for this speed at 40.
constexpr float kWalkTunedSpeed = 50.0f;
constexpr float kKoderedeFlickAngle = -1000.0f;
constexpr uint32_t kWaitVoice = 0x596A;

// The cast holds because these states are registered only in the machine that KoderedeBase::Obj
// builds for itself.
Obj& small(EnemyBase* e) { return *static_cast<Obj*>(e); }
EnemyParmsBase::Parms& general(Obj& o) { return o.enemyParms()->general; }
float toRadians(float degrees) { return degrees * kPi / 180.0f; }
void standStill(Obj& o) { o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f); }

// This does not change state. The current state goes on running until its motion ends, and a later
// call before then replaces the choice.
void decideOn(Obj& o, StateID next) {
    o.nextState = next;
    o.stopMotion();
}

bool& koderedeNoStateSaid() {
    static bool said = false;
    return said;
}

// The end event moves on to the chosen state; with none chosen the state
// stays (said once for the whole family).
void enterNextOnEnd(Obj& o) {
    // The already-reported flag is copied into this machine before the move and back out after it.
    // Once one beast has reported a missing state, the machines of the others start with the flag
    // set and stay quiet.
    if (!o.endEvent()) return;
    o.fsm->reportedNoState = o.fsm->reportedNoState || koderedeNoStateSaid();
    o.transitTo(o.nextState);
    koderedeNoStateSaid() = o.fsm->reportedNoState;
}

// Called last in a frame so that death overrides a move made earlier in it. The press and dead
// states must not call it: with life at zero they would be sent to the dead state again every
// frame.
void lifeCheck(Obj& o) {
    if (o.life <= 0.0f) o.transitTo(kDead);
}

// The shake-off check: true when it entered the flick (going on to `next`
// afterwards, or back where it came from).
bool flickIfDue(Obj& o, FlickArg* next) {
    // After true the machine is already in the flick, so the caller must return without running
    // the rest of its own frame. `next` may point to a local, since the flick's init copies the
    // state out of it.
    if (!EnemyFunc::shouldFlick(&o, true)) return false;
    o.transitTo(kFlick, next);
    return true;
}

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
};

struct StateWait : State {
    StateWait() : State(kWait, "wait") {}
    void init(EnemyBase* e, void* arg) override {
        Obj& o = small(e);
        o.nextState = noStateId<StateID>();
        o.startMotion(Motion::kWait, nullptr);
        o.targetCreature = nullptr;
        const auto* start = static_cast<const WaitArg*>(arg);
        // Starts somewhere before the first key event, so beasts born together do not move in
        // step. With that event at frame 60, a draw of 16384 gives 16384 / 32768 * 60 = frame 30.
        // Later entries pass no argument and play from the start.
        if (start && start->start == WaitStart::RandomFrame)
            o.setMotionFrame(float(pc_rand()) / 32768.0f * o.getFirstKeyEventFrame());
        o.setAnimationSpeed(kKoderedeNormalSpeed);
        o.statusFlags |= EnemyBase::HoldStill;
    }
    void exec(EnemyBase* e) override {
        Obj& o = small(e);
        // Once shaken free, the beast goes on to the turn instead of falling back into the wait.
        FlickArg thenTurn{kTurn};
        if (flickIfDue(o, &thenTurn)) {
            lifeCheck(o);
            return;
        }
        // Looks all round, but only until something is found: the target is then kept, and the
        // stopped motion's end event leads to faceTarget.
        if (!o.targetCreature && o.searchPrey(180.0f, general(o).sightRadius.value)) o.stopMotion();
        if (o.keyEvent(Key::kVoice) && o.soundObj) o.soundObj->startSound(kWaitVoice);
        if (o.endEvent()) faceTarget(o);
        // faceTarget may have left the wait already. Checking life only while still waiting leaves
        // a beast that moved on to the next state's own check.
        if (o.getStateID() == kWait) lifeCheck(o);
    }
    static void faceTarget(Obj& o) {
        // The wait loops; an end event without a target (no stop was asked
        // for) keeps it waiting.
        if (!o.targetCreature) return;
        // Picks the walk when the target is near enough to straight ahead. At the default turnEnd
        // of 90, a target 60 degrees off is walked to at once, while one 120 degrees off is turned
        // to first.
        const float difference = o.turnStep(o.targetCreature->getPosition());
        const float turnEnd = toRadians(o.koderedeParms().proper.turnEnd.value);
        o.transitTo(std::fabs(difference) <= turnEnd ? kWalk : kTurn);
    }
    void cleanup(EnemyBase* e) override { e->releaseHoldStill(); }
};

struct StateTurn : State {
    StateTurn() : State(kTurn, "turn") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = small(e);
        o.setBattleStateCautious();
        o.startMotion(Motion::kTurn, nullptr);
        o.nextState = noStateId<StateID>();
    }
    void exec(EnemyBase* e) override {
        Obj& o = small(e);
        // With no argument, the flick comes back to this state when it is done.
        if (flickIfDue(o, nullptr)) {
            lifeCheck(o);
            return;
        }
        // Must come before the search, which uses the angle set here.
        o.updateCaution();
        if (!o.searchPrey(o.searchAngle, general(o).searchRadius.value)) {
            decideOn(o, kTurnToHome);
        } else if (o.isTargetInAttackRange()) {
            // The choice waits for the end of the turning motion, so the animation is sped up to
            // bring the bite sooner.
            decideOn(o, kAttack);
            o.setAnimationSpeed(kKoderedeHurrySpeed);
        } else if (o.isTargetOutOfSight() ||
                   std::fabs(o.angleTo(o.targetCreature->getPosition())) > toRadians(o.giveUpAngle)) {
            decideOn(o, kTurnToHome);
        } else {
            // Turning goes on only while the target is visible and out of biting range. A choice
            // made on an earlier frame stays in force if this frame makes none.
            const float difference = o.turnStep(o.targetCreature->getPosition());
            if (std::fabs(difference) <= toRadians(o.koderedeParms().proper.turnEnd.value)) {
                decideOn(o, kWalk);
                o.setAnimationSpeed(kKoderedeHurrySpeed);
            }
        }
        enterNextOnEnd(o);
        lifeCheck(o);
    }
    void cleanup(EnemyBase* e) override { e->setBattleStateAggressive(); }
};

struct StateWalk : State {
    StateWalk() : State(kWalk, "Walk") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = small(e);
        o.setBattleStateCautious();
        // Scales the animation with the walking speed so that the steps match the ground covered:
        // a moveSpeed of 50 plays at 40, and one of 75 at 60.
        o.setAnimationSpeed(general(o).moveSpeed.value / kWalkTunedSpeed * kKoderedeHomeSpeed);
        o.startMotion(Motion::kWalk, nullptr);
        o.nextState = noStateId<StateID>();
    }
    void exec(EnemyBase* e) override {
        Obj& o = small(e);
        if (flickIfDue(o, nullptr)) {
            lifeCheck(o);
            return;
        }
        o.updateCaution();
        const EnemyParmsBase::Parms& p = general(o);
        // The target found here is what both range tests look at. Walking continues only when
        // neither a bite nor giving up was chosen; those two clear the target velocity so the body
        // does not slide while the motion runs out.
        if (Creature* target = o.searchPrey(o.searchAngle, p.searchRadius.value)) {
            if (o.isTargetInAttackRange()) {
                decideOn(o, kAttack);
                standStill(o);
                o.setAnimationSpeed(kKoderedeHurrySpeed);
            } else if (o.isTargetOutOfSight() ||
                       std::fabs(o.angleTo(target->getPosition())) > toRadians(p.sightAngle.value)) {
                decideOn(o, kTurnToHome);
                standStill(o);
            } else {
                EnemyFunc::walkToCreature(&o, target, p.moveSpeed.value, p.turnSpeedRate.value, p.turnSpeedMax.value);
            }
        } else {
            // Lost while Zibbis still cling on: shake them off first.
            decideOn(o, o.shakeHitCount != 0.0f ? kFlick : kTurnToHome);
        }
        // Comes after the prey decisions on purpose: beyond the territory, going home replaces
        // even a chosen attack.
        if (o.homeDistance() > p.territoryRadius.value) {
            decideOn(o, kTurnToHome);
            standStill(o);
        }
        enterNextOnEnd(o);
        lifeCheck(o);
    }
    // Runs however the walk ends, a shake-off or squash included, so neither its speed nor its
    // velocity leaks into the next state.
    void cleanup(EnemyBase* e) override {
        e->setBattleStateAggressive();
        e->resetAnimSpeed();
        standStill(small(e));
    }
};

struct StateAttack : State {
    StateAttack() : State(kAttack, "Attack") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = small(e);
        o.setBattleStateCautious();
        o.startMotion(Motion::kBite, nullptr);
        o.resetAnimSpeed();
    }
    // The bite and gulp keys come before the end event, so the swallowing is done before the next
    // move is chosen.
    void exec(EnemyBase* e) override {
        Obj& o = small(e);
        if (o.keyEvent(Key::kBite)) bite(o);
        if (o.keyEvent(Key::kGulp)) EnemyFunc::eatZibbi(&o, o.koderedeParms().proper.whitePoison.value);
        if (o.endEvent()) decide(o);
        lifeCheck(o);
    }
    // Captains are hit while Zibbis are taken into the mouth. Only the Zibbis decide the motion: a
    // bite that hits a captain but catches no Zibbi still goes over to the miss. The end of the
    // miss motion then leads to decide just as the bite's would.
    static void bite(Obj& o) {
        const EnemyParmsBase::Parms& p = general(o);
        const int captains =
            EnemyFunc::attackNavi(&o, p.attackHitRange.value, p.attackHitAngle.value, p.attackPower.value, nullptr);
        const int zibbis = EnemyFunc::swallowZibbi(&o);
        if (zibbis == 0) o.startMotion(Motion::kMiss, nullptr);
        // Either kind of hit counts as a first attack, so this uses the sum and not the swallowed
        // count alone.
        if (captains + zibbis > 0) EnemyFunc::noteFirstAttack(&o);
        EnemyFunc::flickStickZibbi(&o, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, o.faceDir);
    }
    // Uses the plain search angle, not the widened one of the cautious spell. Prey still in range
    // is bitten again straight away; prey that is seen but out of range goes through the turn,
    // which picks the walk.
    static void decide(Obj& o) {
        const EnemyParmsBase::Parms& p = general(o);
        if (!o.searchPrey(p.searchAngle.value, p.searchRadius.value))
            o.transitTo(kTurnToHome);
        else if (o.isTargetInAttackRange())
            o.transitTo(kAttack);
        else
            o.transitTo(kTurn);
    }
    void cleanup(EnemyBase* e) override { e->setBattleStateAggressive(); }
};

struct StateFlick : State {
    StateFlick() : State(kFlick, "Flick") {}
    void init(EnemyBase* e, void* arg) override {
        Obj& o = small(e);
        o.setBattleStateCautious();
        const auto* next = static_cast<const FlickArg*>(arg);
        // Without an argument nextState is cleared, which exec takes as a request to return to the
        // previous state.
        o.nextState = next ? next->next : noStateId<StateID>();
        o.startMotion(Motion::kFlick, nullptr);
        // Hits are not counted while the shake plays; cleanup switches the counting back on.
        o.statusFlags &= ~uint32_t(EnemyBase::CountShakeHits);
        o.onFlickLand();
    }
    void exec(EnemyBase* e) override {
        Obj& o = small(e);
        if (o.keyEvent(Key::kLand)) o.onFlickLand();
        if (o.keyEvent(Key::kShake)) shake(o);
        // A missing state id is negative, so the sign tells a requested state from none. A flick
        // entered from the walk without an argument thus returns to the walk.
        if (o.endEvent()) o.transitTo(o.nextState >= 0 ? o.nextState : machine->prevStateID);
        lifeCheck(o);
    }
    static void shake(Obj& o) {
        const EnemyParmsBase::Parms& p = general(o);
        EnemyFunc::flickStickZibbi(&o, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, kKoderedeFlickAngle);
        EnemyFunc::flickNearbyZibbi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value,
                                    kKoderedeFlickAngle);
        EnemyFunc::flickNearbyNavi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value,
                                   kKoderedeFlickAngle);
        // Reset after the blow. The walk reads a nonzero count as Zibbis still clinging and would
        // choose another flick.
        o.shakeHitCount = 0.0f;
        o.onFlickBlow();
    }
    // Also runs when death or a squash cuts the flick short, so hit counting resumes and a jump
    // still in progress is closed even if the landing key never came.
    void cleanup(EnemyBase* e) override {
        Obj& o = small(e);
        o.setBattleStateAggressive();
        o.statusFlags |= EnemyBase::CountShakeHits;
        o.onFlickLand();
    }
};

struct StateTurnToHome : State {
    StateTurnToHome() : State(kTurnToHome, "TurnToHome") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = small(e);
        standStill(o);
        // Already close to home, so it goes straight to the wait. The return is needed: starting
        // the turn motion below would replace the one the wait has just begun.
        if (o.homeDistance() < general(o).homeRadius.value) {
            o.transitTo(kWait);
            return;
        }
        o.startMotion(Motion::kTurn, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = small(e);
        // The frame of a shake-off has no life check here.
        if (flickIfDue(o, nullptr)) return;
        const EnemyParmsBase::Parms& p = general(o);
        // Facing home to within attackAngle is enough. The stop request brings the end event, and
        // that starts the walk home.
        if (std::fabs(o.turnStep(o.homePosition)) <= toRadians(p.attackAngle.value)) o.stopMotion();
        if (o.endEvent()) o.transitTo(kGoHome);
        // After the end event's step, so a bite wins when both come at once.
        if (o.searchPrey(p.searchAngle.value, p.searchRadius.value) && o.isTargetInAttackRange()) o.transitTo(kAttack);
        lifeCheck(o);
    }
};

struct StateGoHome : State {
    StateGoHome() : State(kGoHome, "GoHome") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = small(e);
        o.setAnimationSpeed(kKoderedeHomeSpeed);
        o.startMotion(Motion::kWalk, nullptr);
        o.nextState = noStateId<StateID>();
    }
    // Each frame sets the walk home first and then lets the checks amend it. Inside the home
    // radius standStill has to follow walkToPosition, which sets the beast moving again on every
    // frame until the motion ends.
    void exec(EnemyBase* e) override {
        Obj& o = small(e);
        if (flickIfDue(o, nullptr)) {
            lifeCheck(o);
            return;
        }
        const EnemyParmsBase::Parms& p = general(o);
        EnemyFunc::walkToPosition(&o, o.homePosition, p.moveSpeed.value, p.turnSpeedRate.value, p.turnSpeedMax.value);
        if (o.homeDistance() < p.homeRadius.value) {
            decideOn(o, kWait);
            standStill(o);
        }
        // Comes after the arrival check, so prey in view replaces a chosen wait. A beast still
        // outside its territory that picks the walk is turned home again by that state's own
        // check.
        if (o.searchPrey(p.searchAngle.value, p.searchRadius.value)) {
            const bool bite = o.isTargetInAttackRange();
            decideOn(o, bite ? kAttack : kWalk);
            if (bite) o.setAnimationSpeed(kKoderedeHurrySpeed);
        }
        enterNextOnEnd(o);
        lifeCheck(o);
    }
    void cleanup(EnemyBase* e) override {
        e->resetAnimSpeed();
        standStill(small(e));
    }
};

struct StatePress : State {
    StatePress() : State(kPress, "press") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = small(e);
        // A squash kills whatever life was left, so it is zeroed here; the dead state is entered
        // with life already spent.
        o.life = 0.0f;
        o.startMotion(Motion::kPress, nullptr);
        o.becomeCarcass();
        // The squash can interrupt any motion. Dropping a pending event keeps one left over from
        // that motion from being read as the end of this one, which would remove the body at once.
        o.animKeyEvent->pending = 0;
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = small(e);
        if (o.endEvent()) o.transitTo(kDemo);
    }
};

struct StateDead : State {
    StateDead() : State(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = small(e);
        o.startMotion(Motion::kDead, nullptr);
        o.becomeCarcass();
        EnemyFunc::noteFirstDeath(&o);
    }
    // Nothing but the end event is looked at, so the death motion plays out once and is not
    // restarted.
    void exec(EnemyBase* e) override {
        Obj& o = small(e);
        if (o.endEvent()) o.transitTo(kDemo);
    }
};

// The creature goes; the first deaths start the story's timer 3 (once
// pending it is not asked for again, and never once flag 37 is set).
struct StateDemo : State {
    StateDemo() : State(kDemo, "demo") {}
    void init(EnemyBase* e, void*) override {
        // The creature is removed before any of the story checks, so their early returns cannot
        // leave it standing. Nothing after this line touches it.
        e->kill(nullptr);
        BaseGameSection* section = gameSystem ? gameSystem->mSection : nullptr;
        if (!section || section->getCurrTimer() == kDeathStoryTimer) return;
        if (playData().isDemoFlag(kNoTimerStoryFlag)) return;
        section->enableTimer(kDeathStorySeconds, kDeathStoryTimer);
    }
};

} // namespace

// Each state sits at the index of its own id. Every slot must be filled, because init registers
// them all without a null check; a new StateID therefore needs an entry here too.
FSM::FSM() {
    machineName = "KoderedeBase::FSM";
    owned[kWait] = new StateWait;
    owned[kDead] = new StateDead;
    owned[kTurn] = new StateTurn;
    owned[kWalk] = new StateWalk;
    owned[kAttack] = new StateAttack;
    owned[kFlick] = new StateFlick;
    owned[kTurnToHome] = new StateTurnToHome;
    owned[kGoHome] = new StateGoHome;
    owned[kPress] = new StatePress;
    owned[kDemo] = new StateDemo;
}

// The machine owns its states: it allocates them in the constructor and frees them here.
FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

// Room for all the states is made before the first is registered. Obj::setFSM calls this before
// any state is started.
void FSM::init(EnemyBase*) {
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::KoderedeBase
