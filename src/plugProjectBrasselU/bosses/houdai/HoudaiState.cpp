// Houdai's seven states: waiting unseen, the landing, the wait, the walk
// between step cycles, the shake-off, the shooting phase driven by the shot
// animation's key events, and death.
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Fauna/Houdai.h"
#include "Game/Bosses/LeggedBossStates.h"
#include "Game/RumbleMgr.h"
#include "Game/ShadowMgr.h"
#include "SysShape/AnimMgr.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Game::Houdai {

namespace {

constexpr int kBothPlayers = 2;
constexpr int kAnimEnd = SysShape::KeyEvent::kAnimEnd;
constexpr uint32_t kNoInterrupt = EnemyBase::NoInterrupt;
constexpr float kShotPause = 2.0f;
// The shot, besides the animations of every legged boss.
constexpr int kShotMotion = 4;
// The key events of its animations, by what each marks.
namespace Key {
constexpr int kLandSteam = 2;     // landing: the steam bursts out
constexpr int kLandSteamEnd = 3;  // landing: the burst fades
constexpr int kFrontFoot = 4;     // landing: the first leg's fragments
constexpr int kMiddleFeet = 5;    // landing: a foot down, two legs' fragments
constexpr int kLastFoot = 6;      // landing: the ground's and the last leg's fragments
constexpr int kFlickSteam = 2;    // flick: the steam bursts out
constexpr int kShakeOff = 3;      // flick: the clinging Zibbis fly
constexpr int kFlickSteamEnd = 4; // flick: the burst fades
constexpr int kAim = 2;           // shot: holds while the cannon aims
constexpr int kFire = 3;          // shot: a shell
constexpr int kBurstPause = 4;    // shot: a burst may pause here
constexpr int kReturn = 5;        // shot: holds while the cannon returns
} // namespace Key

const EnemyParmsBase::Parms& general(Obj& e) { return e.enemyParms()->general; }

bool someoneNear(Obj& e) {
    const float range = general(e).privateRadius.value;
    return EnemyFunc::isThereNavi(&e, range) || EnemyFunc::isThereZibbi(&e, range);
}

void flickClingers(Obj& e, float probability, float knockback, float damage) {
    EnemyFunc::flickStickZibbi(&e, probability, knockback, damage, -1000.0f, nullptr);
}

struct DeadState : State {
    DeadState() : State(kDead, "dead") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.ikSystem.stopWalk();
        e.becomeCarcass();
        e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        e.setBattleStateAggressive();
        e.startMotion(LeggedMotion::kDead, &e);
        e.createDeadEffects();
        e.startSteamBurst();
        e.fadeSteam();
        RumbleMgr::startRumbleAt(7, e.position, kBothPlayers);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        if (e.keyEvent() != kAnimEnd) return;
        e.throwupItem();
        e.fadeSteamBurst();
        e.createDeadFragments();
        CameraMgr::startVibration(21, kBothPlayers);
        e.kill(nullptr);
    }
};

// The boss holds the first pose of its landing until someone comes near or
// hurts it.
struct StayState : State {
    StayState() : State(kStay, "stay") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.statusFlags &= ~uint32_t(EnemyBase::CalcModelMatrix);
        e.statusFlags |= kNoInterrupt;
        e.nextState = noStateId<StateID>();
        e.clearTarget();
        e.startMotion(LeggedMotion::kLand, &e);
        e.finishMotion();
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        if ((e.statusFlags & EnemyBase::Damaged) || someoneNear(e)) transit(&e, kLand, nullptr);
    }
};

struct LandState : State {
    LandState() : State(kLand, "land") {}
    static void announce(Obj& e) {
        e.setBattleStateCautious();
        e.createLandEffects();
        if (shadowMgr) shadowMgr->addJointShadow(&e);
        CameraMgr::startVibration(0, kBothPlayers);
        RumbleMgr::startRumbleAt(6, e.position, kBothPlayers);
    }
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.statusFlags |= kNoInterrupt | EnemyBase::CalcModelMatrix;
        e.nextState = noStateId<StateID>();
        e.clearTarget();
        e.startMotion(LeggedMotion::kLand, &e);
        announce(e);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        if (e.isFinishMotion() && someoneNear(e)) {
            e.restartMotion();
            announce(e);
        }
        const int key = e.keyEvent();
        if (key == Key::kLandSteam || (key >= Key::kFrontFoot && key <= Key::kLastFoot))
            flickClingers(e, 1.0f, 100.0f, 0.0f);
        switch (key) {
        case Key::kLandSteam: e.startSteamBurst(); break;
        case Key::kLandSteamEnd: e.fadeSteamBurst(); break;
        case Key::kFrontFoot: e.createLegFragment(0); break;
        case Key::kMiddleFeet:
            e.createFootDownEffect(0, e.waterBox);
            e.createLegFragment(2);
            e.createLegFragment(1);
            break;
        case Key::kLastFoot:
            e.createLandFragment();
            e.createLegFragment(3);
            break;
        case kAnimEnd:
            if (e.isDead())
                transit(&e, kDead, nullptr);
            else if (EnemyFunc::shouldFlick(&e, false))
                transit(&e, kFlick, nullptr);
            else
                transit(&e, kWait, nullptr);
            break;
        default: break;
        }
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.statusFlags &= ~kNoInterrupt;
        e.ikSystem.start();
        e.startSteam(true);
        e.checkBossSound();
        bossAppear(e.soundObj, e.signals, true);
    }
};

// The shot animation loops: its aim key freezes it until the cannon is
// ready; each fire key shoots; the pause key may pause a burst; the return
// key sends the cannon back to rest. It runs to its end once the `fp15` budget is
// spent or the boss dies.
struct ShotState : State {
    ShotState() : State(kShot, "shot") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.stateTimer = 0.0f;
        e.nextState = noStateId<StateID>();
        e.clearTarget();
        e.chooseTargetMode();
        e.firing = false;
        e.fireTimer = 0.0f;
        e.startMotion(kShotMotion, &e);
        e.ikSystem.lockLegOrientation();
        e.createOpenEffect();
        e.battleMusic = false;
        e.requestBossBgm(2);
    }
    // While the animation stands still: resume a paused burst, wait out the
    // return, or start firing once aimed.
    static void whileFrozen(Obj& e) {
        const ProperParms& own = e.parmSet().proper;
        HoudaiShotGunMgr& gun = e.shotGun;
        if (e.firing) {
            if (e.isStopMotion() || e.fireTimer > own.shootOffMax.value) {
                e.resetFireTimer();
                e.restartMotion();
                return;
            }
        } else if (gun.isReturning() && gun.isReady()) {
            if (e.stateTimer > kShotPause) {
                e.firing = false;
                e.stateTimer = 0.0f;
                e.restartMotion();
            }
            return;
        } else if (!gun.isReturning() && gun.isReady() && e.stateTimer > kShotPause) {
            e.firing = true;
            e.fireTimer = e.stateTimer = 0.0f;
            e.restartMotion();
            e.startBattleBossBgm();
            return;
        }
        e.checkBossSound();
        bossSound(e.soundObj, e.signals, Sound::kShootingMotion);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        const EnemyParmsBase::Parms& g = general(e);
        const ProperParms& own = e.parmSet().proper;
        if (e.isFinishMotion()) whileFrozen(e);
        if (e.shotGun.isActive()) {
            e.updateShotTarget();
            if (e.stateTimer > g.searchAngle.value) {
                e.stateTimer = 0.0f;
                e.stopMotion();
            }
        }
        e.fireTimer += Creature::frameTime();
        e.stateTimer += Creature::frameTime();
        if (e.isDead()) {
            if (e.isFinishMotion()) e.restartMotion();
            e.finishBattleBossBgm();
            e.stopMotion();
        }
        switch (e.keyEvent()) {
        case Key::kAim:
            e.stateTimer = 0.0f;
            e.finishMotion();
            e.shotGun.startAim();
            break;
        case Key::kFire:
            if (e.isStopMotion()) break;
            leggedShakeOff(&e);
            e.fireShell();
            break;
        case Key::kBurstPause:
            if (e.isStopMotion()) break;
            if (g.searchAngle.value - e.stateTimer > own.shootOffMax.value && e.fireTimer > own.shootOnMax.value) {
                e.resetPauseTimer();
                e.finishMotion();
            }
            break;
        case Key::kReturn:
            e.firing = false;
            e.stateTimer = 0.0f;
            e.finishMotion();
            e.shotGun.startReturn();
            e.finishBattleBossBgm();
            break;
        case kAnimEnd: transit(&e, e.isDead() ? kDead : kWalk, nullptr); break;
        default: break;
        }
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.ikSystem.unlockLegOrientation();
        e.finishBattleBossBgm();
    }
};

} // namespace

// The shake-off's steam: out before the fling, fading after it.
void Obj::flickKey(int key) {
    if (key == Key::kFlickSteam) startSteamBurst();
    if (key == Key::kFlickSteamEnd) fadeSteamBurst();
}

void makeStates(FSM& machine) {
    // The cannon's calm over, the wait ends in the shot; so does a shake-off.
    const LeggedPhaseWays<StateID, Obj> phases{
        .dead = kDead, .flick = kFlick, .walk = kWalk, .afterFlick = kShot, .early = kShot, .earlyWhen = [](Obj& e) {
            return e.isCalmTimeOver();
        }};
    machine.adopt({new DeadState, new StayState, new LandState, new LeggedWaitState(kWait, phases),
                   new LeggedFlickState(kFlick, phases, Key::kShakeOff),
                   new LeggedWalkState<StateID, Obj>(kWalk, 3.5f, kWait, kFlick, kDead), new ShotState});
}

} // namespace Game::Houdai
