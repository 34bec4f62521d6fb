// The family's fourteen states: empty-handed (dead, flick, wait, move,
// turn, take), carrying a treasure (itemwait, itemmove, itemturn,
// itemflick, itemdrop) and the bomb kind's three. A state picks its next
// state while its animation plays, a later choice in a frame overriding an
// earlier one, and moves on at the animation's end event.
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Fauna/Zudarur.h"

namespace Game::ZudarurBase {

namespace {

constexpr float kZudarurStateNoAngle = -1000.0f;
constexpr uint32_t kChargeSound = 20722;

namespace Motion {
constexpr int kWait = 0;
constexpr int kMove = 1;
constexpr int kTurn = 2;
constexpr int kFlick = 3;
constexpr int kTake = 4;
constexpr int kItemWait = 5;
constexpr int kItemMove = 6;
constexpr int kItemTurn = 7;
constexpr int kItemFlick = 8;
constexpr int kItemDrop = 9;
constexpr int kDead = 10;
} // namespace Motion

namespace Key {
// Key numbers are read against the motion that is playing, so the flick, take and drop states can
// each test a 2 of their own without a clash.
constexpr int kShakeOff = 2; // flick: the clinging Zibbis fly
constexpr int kDischarge = 3;
constexpr int kTake = 2;
constexpr int kDrop = 2;
} // namespace Key

// The cast is unchecked, so these states may only be given enemies that are Obj.
Obj& bug(EnemyBase* e) { return *static_cast<Obj*>(e); }
bool lifeGone(const Obj& o) { return o.life <= 0.0f; }
bool shouldFlick(Obj& o) { return EnemyFunc::shouldFlick(&o, false); }
void stopWalking(Obj& o) { o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f); }
// The walking states choose through this, since a velocity set by walkToPoint would otherwise stay
// in force while the animation plays out to its end event.
void chooseStill(Obj& o, StateID next) {
    stopWalking(o);
    o.finishWith(next);
}

// A state keeps nothing about a particular enemy: motion, and holding in the flick, are set at
// construction, and everything that changes lives in the Obj passed to init and exec. Keep new
// states that way too.
struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName, int motion_) : EnemyState(id, stateName), motion(motion_) {}
    // Every init calls this first. It clears the choice made by the previous state, which could
    // otherwise still stand at this animation's end event when exec has chosen nothing.
    void begin(Obj& o) {
        o.nextState = noStateId<StateID>();
        o.startMotion(motion, nullptr);
    }
    int motion;
};

// The states that turn cautious while they run.
struct WaryState : State {
    using State::State;
    // Pairs with the setBattleStateCautious call in each derived init, so a derived state that
    // leaves out that call, or overrides cleanup, breaks the pair.
    void cleanup(EnemyBase* e) override { e->setBattleStateAggressive(); }
};

// No transition leads out of this state: exec waits for the end event and then kills the enemy.
struct StateDead : State {
    StateDead() : State(kDead, "dead", Motion::kDead) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        begin(o);
        stopWalking(o);
        o.becomeCarcass();
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        if (bug(e).endEvent()) e->kill(nullptr);
    }
};

// The shake-off with its charge; the item kind charges for fp11 and makes
// no charge sound.
struct FlickState : WaryState {
    FlickState(StateID id, const char* stateName, int motion_, bool holding_)
        : WaryState(id, stateName, motion_), holding(holding_) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        begin(o);
        o.chargeTimer = 0.0f;
        o.moveSoundTimer = 0.0f;
        stopWalking(o);
        o.setBattleStateCautious();
        o.charging = true;
        o.startChargeEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        const ProperParms& own = o.zudarurParms().proper;
        const float limit = holding ? own.itemCharge.value : own.flickCharge.value;
        // The limit is tested before this frame's time is added. From zero, with a limit of 1.0
        // and frames of 0.4, the tests see 0, 0.4, 0.8 and 1.2, so stopMotion is first called on
        // the fourth frame.
        if (o.chargeTimer > limit) o.stopMotion();
        o.chargeTimer += Creature::frameTime();
        if (!holding && o.charging && o.soundObj) o.soundObj->startSound(kChargeSound);
        if (o.keyEvent(Key::kShakeOff)) {
            const EnemyParmsBase::Parms& p = o.enemyParms()->general;
            EnemyFunc::flickStickZibbi(&o, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value,
                                       kZudarurStateNoAngle);
            // Cleared at the shake itself and not at the end event, so whatever is counted during
            // the rest of the motion is kept.
            o.shakeHitCount = 0.0f;
        }
        if (o.keyEvent(Key::kDischarge)) o.startDischarge();
        if (o.endEvent()) o.transitTo(holding ? afterItemFlick(o) : afterFlick(o));
    }
    // Static because StateItemDrop also uses it to choose its way out. Life is tested first, so an
    // enemy without life never goes after a target, and targetPosition is read only once
    // searchTarget has succeeded.
    static StateID afterFlick(Obj& o) {
        if (lifeGone(o)) return kDead;
        if (o.searchTarget(false)) return o.facesPoint(o.targetPosition) ? kMove : kTurn;
        return kWait;
    }
    // The enemy's own life is not tested here: the carrying states reach kDead by way of
    // kItemDrop, which does test it.
    static StateID afterItemFlick(Obj& o) {
        if (o.isTreasureLifeEmpty()) return kItemDrop;
        if (o.searchTarget(true)) return o.facesPoint(o.targetPosition) ? kItemMove : kItemTurn;
        return kItemWait;
    }
    bool holding;
};

struct StateWait : State {
    StateWait() : State(kWait, "wait", Motion::kWait) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        begin(o);
        o.moveSoundTimer = 0.0f;
        stopWalking(o);
        o.targetCreature = nullptr;
    }
    // The order of the tests is their ranking, lowest first: kMove or kTurn, kTake, kFlick, kDead.
    // An enemy that faces a treasure in reach, is due a flick and has no life left picks kMove,
    // kTake, kFlick and kDead in turn within one frame, and kDead stands.
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        if (o.searchTarget(false)) {
            if (o.facesPoint(o.targetPosition)) {
                o.finishWith(kMove);
                if (o.isTreasureInReach()) chooseStill(o, kTake);
            } else {
                o.finishWith(kTurn);
            }
        }
        if (shouldFlick(o)) o.finishWith(kFlick);
        if (lifeGone(o)) o.finishWith(kDead);
        o.transitOnEnd();
    }
};

struct StateMove : WaryState {
    StateMove() : WaryState(kMove, "move", Motion::kMove) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        begin(o);
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        if (o.searchTarget(false)) {
            if (o.facesPoint(o.targetPosition)) {
                // Walking on is the one outcome that chooses no state; each of the others halts
                // the enemy first.
                o.walkToPoint(o.targetPosition);
                if (o.isTreasureInReach()) chooseStill(o, kTake);
            } else {
                chooseStill(o, kTurn);
            }
        } else {
            chooseStill(o, kWait);
        }
        if (shouldFlick(o)) chooseStill(o, kFlick);
        if (lifeGone(o)) chooseStill(o, kDead);
        o.updateMoveSound();
        o.transitOnEnd();
    }
};

struct StateTurn : WaryState {
    StateTurn() : WaryState(kTurn, "turn", Motion::kTurn) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        begin(o);
        stopWalking(o);
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        if (o.searchTarget(false)) {
            // Read before the turn, so the choice rests on the angle at the start of the frame. An
            // enemy that turns into line now can be given kMove on the next frame at the earliest.
            // The turn itself is made either way.
            const bool facing = o.facesPoint(o.targetPosition);
            o.turnToPoint(o.targetPosition);
            if (facing) {
                o.finishWith(kMove);
                if (o.isTreasureInReach()) chooseStill(o, kTake);
            }
        } else {
            o.finishWith(kWait);
        }
        if (shouldFlick(o)) o.finishWith(kFlick);
        if (lifeGone(o)) o.finishWith(kDead);
        o.updateMoveSound();
        o.transitOnEnd();
    }
};

// No new search is made here: the enemy walks to the targetPosition left from the state before.
// That is why kTake is chosen only after a search has succeeded in the same frame.
struct StateTake : WaryState {
    StateTake() : WaryState(kTake, "take", Motion::kTake) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        begin(o);
        o.moveSoundTimer = 0.0f;
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        o.walkToPoint(o.targetPosition);
        if (o.keyEvent(Key::kTake)) o.takeTreasure();
        if (!o.endEvent()) return;
        // A catch that failed and a treasure whose life is spent share one way out through
        // kItemDrop, which then tests the enemy's life and looks for a new target.
        if (!o.isHolding() || o.isTreasureLifeEmpty())
            o.transitTo(kItemDrop);
        else
            o.transitTo(shouldFlick(o) ? kItemFlick : kItemMove);
    }
};

struct StateItemWait : State {
    StateItemWait() : State(kItemWait, "itemwait", Motion::kItemWait) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        begin(o);
        o.moveSoundTimer = 0.0f;
        stopWalking(o);
    }
    // Here too the last choice stands, so kItemDrop outranks kItemFlick, and both outrank going
    // after the target.
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        if (o.searchTarget(true)) o.finishWith(o.facesPoint(o.targetPosition) ? kItemMove : kItemTurn);
        if (shouldFlick(o)) o.finishWith(kItemFlick);
        if (o.isTreasureGone()) o.finishWith(kItemDrop);
        o.transitOnEnd();
    }
};

struct StateItemMove : WaryState {
    StateItemMove() : WaryState(kItemMove, "itemmove", Motion::kItemMove) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        begin(o);
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        if (o.searchTarget(true)) {
            if (o.facesPoint(o.targetPosition))
                o.walkToPoint(o.targetPosition);
            else
                chooseStill(o, kItemTurn);
        } else {
            chooseStill(o, kItemWait);
        }
        if (shouldFlick(o)) chooseStill(o, kItemFlick);
        if (o.isTreasureGone()) chooseStill(o, kItemDrop);
        o.updateMoveSound();
        o.transitOnEnd();
    }
};

struct StateItemTurn : WaryState {
    StateItemTurn() : WaryState(kItemTurn, "itemturn", Motion::kItemTurn) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        begin(o);
        stopWalking(o);
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        if (o.searchTarget(true)) {
            const bool facing = o.facesPoint(o.targetPosition);
            o.turnToPoint(o.targetPosition);
            if (facing) o.finishWith(kItemMove);
        } else {
            o.finishWith(kItemWait);
        }
        if (shouldFlick(o)) o.finishWith(kItemFlick);
        if (o.isTreasureGone()) o.finishWith(kItemDrop);
        o.updateMoveSound();
        o.transitOnEnd();
    }
};

// Derives from State and not WaryState because its cleanup has a timer to clear as well, so it has
// to restore the aggressive battle state itself.
struct StateItemDrop : State {
    StateItemDrop() : State(kItemDrop, "itemdrop", Motion::kItemDrop) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        begin(o);
        o.moveSoundTimer = 0.0f;
        stopWalking(o);
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        if (o.keyEvent(Key::kDrop)) o.dropTreasure(Release::Popped);
        if (!o.endEvent()) return;
        if (lifeGone(o))
            o.transitTo(kDead);
        else if (shouldFlick(o))
            o.transitTo(kFlick);
        else
            o.transitTo(FlickState::afterFlick(o));
    }
    void cleanup(EnemyBase* e) override {
        // Cleared on leaving, so the state that follows starts with the timer at zero.
        bug(e).catchTimer = 0.0f;
        e->setBattleStateAggressive();
    }
};

// The bomb kind dies the moment its bomb is gone, without the dead state;
// that is its death all the same.
bool bombGone(Obj& o) {
    // Callers must return as soon as this gives true: the enemy has just been killed, and the rest
    // of exec would go on steering it and choosing states for it.
    if (o.heldBomb()) return false;
    EnemyFunc::noteFirstDeath(&o);
    o.kill(nullptr);
    return true;
}

struct StateBombWait : State {
    StateBombWait() : State(kBombWait, "bombturn", Motion::kItemWait) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        begin(o);
        o.catchTimer = 0.0f;
        stopWalking(o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        if (bombGone(o)) return;
        if (o.isAlarmed()) o.stopMotion();
        if (!o.endEvent()) return;
        // The search waits for the end event and its result goes straight to transitTo, without
        // passing through nextState. With no target the state asks for itself again.
        Creature* target = o.searchBombTarget();
        if (!target)
            o.transitTo(kBombWait);
        else
            o.transitTo(o.facesPoint(target->getPosition()) ? kBombMove : kBombTurn);
    }
};

struct StateBombMove : WaryState {
    StateBombMove() : WaryState(kBombMove, "bombflick", Motion::kItemMove) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        begin(o);
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        if (bombGone(o)) return;
        // Called while moving and turning, but not while waiting.
        o.updateBombTimer();
        if (Creature* target = o.searchBombTarget()) {
            const Vector3f at = target->getPosition();
            if (o.facesPoint(at))
                o.walkToPoint(at);
            else
                chooseStill(o, kBombTurn);
        } else {
            chooseStill(o, kBombWait);
        }
        o.updateMoveSound();
        o.transitOnEnd();
    }
};

struct StateBombTurn : WaryState {
    StateBombTurn() : WaryState(kBombTurn, "bombdrop", Motion::kItemTurn) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = bug(e);
        begin(o);
        stopWalking(o);
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = bug(e);
        if (bombGone(o)) return;
        o.updateBombTimer();
        if (Creature* target = o.searchBombTarget()) {
            const Vector3f at = target->getPosition();
            const bool facing = o.facesPoint(at);
            o.turnToPoint(at);
            if (facing) o.finishWith(kBombMove);
        } else {
            o.finishWith(kBombWait);
        }
        o.updateMoveSound();
        o.transitOnEnd();
    }
};

} // namespace

// Each state sits in the slot of the same id that it hands to its base constructor, and the two
// must agree. One flick class fills two slots, told apart by holding. The machine owns all of
// these objects and deletes them in its destructor.
FSM::FSM() {
    machineName = "ZudarurBase::FSM";
    owned[kDead] = new StateDead;
    owned[kFlick] = new FlickState(kFlick, "flick", Motion::kFlick, false);
    owned[kWait] = new StateWait;
    owned[kMove] = new StateMove;
    owned[kTurn] = new StateTurn;
    owned[kTake] = new StateTake;
    owned[kItemWait] = new StateItemWait;
    owned[kItemMove] = new StateItemMove;
    owned[kItemTurn] = new StateItemTurn;
    owned[kItemFlick] = new FlickState(kItemFlick, "itemflick", Motion::kItemFlick, true);
    owned[kItemDrop] = new StateItemDrop;
    owned[kBombWait] = new StateBombWait;
    owned[kBombMove] = new StateBombMove;
    owned[kBombTurn] = new StateBombTurn;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // The machine is sized first, then the loop registers the states made in the constructor; no
    // state is created here.
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::ZudarurBase
