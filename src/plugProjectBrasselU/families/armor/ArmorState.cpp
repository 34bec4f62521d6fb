// The Armor's states: buried, coming up and digging in; the chase, the three
// moves onto a bridge, the walk home and chewing the bridge; the bite into
// its mouth, the meal and the miss; shaking climbers off; dead.
#include "Game/Fauna/Armor.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/RumbleMgr.h"

namespace Game::Armor {

namespace {

namespace ArmorMotion {
constexpr int kDead = 0;
// Also played by Appear, which has no motion number of its own.
constexpr int kStay = 1;
constexpr int kDive = 2;
constexpr int kWalk = 3;
constexpr int kAttack1 = 4;
constexpr int kAttack2 = 5;
constexpr int kEat = 6;
constexpr int kFlick = 7;
constexpr int kFail = 8;
} // namespace ArmorMotion

namespace ArmorKey {
// The bridge bite in BridgeEater.cpp tests this same key as a literal 2, so the two must change
// together.
constexpr int kFirst = 2;
constexpr int kSecond = 3;
} // namespace ArmorKey

namespace ArmorRumble {
constexpr int kThud = 9;
constexpr int kDig = 10;
} // namespace ArmorRumble

// The cast is unchecked: these states may be run only on an Armor Obj.
Obj& armor(EnemyBase* e) { return *static_cast<Obj*>(e); }

void standStill(Obj& a) { a.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f); }

void rumble(Obj& a, int type) { RumbleMgr::startRumbleAt(type, a.position, RumbleMgr::kBothPlayers); }

// A spent life ends every state that checks it.
bool diedNow(Obj& a) {
    // Zero counts as spent. On true the transition has already been requested, so callers that
    // could request another must return or skip it.
    if (a.life > 0.0f) return false;
    a.transitTo(kDead);
    return true;
}

// The walking states shake climbers off once enough have hit.
bool flickNow(Obj& a) {
    if (!EnemyFunc::shouldFlick(&a, true)) return false;
    a.transitTo(kFlick);
    return true;
}

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
};

struct StateDead : State {
    StateDead() : State(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& a = armor(e);
        a.becomeCarcass();
        a.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        standStill(a);
        a.startMotion(ArmorMotion::kDead, nullptr);
        EnemyFunc::noteFirstDeath(&a);
    }
    void exec(EnemyBase* e) override {
        Obj& a = armor(e);
        if (a.keyEvent(ArmorKey::kFirst)) rumble(a, ArmorRumble::kThud);
        // The body stays until the death motion ends; kill comes only then.
        if (a.endEvent()) a.kill(nullptr);
    }
};

struct StateStay : State {
    StateStay() : State(kStay, "stay") {}
    void init(EnemyBase* e, void*) override {
        Obj& a = armor(e);
        a.constraintOn();
        a.statusFlags &= ~uint32_t(EnemyBase::LifeGauge | EnemyBase::CalcModelMatrix);
        standStill(a);
        a.startMotion(ArmorMotion::kStay, nullptr);
        a.finishMotion();
    }
    void exec(EnemyBase* e) override {
        Obj& a = armor(e);
        // Searches just once per life. Later returns to Stay reuse the bridge found the first
        // time.
        a.updateBridgeSearch();
        Creature* found = a.findInView();
        if (!found && !a.hasBuiltBridge()) return;
        // May be null, when a built bridge and not a creature woke it.
        a.targetCreature = found;
        a.transitTo(kAppear);
    }
    // Gives back the constraint and the matrix updates that init took away. The life gauge stays
    // off until Appear turns it on.
    void cleanup(EnemyBase* e) override {
        e->constraintOff();
        e->statusFlags |= EnemyBase::CalcModelMatrix;
    }
};

struct StateAppear : State {
    StateAppear() : State(kAppear, "appear") {}
    void init(EnemyBase* e, void*) override {
        Obj& a = armor(e);
        // Dive and Stay never check life, so it can arrive here already spent. This lifts it to 1
        // and drops the pending damage, so the kDead choice at the end of the motion answers to
        // damage taken while coming up.
        a.clearPendingDamage();
        a.constraintOn();
        a.statusFlags |= EnemyBase::LifeGauge;
        standStill(a);
        a.setBattleStateCautious();
        a.startMotion(ArmorMotion::kStay, nullptr);
        a.createAppearEffect();
        rumble(a, ArmorRumble::kDig);
    }
    void exec(EnemyBase* e) override {
        Obj& a = armor(e);
        if (a.keyEvent(ArmorKey::kFirst)) rumble(a, ArmorRumble::kThud);
        if (a.endEvent()) a.transitTo(a.life <= 0.0f ? kDead : kMove);
    }
    void cleanup(EnemyBase* e) override { e->constraintOff(); }
};

struct StateDive : State {
    StateDive() : State(kDive, "dive") {}
    void init(EnemyBase* e, void*) override {
        Obj& a = armor(e);
        a.constraintOn();
        standStill(a);
        a.setBattleStateAggressive();
        a.startMotion(ArmorMotion::kDive, nullptr);
        a.createHideEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& a = armor(e);
        if (a.keyEvent(ArmorKey::kFirst)) rumble(a, ArmorRumble::kDig);
        if (a.endEvent()) a.transitTo(kStay);
    }
    void cleanup(EnemyBase* e) override { e->constraintOff(); }
};

// The chase, the bridge moves and the walk home share the walk animation
// and decide for its end.
struct WalkingState : State {
    WalkingState(StateID id, const char* stateName) : State(id, stateName) {}
    void init(EnemyBase* e, void*) override {
        Obj& a = armor(e);
        // -1 means nothing is decided yet, so a choice left by the previous state cannot carry
        // over. The decide methods then set nextState through finishWith, which also stops the
        // motion; the transition itself waits for the end event.
        a.nextState = -1;
        a.startMotion(ArmorMotion::kWalk, nullptr);
    }
};

struct StateMove : WalkingState {
    StateMove() : WalkingState(kMove, "move") {}
    void exec(EnemyBase* e) override {
        Obj& a = armor(e);
        a.decideChase();
        // Death and flick cut the walk short without waiting for its end. Returning here keeps the
        // end event from requesting a second transition in the same step.
        if (diedNow(a) || flickNow(a)) return;
        if (a.endEvent()) a.transitToNext();
    }
};

// One class serves three legs of the approach, told apart by the step they run and the state they
// lead to: side, then centre, then top, then kAttack1.
struct BridgeMoveState : WalkingState {
    using Step = bool (BridgeEater::Body::*)();
    BridgeMoveState(StateID id, const char* stateName, Step step_, StateID arrived_)
        : WalkingState(id, stateName), step(step_), arrived(arrived_) {}
    void exec(EnemyBase* e) override {
        Obj& a = armor(e);
        a.decideBridgeMove(step, arrived);
        // Unlike the chase and the walk home, the bridge legs do not test for a flick; climbers
        // are shaken off in those other states.
        if (diedNow(a)) return;
        if (a.endEvent()) a.transitToNext();
    }
    Step step;
    StateID arrived;
};

struct StateGoHome : WalkingState {
    StateGoHome() : WalkingState(kGoHome, "gohome") {}
    void exec(EnemyBase* e) override {
        Obj& a = armor(e);
        a.decideGoHome();
        if (a.endEvent()) a.transitToNext();
        // Flick is tested only while life remains, so it cannot displace a death just requested.
        if (!diedNow(a)) flickNow(a);
    }
};

struct StateAttack1 : State {
    StateAttack1() : State(kAttack1, "attack1") {}
    void init(EnemyBase* e, void*) override {
        Obj& a = armor(e);
        standStill(a);
        a.startMotion(ArmorMotion::kAttack1, nullptr);
        a.nextState = -1;
        a.createEatEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& a = armor(e);
        // Decides anew at each step but lets the bite play out, since it sets nextState without
        // stopping the motion. The last decision before the end event counts, and it may be
        // kAttack1 again for another bite.
        a.decideBridgeBite();
        a.biteBridgeOnKey();
        if (a.endEvent()) a.transitToNext();
        diedNow(a);
    }
};

struct StateAttack2 : State {
    StateAttack2() : State(kAttack2, "attack2") {}
    void init(EnemyBase* e, void*) override {
        Obj& a = armor(e);
        // The timer belongs to the Obj and survives the state, so each attack must restart it.
        a.attackTimer = 0.0f;
        standStill(a);
        a.startMotion(ArmorMotion::kAttack2, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& a = armor(e);
        const float frame = a.getMotionFrame();
        // The frame tests come first, so biteZibbis runs only strictly between the two frames. It
        // runs again at each step of that window, and a zibbi can be caught at any of them.
        if (frame > kBiteFrameFirst && frame < kBiteFrameLast && a.biteZibbis() > 0) EnemyFunc::noteFirstAttack(&a);
        // Compared before this step's time is added: with attackLoop 0 the first step tests 0 > 0
        // and lets the motion run, and the second stops it.
        if (a.attackTimer > a.proper().attackLoop.value) a.stopMotion();
        a.attackTimer += Creature::frameTime();
        if (a.keyEvent(ArmorKey::kFirst)) a.createAttackEffect();
        if (a.keyEvent(ArmorKey::kSecond)) strike(a);
        if (!a.endEvent()) return;
        // Death waits for the end of the attack here, and takes precedence over a full mouth.
        if (a.life <= 0.0f) {
            a.transitTo(kDead);
        } else {
            // The mouth decides, not this step's bites: one zibbi held from any earlier frame
            // leads to the meal, an empty mouth to the miss.
            a.transitTo(a.getHeldCount() > 0 ? kEat : kFail);
        }
    }
    static void strike(Obj& a) {
        const EnemyParmsBase::Parms& g = a.general();
        if (EnemyFunc::attackNavi(&a, g.attackHitRange.value, g.attackHitAngle.value, g.attackPower.value, nullptr) > 0)
            EnemyFunc::noteFirstAttack(&a);
        rumble(a, ArmorRumble::kThud);
    }
};

struct StateEat : State {
    StateEat() : State(kEat, "eat") {}
    void init(EnemyBase* e, void*) override {
        Obj& a = armor(e);
        standStill(a);
        a.startMotion(ArmorMotion::kEat, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& a = armor(e);
        // Tested before the key, so an Armor whose life runs out in that very step does not eat
        // what it holds.
        if (diedNow(a)) return;
        if (a.keyEvent(ArmorKey::kFirst)) a.eatHeldZibbis();
        if (a.endEvent()) a.transitTo(kMove);
    }
};

struct StateFlick : State {
    StateFlick() : State(kFlick, "flick") {}
    void init(EnemyBase* e, void*) override {
        Obj& a = armor(e);
        standStill(a);
        a.startMotion(ArmorMotion::kFlick, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& a = armor(e);
        if (diedNow(a)) return;
        if (a.keyEvent(ArmorKey::kFirst)) shakeOff(a);
        if (a.endEvent()) a.transitTo(kMove);
    }
    // Pushes away captains and zibbis within shakeRange, then throws off the zibbis stuck to the
    // body, which go by shakeRate instead of a range.
    static void shakeOff(Obj& a) {
        const EnemyParmsBase::Parms& g = a.general();
        EnemyFunc::flickNearbyNavi(&a, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, a.faceDir);
        EnemyFunc::flickNearbyZibbi(&a, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, a.faceDir);
        EnemyFunc::flickStickZibbi(&a, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, a.faceDir);
        // Starts the count of hits afresh, or the next walking state could flick again at once.
        a.shakeHitCount = 0.0f;
    }
};

struct StateFail : State {
    StateFail() : State(kFail, "fail") {}
    void init(EnemyBase* e, void*) override {
        Obj& a = armor(e);
        standStill(a);
        a.startMotion(ArmorMotion::kFail, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& a = armor(e);
        if (diedNow(a)) return;
        if (a.endEvent()) a.transitTo(kMove);
    }
};

} // namespace

// Fills owned by StateID, so each index must match the id its state reports. A new state needs an
// entry here, because init hands every pointer in owned to registerState.
FSM::FSM() {
    machineName = "Armor::FSM";
    owned[kDead] = new StateDead;
    owned[kStay] = new StateStay;
    owned[kAppear] = new StateAppear;
    owned[kDive] = new StateDive;
    owned[kMove] = new StateMove;
    // The last argument is the state entered once the step reports arrival; these three lines are
    // what chains the approach together.
    owned[kMoveSide] = new BridgeMoveState(kMoveSide, "moveside", &BridgeEater::Body::moveToBridgeSide, kMoveCentre);
    owned[kMoveCentre] =
        new BridgeMoveState(kMoveCentre, "movecentre", &BridgeEater::Body::moveToBridgeCentre, kMoveTop);
    owned[kMoveTop] = new BridgeMoveState(kMoveTop, "movetop", &BridgeEater::Body::moveToBridgeTop, kAttack1);
    owned[kGoHome] = new StateGoHome;
    owned[kAttack1] = new StateAttack1;
    owned[kAttack2] = new StateAttack2;
    owned[kEat] = new StateEat;
    owned[kFlick] = new StateFlick;
    owned[kFail] = new StateFail;
}

FSM::~FSM() {
    // The machine owns its states; nothing else may delete them.
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // Makes room for the states and must precede their registration.
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Armor
