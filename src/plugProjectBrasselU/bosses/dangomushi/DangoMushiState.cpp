// The DangoMushi's nine states: hidden, bursting out, waiting, walking,
// rolling, on its back, righting itself, the claw sweep and death. Each
// chooses its next state while its animation plays and switches when the
// animation ends; a transit carrying "blend" starts the next one blended.
#include <cstring>

#include "Game/Fauna/DangoMushi.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/GameSystem.h"
#include "Game/ShadowMgr.h"
#include "SysShape/AnimMgr.h"
#include "sysMath.h"

namespace Game::DangoMushi {

namespace {

constexpr int kAnimEnd = SysShape::KeyEvent::kAnimEnd;
constexpr int kBlendEnd = SysShape::KeyEvent::kBlendEnd;
constexpr uint32_t kHidden = 0x400001u;
constexpr uint32_t kBackDown = 0x200001u;
char kBlend[] = "blend";
// Its animations; the appear animation, frozen, is also its hidden pose.
namespace Motion {
constexpr int kAppear = 0;
constexpr int kWait = 1;
constexpr int kMove = 2;
constexpr int kAttack = 3; // curl up and roll
constexpr int kFlick = 4;  // the claw sweep
constexpr int kTurn = 5;   // knocked onto its back
constexpr int kRecover = 6;
constexpr int kDead = 7;
} // namespace Motion
// The key events of its animations, by what each marks.
// Its sounds, by what each marks.
namespace Sound {
constexpr uint32_t kAwakening = 22909;    // it wakes and rises
constexpr uint32_t kRolling = 20864;      // every frame while it rolls
constexpr uint32_t kClawHitsWall = 22914; // its claw strikes a wall
} // namespace Sound

namespace Key {
constexpr int kDeadSmoke = 2;                            // death: the smoke
constexpr int kDeadBurst = 3;                            // death: the body bursts
constexpr int kFlyOut = 2;                               // appear: out of the ground
constexpr int kAppearBgm = 3;                            // appear: the boss music comes in
constexpr int kAppearLand = 4;                           // appear: lands
constexpr int kStep = 2;                                 // move: a footfall
constexpr int kRollCheck = SysShape::KeyEvent::kLoopEnd; // attack: the roll's loop ends; a stopped roll ends here
constexpr int kCurlBounce = 2;                           // attack: the body bounces as it curls
constexpr int kCurled = 3;                               // attack: curled up, the rolling music
constexpr int kRollStart = 4;                            // attack: it starts to roll
constexpr int kUncurlBounce = 5;                         // attack: the body bounces as it uncurls
constexpr int kBellyOpen = 0;                            // turn: the belly can be hurt and clung to
constexpr int kBackHit = 2;                              // turn: lands on its back
constexpr int kBellyShut = 3;                            // turn: the belly is guarded again
constexpr int kTurnOver = 4;                             // turn: rolls back onto its feet
constexpr int kUpright = 2;                              // recover: on its feet
constexpr int kClawOn = 2;                               // flick: the claw sweep can hit
constexpr int kClawOff = 3;                              // flick: the sweep is over
} // namespace Key

bool carriesBlend(void* arg) { return arg && std::strcmp(static_cast<const char*>(arg), kBlend) == 0; }
const EnemyParmsBase::Parms& general(Obj& e) { return e.enemyParms()->general; }
bool encyclopedia() { return gameSystemMode() == GAME_MODE_ENCYCLOPEDIA; }

// Every state: no next state yet, its timer from 0, standing still; the
// end of a blend hands over to the blended-to animation.
struct Base : State {
    using State::State;
    void init(EnemyBase* enemy, void* arg) override {
        Obj& e = boss(enemy);
        e.nextState = noStateId<StateID>();
        e.stateTimer = 0.0f;
        e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        enter(e, arg);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        const int key = e.keyEvent();
        if (key == kBlendEnd) e.finishBlendMotion();
        step(e, key);
    }
    virtual void enter(Obj& e, void* arg) = 0;
    virtual void step(Obj& e, int key) = 0;
};

struct DeadState : Base {
    DeadState() : Base(kDead, "dead") {}
    void enter(Obj& e, void* arg) override {
        e.rollingCollision = false;
        e.becomeCarcass();
        e.setBattleStateAggressive();
        e.startBlendMotion(Motion::kDead, carriesBlend(arg));
    }
    void step(Obj& e, int key) override {
        if (e.getMotionFrame() > 50.0f) e.shake(6);
        if (key == Key::kDeadSmoke) {
            e.createDeadSmokeEffect();
        } else if (key == Key::kDeadBurst) {
            e.createDeadEffect();
            e.shake(26, 14);
        } else if (key == kAnimEnd) {
            e.kill(nullptr);
        }
    }
};

struct StayState : Base {
    StayState() : Base(kStay, "stay") {}
    void enter(Obj& e, void*) override {
        e.statusFlags |= kHidden | EnemyBase::NoDraw;
        e.rollingCollision = false;
        e.constraintOn();
        e.startMotion(Motion::kAppear, &e);
        e.finishMotion();
    }
    void step(Obj& e, int) override {
        if (e.appearFade == 0.0f) {
            const float range = general(e).privateRadius.value;
            if (!EnemyFunc::isThereNavi(&e, range) && !EnemyFunc::isThereZibbi(&e, range)) return;
            if (shadowMgr) shadowMgr->addShadow(&e);
            bossSound(e.soundObj, e.signals, Sound::kAwakening);
        }
        e.updateAppearFade();
        if (e.appearFade >= 1.0f) {
            e.appearFade = 1.0f;
            transit(&e, kAppear, nullptr);
        }
    }
};

struct AppearState : Base {
    AppearState() : Base(kAppear, "appear") {}
    void enter(Obj& e, void*) override {
        e.statusFlags |= kHidden;
        e.statusFlags &= ~uint32_t(EnemyBase::NoDraw);
        e.rollingCollision = false;
        e.constraintOn();
        e.startMotion(Motion::kAppear, &e);
    }
    void step(Obj& e, int key) override {
        if (key == Key::kFlyOut) {
            e.createFlyEffect();
            e.shake(27, 15);
        } else if (key == Key::kAppearBgm) {
            e.setAppearSound(true);
        } else if (key == Key::kAppearLand) {
            e.shake(15, 11);
        } else if (key == kAnimEnd) {
            Creature* target = encyclopedia() ? nullptr : e.getNearestTarget();
            if (!target) {
                transit(&e, kWait, nullptr);
            } else if (e.canAttack(target)) {
                transit(&e, kAttack, nullptr);
            } else {
                e.setRandomTarget();
                transit(&e, kMove, nullptr);
            }
        }
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.statusFlags &= ~uint32_t(EnemyBase::NoInterrupt);
        e.constraintOff();
    }
};

struct WaitState : Base {
    WaitState() : Base(kWait, "wait") {}
    void enter(Obj& e, void* arg) override {
        e.setRandomTarget();
        e.statusFlags |= EnemyBase::Invincible;
        e.rollingCollision = false;
        e.startBlendMotion(Motion::kWait, carriesBlend(arg));
    }
    void step(Obj& e, int key) override {
        if (e.isDead()) {
            e.nextState = kDead;
            transit(&e, kDead, kBlend);
            return;
        }
        Creature* target = encyclopedia() ? nullptr : e.getNearestTarget();
        if (target) {
            e.nextState = e.canAttack(target) ? kAttack : kMove;
            e.stopMotion();
        } else {
            e.stateTimer += Creature::frameTime();
            if (e.stateTimer > 3.0f) {
                e.nextState = kMove;
                e.stopMotion();
            }
        }
        if (key == kAnimEnd) transit(&e, e.nextState, nullptr);
    }
};

struct MoveState : Base {
    MoveState() : Base(kMove, "move") {}
    void enter(Obj& e, void*) override {
        e.statusFlags |= EnemyBase::Invincible;
        e.rollingCollision = false;
        e.startMotion(Motion::kMove, &e);
    }
    void step(Obj& e, int key) override {
        if (e.isDead()) {
            transit(&e, kDead, kBlend);
            return;
        }
        const float rate = general(e).turnSpeedRate.value;
        const float cap = general(e).turnSpeedMax.value;
        Creature* target = encyclopedia() ? nullptr : e.getNearestTarget();
        if (target) {
            if (e.canAttack(target)) {
                e.nextState = kAttack;
                e.stopMotion();
            } else {
                walkToward(e, target->getPosition(), rate, cap, general(e).attackAngle.value * kBossDegToRad);
            }
        } else {
            e.stateTimer += Creature::frameTime();
            if (e.isReachedTarget() || e.stateTimer > 10.0f) {
                e.nextState = kWait;
                e.stopMotion();
            } else {
                walkToward(e, e.randomTarget, rate, cap, kPi / 6.0f);
            }
        }
        if (e.isStopMotion()) e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        if (key == Key::kStep) e.shake(3, 11);
        if (key == kAnimEnd) transit(&e, e.nextState, nullptr);
    }
    // It walks on only when it faced the point nearly enough before turning.
    static void walkToward(Obj& e, const Vector3f& at, float rate, float cap, float within) {
        const float before =
            angleDifference(normalizeAngle(tableAtan2(at.x - e.position.x, at.z - e.position.z)), e.faceDir);
        e.turnToward(at, rate, cap);
        const float speed = std::fabs(before) <= within ? general(e).moveSpeed.value : 0.0f;
        e.targetVelocity = Vector3f(tableSin(e.faceDir) * speed, 0.0f, tableCos(e.faceDir) * speed);
    }
};

struct AttackState : Base {
    AttackState() : Base(kAttack, "attack") {}
    void enter(Obj& e, void*) override {
        e.statusFlags |= kHidden;
        e.rolling = false;
        e.rollingCollision = true;
        e.setBattleStateCautious();
        e.startMotion(Motion::kAttack, &e);
    }
    void step(Obj& e, int key) override {
        if (e.stateTimer > 15.0f) {
            e.nextState = kWait;
            e.stopMotion();
        }
        if (e.rolling) {
            e.updateRolling();
            e.shake(25);
            bossSound(e.soundObj, e.signals, Sound::kRolling);
        } else {
            e.targetVelocity.x = e.targetVelocity.z = 0.0f;
        }
        switch (key) {
        case Key::kRollCheck:
            if (e.isStopMotion()) {
                e.rolling = e.rollingCollision = false;
                e.fadeRunEffect();
            }
            break;
        case Key::kCurlBounce: e.createBodyBounceEffect(); break;
        case Key::kCurled:
            e.requestBossBgm(8);
            e.createBodyBounceEffect();
            e.shake(15, 14);
            break;
        case Key::kRollStart:
            if (!e.rolling) {
                e.rolling = true;
                e.createRunEffect();
            }
            break;
        case Key::kUncurlBounce:
            e.createBodyBounceEffect();
            e.shake(25, 14);
            break;
        case kAnimEnd: transit(&e, e.nextState, nullptr); break;
        default: break;
        }
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.statusFlags &= ~uint32_t(EnemyBase::NoInterrupt);
        e.setBattleStateAggressive();
        e.rolling = e.rollingCollision = false;
        e.fadeRunEffect();
        e.requestBossBgm(1);
    }
};

struct TurnState : Base {
    TurnState() : Base(kTurn, "turn") {}
    void enter(Obj& e, void*) override {
        e.statusFlags |= kBackDown;
        e.rollingCollision = false;
        e.startMotion(Motion::kTurn, &e);
        e.createFallObjects();
        e.shake(27, 15);
    }
    void step(Obj& e, int key) override {
        if (e.isDead()) {
            e.nextState = kDead;
            e.stopMotion();
        } else if (e.stateTimer > e.parmSet().proper.overturnedTime.value) {
            e.nextState = kRecover;
            e.stopMotion();
        }
        e.stateTimer += Creature::frameTime();
        switch (key) {
        case Key::kBellyOpen:
            if (e.statusFlags & EnemyBase::Invincible) {
                e.statusFlags &= ~kBackDown;
                e.setBodyGuard(false);
            }
            break;
        case Key::kBackHit:
            e.createBodyBounceEffect();
            e.shake(21, 14);
            break;
        case Key::kBellyShut:
            e.statusFlags |= EnemyBase::Invincible;
            e.setBodyGuard(true);
            e.shake(15, 11);
            break;
        case Key::kTurnOver:
            e.createTurnEffect();
            e.shake(25, 14);
            break;
        case kAnimEnd: transit(&e, e.nextState, nullptr); break;
        default: break;
        }
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        EnemyFunc::flickStickZibbi(&e, 1.0f, 10.0f, 0.0f, -1000.0f, nullptr);
        e.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        e.statusFlags |= EnemyBase::Invincible;
        e.setBodyGuard(true);
    }
};

struct RecoverState : Base {
    RecoverState() : Base(kRecover, "recover") {}
    void enter(Obj& e, void*) override {
        e.rollingCollision = false;
        e.startMotion(Motion::kRecover, &e);
    }
    void step(Obj& e, int key) override {
        if (key == Key::kUpright) {
            e.createBodyBounceEffect();
            e.shake(15, 11);
            e.requestBossBgm(4);
        } else if (key == kAnimEnd) {
            e.faceDir = e.rotation.y = normalizeAngle(e.faceDir + kPi);
            transit(&e, kFlick, nullptr);
        }
    }
};

struct FlickState : Base {
    FlickState() : Base(kFlick, "flick") {}
    void enter(Obj& e, void*) override {
        e.clawActive = e.rollingCollision = false;
        e.setBattleStateCautious();
        e.startMotion(Motion::kFlick, &e);
    }
    void step(Obj& e, int key) override {
        if (e.isHandHitWall()) {
            e.createWallBreakEffect();
            bossSound(e.soundObj, e.signals, Sound::kClawHitsWall);
            e.shake(25, 14);
            transit(&e, kWait, kBlend);
            return;
        }
        if (key == Key::kClawOn) {
            e.clawActive = true;
            if (e.getMotionFrame() < 30.0f) startBossEffect(e.attackEffect);
        } else if (key == Key::kClawOff) {
            e.clawActive = false;
            e.shake(15, 11);
        } else if (key == kAnimEnd) {
            transit(&e, kWait, nullptr);
        }
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.clawActive = false;
        e.setBattleStateAggressive();
    }
};

} // namespace

void FSM::init(EnemyBase*) {
    ownStates({new DeadState, new StayState, new AppearState, new WaitState, new MoveState, new AttackState,
               new TurnState, new RecoverState, new FlickState});
}

} // namespace Game::DangoMushi
