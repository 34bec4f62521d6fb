// The SnakeWhole's eleven states: the SnakeCrow's under ground, surfacing,
// waiting, biting, eating, struggling, diving and death, with walking after
// prey and walking home besides. The waiting and walking animations loop: a
// state stops one only when it has chosen where to go, and an end with none
// chosen is refused by the machine, so the snake stays.
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "efx/TOnyon.h"
#include "Game/Fauna/SnakeWhole.h"
#include "SysShape/AnimMgr.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Game::SnakeWhole {

namespace {

constexpr int kAnimEnd = SysShape::KeyEvent::kAnimEnd;
// Its walk toward prey and back home, besides the animations of both snakes.
constexpr int kWalkMotion = 12;
// The key events of its own states' animations, by what each marks.
namespace Key {
constexpr int kOutOfGround = 2; // surfacing: out of the ground, the joint shadows show
constexpr int kFirstRear = 3;   // first way up: rears, the music comes in
constexpr int kFirstDown = 4;   // first way up: the body comes down
constexpr int kSecondBgm = 3;   // second way up: the music comes in
constexpr int kSecondLate = 4;  // second way up: the late burst of earth
constexpr int kSecondRear = 5;  // second way up: rears
constexpr int kSecondDown = 6;  // second way up: the body comes down
constexpr int kStepLift = 2;    // walk: a foot lifts, the step starts
constexpr int kStepDown = 3;    // walk: the foot comes down
constexpr int kDiveFlick = 2;   // dive: what is near or on it is thrown off
constexpr int kDiveSink = 3;    // dive: the body sinks
constexpr int kDiveBurst = 4;   // dive: the earth bursts
constexpr int kUnderground = 5; // dive: gone under the ground
constexpr int kFeathers = 2;    // death: the feathers fly and the carcass is left
constexpr int kBodyFalls = 3;   // death: the body hits the ground
constexpr int kBodyBounce = 4;  // death: its second, smaller hit
constexpr int kLastShake = 5;   // death: the body settles
} // namespace Key
constexpr uint32_t kFrozenPose = EnemyBase::StoneDeferred;
const EnemyParmsBase::Parms& general(Obj& e) { return e.enemyParms()->general; }
float dt() { return Creature::frameTime(); }

bool flicks(Obj& e) { return EnemyFunc::shouldFlick(&e, false); }
StateID preyChoice(Obj& e) { return e.countHeadStickers() != 0 ? kStruggle : kAttack; }

// Sets the pending state and lets the looping animation run to its end.
void choose(Obj& e, StateID next) {
    e.pendingState = next;
    e.stopMotion();
}

// The choice after surfacing, biting, eating or struggling: dead, dive,
// prey in a zone, home, walk or wait.
StateID afterAction(Obj& e, bool headMatters) {
    e.updateAttackPoints();
    if (e.isDead()) return kDead;
    if (flicks(e)) return kDisappear;
    if (e.preyInAnyZone()) return headMatters ? preyChoice(e) : kAttack;
    if (e.isOutsideTerritory()) return kHome;
    if (e.findPrey()) return kWalk;
    return kWait;
}

// Under ground it is also out of physics.
struct StayState : State {
    StayState() : State(kStay, "stay") {}
    void init(EnemyBase* enemy, void*) override {
        snake(enemy).goUnderground();
        snake(enemy).constraintOn();
    }
    void exec(EnemyBase* enemy) override {
        const SnakeBase::SurfaceWay way = snake(enemy).stayUnderground();
        if (way != SnakeBase::SurfaceWay::Stay)
            transit(enemy, way == SnakeBase::SurfaceWay::First ? kAppear1 : kAppear2, nullptr);
    }
    void cleanup(EnemyBase* enemy) override {
        snake(enemy).comeUp();
        snake(enemy).constraintOff();
    }
};

struct AppearState : State {
    AppearState(StateID id, const char* stateName, bool first_) : State(id, stateName), first(first_) {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = snake(enemy);
        e.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        e.statusFlags |= kFrozenPose;
        e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        e.setBattleStateCautious();
        e.startMotion(first ? SnakeMotion::kSurface : SnakeMotion::kSurfaceSecond, &e);
        e.createAppearEffect(first ? SnakeBase::AppearBurst::First : SnakeBase::AppearBurst::SecondEarly);
        e.shake(first ? 6 : 8, first ? 15 : 12);
        e.constraintOn();
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        const int key = e.keyEvent();
        if (key < 0) return;
        if (first)
            firstWay(e, key);
        else
            secondWay(e, key);
    }
    void firstWay(Obj& e, int key) {
        if (key == Key::kOutOfGround) {
            e.statusFlags &= ~kFrozenPose;
            e.shadows.attach();
        } else if (key == Key::kFirstRear) {
            e.statusFlags |= kFrozenPose;
            e.startAppearBgm();
            e.shake(6, 14);
        } else if (key == Key::kFirstDown) {
            e.statusFlags &= ~kFrozenPose;
            e.shake(6, 14);
        } else if (key == kAnimEnd) {
            finish(e);
        }
        // Every key of the first way shakes the ground once more.
        e.shake(3, 8);
    }
    void secondWay(Obj& e, int key) {
        switch (key) {
        case Key::kOutOfGround:
            e.statusFlags &= ~kFrozenPose;
            e.shadows.attach();
            break;
        case Key::kSecondBgm: e.startAppearBgm(); break;
        case Key::kSecondLate:
            e.createAppearEffect(SnakeBase::AppearBurst::SecondLate);
            e.shake(3, 11);
            break;
        case Key::kSecondRear:
            e.statusFlags |= kFrozenPose;
            e.shake(3, 11);
            break;
        case Key::kSecondDown:
            e.statusFlags &= ~kFrozenPose;
            e.shake(6, 14);
            break;
        case kAnimEnd: finish(e); break;
        default: break;
        }
    }
    void finish(Obj& e) {
        e.updateAttackPoints();
        StateID next = kWait;
        if (e.isDead())
            next = kDead;
        else if (flicks(e))
            next = kDisappear;
        else if (e.preyInAnyZone())
            next = preyChoice(e);
        else if (e.findPrey())
            next = kWalk;
        transit(&e, next, nullptr);
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        e.statusFlags &= ~kFrozenPose;
        e.statusFlags |= EnemyBase::ViewCulling;
        e.constraintOff();
        if (e.waterBox) e.startWaterEffect();
    }
    bool first;
};

struct WaitState : State {
    WaitState() : State(kWait, "wait") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = snake(enemy);
        e.stateTimer = 0.0f;
        e.pendingState = noStateId<StateID>();
        e.updateAttackPoints();
        e.targetCreature = nullptr;
        e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        e.startMotion(SnakeMotion::kWait, &e);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        if (e.isDead())
            choose(e, kDead);
        else if (flicks(e) || e.stateTimer > e.snakeParms().burrowTime.value)
            choose(e, kDisappear);
        else if (e.isOutsideTerritory())
            choose(e, kHome);
        else if (e.preyInAnyZone())
            choose(e, kAttack);
        else if (e.findPrey())
            choose(e, kWalk);
        else
            e.pendingState = kWait;
        e.stateTimer += dt();
        if (e.keyEvent() != kAnimEnd) return;
        if (e.pendingState == kAttack) e.pendingState = preyChoice(e);
        transit(&e, e.pendingState, nullptr);
    }
};

// Walking after prey and walking home share the step: a turn each frame of
// the step and a stride set when the foot leaves the ground.
struct StepState : State {
    StepState(StateID id, const char* stateName, bool home_) : State(id, stateName), home(home_) {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = snake(enemy);
        e.moving = false;
        e.turnStepAngle = 0.0f;
        e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        e.startMotion(kWalkMotion, &e);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        e.updateAttackPoints();
        choosePending(e);
        e.turnStep();
        switch (e.keyEvent()) {
        case Key::kStepLift:
            e.statusFlags |= kFrozenPose;
            e.moving = true;
            e.turnStepAngle = 0.0f;
            if (home) {
                e.startStepTowards(e.homePosition);
            } else if (Creature* prey = e.findPrey()) {
                e.startStepTowards(prey->getPosition());
            } else {
                choose(e, kWait);
            }
            e.kickUpDust(0.75f);
            break;
        case Key::kStepDown:
            e.statusFlags &= ~kFrozenPose;
            e.moving = false;
            e.kickUpDust(0.75f);
            if (!home) e.shake(6, 14);
            break;
        case kAnimEnd:
            if (!home && e.pendingState == kAttack) e.pendingState = preyChoice(e);
            transit(&e, e.pendingState, nullptr);
            break;
        default: break;
        }
    }
    void choosePending(Obj& e) {
        if (e.isDead()) {
            choose(e, kDead);
        } else if (flicks(e)) {
            choose(e, kDisappear);
        } else if (home) {
            if (e.isInsideHomeRange()) {
                e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
                choose(e, kWait);
            }
        } else if (e.isOutsideTerritory()) {
            choose(e, kHome);
        } else if (e.preyInAnyZone()) {
            choose(e, kAttack);
        }
    }
    void cleanup(EnemyBase* enemy) override { snake(enemy).statusFlags &= ~kFrozenPose; }
    bool home;
};

struct AttackState : State {
    AttackState() : State(kAttack, "attack") {}
    void init(EnemyBase* enemy, void*) override { snake(enemy).startBite(); }
    void exec(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        if (e.biteFrame() == kAnimEnd) {
            if (e.isDead())
                transit(&e, kDead, nullptr);
            else if (e.hasSwallowed())
                transit(&e, kEat, nullptr);
            else
                transit(&e, afterAction(e, true), nullptr);
        }
    }
    void cleanup(EnemyBase* enemy) override { snake(enemy).statusFlags |= EnemyBase::ViewCulling; }
};

struct EatState : State {
    EatState() : State(kEat, "eat") {}
    void init(EnemyBase* enemy, void*) override { snake(enemy).startEating(); }
    void exec(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        if (e.eatFrame() == kAnimEnd) transit(&e, afterAction(e, true), nullptr);
    }
};

struct StruggleState : State {
    StruggleState() : State(kStruggle, "struggle") {}
    void init(EnemyBase* enemy, void*) override { snake(enemy).startStruggle(); }
    void exec(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        if (e.struggleFrame() == kAnimEnd) transit(&e, afterAction(e, false), nullptr);
    }
};

struct DisappearState : State {
    DisappearState() : State(kDisappear, "disappear") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = snake(enemy);
        e.constraintOn();
        e.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        e.setBattleStateAggressive();
        e.startMotion(SnakeMotion::kDive, &e);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        const EnemyParmsBase::Parms& g = general(e);
        switch (e.keyEvent()) {
        case Key::kDiveFlick:
            EnemyFunc::flickNearbyNavi(&e, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f,
                                       nullptr);
            EnemyFunc::flickNearbyZibbi(&e, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f,
                                        nullptr);
            EnemyFunc::flickStickZibbi(&e, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f,
                                       nullptr);
            e.statusFlags |= kFrozenPose;
            e.startDiveBgm();
            break;
        case Key::kDiveSink: e.statusFlags &= ~kFrozenPose; break;
        case Key::kDiveBurst:
            e.createDiveEffect();
            e.shake(6, 15);
            break;
        case Key::kUnderground:
            e.statusFlags |= EnemyBase::NoInterrupt;
            e.hidden = true;
            e.stateTimer = 0.0f;
            e.shadows.detach();
            break;
        case kAnimEnd: transit(&e, kStay, nullptr); break;
        default: break;
        }
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        EnemyFunc::flickStickZibbi(&e, 1.0f, 10.0f, 0.0f, -1000.0f, nullptr);
        e.hidden = false;
        e.statusFlags &= ~uint32_t(kFrozenPose | EnemyBase::NoInterrupt);
        e.statusFlags |= EnemyBase::ViewCulling;
        e.constraintOff();
    }
};

struct DeadState : State {
    DeadState() : State(kDead, "dead") {}
    void init(EnemyBase* enemy, void*) override { snake(enemy).startDeath(); }
    void exec(EnemyBase* enemy) override {
        Obj& e = snake(enemy);
        switch (e.keyEvent()) {
        case Key::kFeathers:
            e.removeShadows();
            efx::oneShotAt<efx::TCphebiDeadHane>(e.headPosition());
            e.createCarcassPellet();
            break;
        case Key::kBodyFalls:
            e.kickUpDust(0.9f);
            e.shake(3, 11);
            break;
        case Key::kBodyBounce:
            e.kickUpDust(0.75f);
            e.shake(3, 11);
            break;
        case Key::kLastShake: e.shake(8, 13); break;
        case kAnimEnd: e.kill(nullptr); break;
        default: break;
        }
    }
};

} // namespace

void FSM::init(EnemyBase*) {
    ownStates({new DeadState, new StayState, new AppearState(kAppear1, "appear1", true),
               new AppearState(kAppear2, "appear2", false), new DisappearState, new WaitState,
               new StepState(kWalk, "walk", false), new StepState(kHome, "home", true), new AttackState, new EatState,
               new StruggleState});
}

} // namespace Game::SnakeWhole
