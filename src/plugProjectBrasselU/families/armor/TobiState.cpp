// The Tobi's states: buried, coming up and digging in; the chase, the three
// moves onto a bridge, the walk home and chewing the bridge; the flight; the
// bite into its mouth and the meal; crushed and dead.
#include <cmath>

#include "Game/Fauna/Armor.h"
#include "Game/Enemies/EnemyFunc.h"

namespace Game::Tobi {

namespace {

namespace TobiMotion {
// Numbers of the animations handed to startMotion. Several share a name with a StateID, so the
// namespace must be spelled out: a bare kDead is the state, TobiMotion::kDead the motion. Coming
// up has no motion of its own and plays kStay.
constexpr int kDead = 0;
constexpr int kPress = 1;
constexpr int kStay = 2;
constexpr int kDive = 3;
constexpr int kWalk = 4;
constexpr int kFly = 5;
constexpr int kAttack1 = 6;
constexpr int kAttack2 = 7;
constexpr int kEat = 8;
} // namespace TobiMotion

namespace TobiKey {
// Key events read by the bite and the meal. The bite opens and closes its stone deferral on the
// first two and strikes on kBite; the meal swallows on kFirst.
constexpr int kFirst = 2;
constexpr int kSecond = 3;
constexpr int kBite = 4;
} // namespace TobiKey

// Landing, the climb's speed halves each frame of 1/30 s.
constexpr float kLandingDamp = 0.5f;

// An unchecked cast: these states may be registered only with the machine of a Tobi.
Obj& tobi(EnemyBase* e) { return *static_cast<Obj*>(e); }

// Clears the wanted velocity on all axes; the current velocity is left as it is.
void standStill(Obj& t) { t.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f); }

// Where to go after a bite or a meal. The edge still counts as home: with a territory radius of
// 200, a distance of 200 gives kMove and 201 gives kGoHome.
StateID awayOrMove(Obj& t) { return t.distanceFromHome() > t.general().territoryRadius.value ? kGoHome : kMove; }

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
};

// The motion is a parameter so that being crushed can share this whole course. Life is set to 0
// because both pressCallBack and flyCollisionCallBack can end a Tobi that still has life left.
struct StateDead : State {
    StateDead(StateID id = kDead, const char* stateName = "dead", int motion_ = TobiMotion::kDead)
        : State(id, stateName), motion(motion_) {}
    void init(EnemyBase* e, void*) override {
        Obj& t = tobi(e);
        // Underground is what makes recoverLife apply the flight's healing, so it has to be off on
        // a dead one.
        t.statusFlags &= ~uint32_t(EnemyBase::Underground);
        t.life = 0.0f;
        t.becomeCarcass();
        t.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        standStill(t);
        t.startMotion(motion, nullptr);
        EnemyFunc::noteFirstDeath(&t);
    }
    void exec(EnemyBase* e) override {
        if (tobi(e).endEvent()) e->kill(nullptr);
    }
    int motion;
};

struct StatePress : StateDead {
    StatePress() : StateDead(kPress, "press", TobiMotion::kPress) {}
};

// init and cleanup are a pair: collision, constraint, drawing and the protective flags set on the
// way in are undone on the way out. LifeGauge is the exception; StateAppear::init turns it on, so
// leaving by another state would leave the gauge off.
struct StateStay : State {
    StateStay() : State(kStay, "stay") {}
    void init(EnemyBase* e, void*) override {
        Obj& t = tobi(e);
        t.resetAppearDelay();
        t.setCollisionActive(false);
        t.statusFlags |= EnemyBase::Invincible | EnemyBase::NoInterrupt;
        t.buried = true;
        t.constraintOn();
        standStill(t);
        t.statusFlags &= ~uint32_t(EnemyBase::LifeGauge | EnemyBase::CalcModelMatrix);
        t.statusFlags |= EnemyBase::NoDraw;
        t.startMotion(TobiMotion::kStay, nullptr);
        t.finishMotion();
    }
    void exec(EnemyBase* e) override {
        Obj& t = tobi(e);
        // The bridge search runs first, so that hasBuiltBridge below is asked after this frame's
        // update.
        t.updateBridgeSearch();
        Creature* found = t.findInView();
        // The viewer's delay counts only the frames that have a reason.
        if (!found && !t.hasBuiltBridge()) return;
        if (!t.waitAppearDelay()) return;
        // Null when a built bridge alone was the reason to come up.
        t.targetCreature = found;
        t.transitTo(kAppear);
    }
    void cleanup(EnemyBase* e) override {
        Obj& t = tobi(e);
        t.setCollisionActive(true);
        t.statusFlags &= ~uint32_t(EnemyBase::Invincible | EnemyBase::NoInterrupt | EnemyBase::NoDraw);
        t.buried = false;
        t.constraintOff();
        t.statusFlags |= EnemyBase::CalcModelMatrix;
    }
};

// Pending damage is dropped at the start, and StoneDeferred holds until cleanup. Life is looked at
// once the motion has ended, so a Tobi that runs out of life on the way up still finishes coming
// up before it dies.
struct StateAppear : State {
    StateAppear() : State(kAppear, "appear") {}
    void init(EnemyBase* e, void*) override {
        Obj& t = tobi(e);
        t.clearPendingDamage();
        t.constraintOn();
        t.statusFlags |= EnemyBase::LifeGauge | EnemyBase::StoneDeferred;
        standStill(t);
        t.setBattleStateCautious();
        t.startMotion(TobiMotion::kStay, nullptr);
        t.createAppearEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& t = tobi(e);
        if (t.endEvent()) t.transitTo(t.life <= 0.0f ? kDead : kMove);
    }
    void cleanup(EnemyBase* e) override {
        e->constraintOff();
        e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
    }
};

// NoInterrupt holds for the length of the motion. cleanup drops it, and StateStay::init sets it
// again for the time underground.
struct StateDive : State {
    StateDive() : State(kDive, "dive") {}
    void init(EnemyBase* e, void*) override {
        Obj& t = tobi(e);
        t.constraintOn();
        t.statusFlags |= EnemyBase::NoInterrupt;
        standStill(t);
        t.setBattleStateAggressive();
        t.startMotion(TobiMotion::kDive, nullptr);
        t.createHideEffect();
    }
    void exec(EnemyBase* e) override {
        if (tobi(e).endEvent()) tobi(e).transitTo(kStay);
    }
    void cleanup(EnemyBase* e) override {
        e->constraintOff();
        e->statusFlags &= ~uint32_t(EnemyBase::NoInterrupt);
    }
};

// The chase, the bridge moves and the walk home: the shared decision, then
// the take-off, the water, a spent life and the animation's end.
struct WalkingState : State {
    WalkingState(StateID id, const char* stateName) : State(id, stateName) {}
    void init(EnemyBase* e, void*) override {
        Obj& t = tobi(e);
        // Forgets the choice of the state before, so that transitToNext acts on what this state
        // decides.
        t.nextState = -1;
        t.startMotion(TobiMotion::kWalk, nullptr);
    }
    // The order sets the priority. The take-off comes after decide and so has the later word, and
    // a spent life beats both: at life 0 shouldTakeOff also holds for a positive threshold, but
    // the jump to kDead returns before the chosen state is used.
    void exec(EnemyBase* e) override {
        Obj& t = tobi(e);
        decide(t);
        if (t.shouldTakeOff()) t.finishWith(kFly);
        t.takeWaterDamage();
        if (t.life <= 0.0f) {
            t.transitTo(kDead);
            return;
        }
        if (t.endEvent()) t.transitToNext();
    }
    virtual void decide(Obj& t) = 0;
};

struct StateMove : WalkingState {
    StateMove() : WalkingState(kMove, "move") {}
    void decide(Obj& t) override { t.decideChase(); }
};

// One class serves three states, which differ by the step run each frame and the state that
// follows it. The constructor of FSM chains them: side, centre, top, then kAttack1.
struct BridgeMoveState : WalkingState {
    using Step = bool (BridgeEater::Body::*)();
    BridgeMoveState(StateID id, const char* stateName, Step step_, StateID arrived_)
        : WalkingState(id, stateName), step(step_), arrived(arrived_) {}
    void decide(Obj& t) override { t.decideBridgeMove(step, arrived); }
    Step step;
    StateID arrived;
};

struct StateGoHome : WalkingState {
    StateGoHome() : WalkingState(kGoHome, "gohome") {}
    void decide(Obj& t) override { t.decideGoHome(); }
};

struct StateFly : State {
    StateFly() : State(kFly, "fly") {}
    void init(EnemyBase* e, void*) override {
        Obj& t = tobi(e);
        // Starting from its own place makes the distance to the target zero, so any sideways speed
        // left over makes updateFlyTarget draw a new point at once.
        t.flyTarget = t.position;
        t.updateFlyTarget();
        t.statusFlags |= EnemyBase::Invincible | EnemyBase::Underground;
        standStill(t);
        t.startMotion(TobiMotion::kFly, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& t = tobi(e);
        const EnemyParmsBase::Parms& g = t.general();
        t.updateFlyTarget();
        EnemyFunc::walkToPosition(&t, t.flyTarget, g.moveSpeed.value, g.turnSpeedRate.value, g.turnSpeedMax.value);
        if (t.shouldLand()) {
            // The healing stops here, before the motion has ended. Life normally stays above the
            // threshold, so this block runs again on the following frames until endEvent.
            t.statusFlags &= ~uint32_t(EnemyBase::Underground);
            t.stopMotion();
            // The exponent keeps the braking equal at every frame rate: a frame ratio of 2 gives
            // 0.25, the same as two frames at 0.5.
            t.velocity.y *= std::pow(kLandingDamp, EnemyFunc::frameRatio());
        }
        if (t.endEvent()) t.transitTo(kMove);
    }
    void cleanup(EnemyBase* e) override { e->statusFlags &= ~uint32_t(EnemyBase::Invincible | EnemyBase::Underground); }
};

struct StateAttack1 : State {
    StateAttack1() : State(kAttack1, "attack1") {}
    void init(EnemyBase* e, void*) override {
        Obj& t = tobi(e);
        standStill(t);
        t.startMotion(TobiMotion::kAttack1, nullptr);
        t.nextState = -1;
        t.createEatEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& t = tobi(e);
        t.decideBridgeBite();
        // Set after decideBridgeBite so that the take-off replaces its choice. The change itself
        // waits for the end of the motion.
        if (t.shouldTakeOff()) t.nextState = kFly;
        if (t.life <= 0.0f) {
            t.transitTo(kDead);
            return;
        }
        // Comes after the life test, so a Tobi without life takes no further bite.
        t.biteBridgeOnKey();
        if (t.endEvent()) t.transitToNext();
    }
};

// Stone is deferred between the first and second key; cleanup clears the flag too, in case the
// state is left between them. Unlike in the walking states, a spent life is acted on only when the
// motion ends, so the bite is still carried out.
struct StateAttack2 : State {
    StateAttack2() : State(kAttack2, "attack2") {}
    void init(EnemyBase* e, void*) override {
        Obj& t = tobi(e);
        t.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        standStill(t);
        t.startMotion(TobiMotion::kAttack2, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& t = tobi(e);
        t.takeWaterDamage();
        if (t.keyEvent(TobiKey::kFirst)) t.statusFlags |= EnemyBase::StoneDeferred;
        if (t.keyEvent(TobiKey::kSecond)) t.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        if (t.keyEvent(TobiKey::kBite)) bite(t);
        if (!t.endEvent()) return;
        if (t.life <= 0.0f) {
            t.transitTo(kDead);
        } else if (t.firstSticker) {
            t.transitTo(kEat);
        } else {
            t.transitTo(awayOrMove(t));
        }
    }
    void cleanup(EnemyBase* e) override { e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred); }

    // The captain's hit and the swallowing are both tried, and neither excludes the other. The
    // first attack is reported once for the two together.
    static void bite(Obj& t) {
        const EnemyParmsBase::Parms& g = t.general();
        const int bitten =
            EnemyFunc::attackNavi(&t, g.attackHitRange.value, g.attackHitAngle.value, g.attackPower.value, nullptr);
        const int swallowed = EnemyFunc::swallowZibbi(&t);
        if (bitten + swallowed > 0) EnemyFunc::noteFirstAttack(&t);
    }
};

// The life test comes before the meal, so damage from a white Zibbi eaten this frame is acted on
// by a later frame's test. A Tobi already out of life dies without eating.
struct StateEat : State {
    StateEat() : State(kEat, "eat") {}
    void init(EnemyBase* e, void*) override {
        Obj& t = tobi(e);
        standStill(t);
        t.startMotion(TobiMotion::kEat, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& t = tobi(e);
        t.takeWaterDamage();
        if (t.life <= 0.0f) {
            t.transitTo(kDead);
            return;
        }
        if (t.keyEvent(TobiKey::kFirst)) {
            EnemyFunc::eatZibbi(&t, t.whiteZibbiDamage());
            t.createPkateEffect();
        }
        if (t.endEvent()) t.transitTo(awayOrMove(t));
    }
};

} // namespace

// Each entry is stored under its own StateID. Every slot of owned must be filled, since init
// registers them all and the destructor deletes them all.
FSM::FSM() {
    machineName = "Tobi::FSM";
    owned[kDead] = new StateDead;
    owned[kPress] = new StatePress;
    owned[kStay] = new StateStay;
    owned[kAppear] = new StateAppear;
    owned[kDive] = new StateDive;
    owned[kMove] = new StateMove;
    owned[kMoveSide] = new BridgeMoveState(kMoveSide, "moveside", &BridgeEater::Body::moveToBridgeSide, kMoveCentre);
    owned[kMoveCentre] =
        new BridgeMoveState(kMoveCentre, "movecentre", &BridgeEater::Body::moveToBridgeCentre, kMoveTop);
    owned[kMoveTop] = new BridgeMoveState(kMoveTop, "movetop", &BridgeEater::Body::moveToBridgeTop, kAttack1);
    owned[kGoHome] = new StateGoHome;
    owned[kFly] = new StateFly;
    owned[kAttack1] = new StateAttack1;
    owned[kAttack2] = new StateAttack2;
    owned[kEat] = new StateEat;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

// create makes room for kStateCount states and so has to come before registering them.
void FSM::init(EnemyBase*) {
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Tobi
