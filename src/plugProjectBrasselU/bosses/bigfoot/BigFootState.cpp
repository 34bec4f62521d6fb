// BigFoot's six states: hidden until someone comes near, the landing, the
// wait, the walk between step cycles, the shake-off and death.
#include "Game/BigFoot.h"
#include "Game/CameraMgr.h"
#include "Game/EnemyFunc.h"
#include "Game/EnemyParmsBase.h"
#include "Game/RumbleMgr.h"
#include "Game/ShadowMgr.h"
#include "SysShape/AnimMgr.h"
#include "System.h"

namespace Game::BigFoot {

namespace {

constexpr int kBothPlayers = 2;
constexpr int kKeyTouchDown = 2;
constexpr int kKeyDeathFade = 3;
constexpr int kAnimEnd = SysShape::KeyEvent::kAnimEnd;
constexpr uint32_t kNoInterrupt = EnemyBase::NoInterrupt;

float frameTime() { return sys ? sys->deltaTime : 1.0f / 60.0f; }
const EnemyParmsBase::Parms& general(Obj& e) { return e.enemyParms()->general; }

struct DeadState : State {
    DeadState() : State(kDead, "dead") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.legs.stopWalk();
        e.startDeadEffects();
        e.becomeCarcass();
        e.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        e.setBattleStateAggressive();
        e.startMotion(0, &e);
        CameraMgr::startVibration(0, kBothPlayers);
        RumbleMgr::startRumbleAt(10, e.position, kBothPlayers);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.updateFurScale();
        const int key = e.keyEvent();
        if (key == kKeyTouchDown) {
            e.throwupItem();
            e.birthEggBugs();
        } else if (key == kKeyDeathFade) {
            e.deathFade = true;
        } else if (key == kAnimEnd) {
            e.kill(nullptr);
        }
    }
};

struct StayState : State {
    StayState() : State(kStay, "stay") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.statusFlags &= ~uint32_t(EnemyBase::CalcModelMatrix);
        e.statusFlags |= EnemyBase::NoDraw | kNoInterrupt;
        e.nextState = -1;
        e.clearTarget();
        e.startMotion(1, &e);
        e.finishMotion();
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        const float range = general(e).fp11.value;
        if (EnemyFunc::isThereNavi(&e, range) || EnemyFunc::isThereZibbi(&e, range)) transit(&e, kLand, nullptr);
    }
};

struct LandState : State {
    LandState() : State(kLand, "land") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.statusFlags &= ~uint32_t(EnemyBase::NoDraw | EnemyBase::ViewCulling);
        e.statusFlags |= kNoInterrupt | EnemyBase::CalcModelMatrix;
        e.nextState = -1;
        e.appearScale = 0.001f;
        e.setBattleStateCautious();
        e.clearTarget();
        e.startMotion(1, &e);
        if (shadowMgr) {
            shadowMgr->addJointShadow(&e);
            shadowMgr->setForceVisible(&e, true);
        }
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.growAppearScale();
        const int key = e.keyEvent();
        if (key == kKeyTouchDown) {
            e.statusFlags &= ~kNoInterrupt;
            for (int leg = 0; leg < kLegCount; ++leg) e.footDown(leg, e.waterBox);
            CameraMgr::startVibration(15, kBothPlayers);
            RumbleMgr::startRumbleAt(15, e.position, kBothPlayers);
        } else if (key == kAnimEnd) {
            if (e.isDead())
                transit(&e, kDead, nullptr);
            else if (EnemyFunc::shouldFlick(&e, false))
                transit(&e, kFlick, nullptr);
            else
                transit(&e, kWait, nullptr);
        }
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.legs.start();
        e.signals.appear.push_back(true);
        e.statusFlags |= EnemyBase::ViewCulling;
        e.appearScale = 1.0f;
        if (shadowMgr) shadowMgr->setForceVisible(&e, false);
    }
};

// The state changes only when the waiting animation ends after one of the
// three conditions asked it to stop. An end with no state chosen leaves the
// boss waiting: the machine refuses the transit to no state.
struct WaitState : State {
    WaitState() : State(kWait, "wait") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.phaseTimer = 0.0f;
        e.nextState = -1;
        e.setNormalWalkTime();
        e.setIKParameter();
        e.clearTarget();
        e.startMotion(2, &e);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.phaseTimer += frameTime();
        if (e.isDead()) {
            e.nextState = kDead;
            e.stopMotion();
        } else if (EnemyFunc::shouldFlick(&e, false)) {
            e.nextState = kFlick;
            e.stopMotion();
        } else if (e.phaseTimer > kWaitTime) {
            e.nextState = kWalk;
            e.stopMotion();
        }
        if (e.keyEvent() == kAnimEnd) transit(&e, e.nextState, nullptr);
    }
};

struct FlickState : State {
    FlickState() : State(kFlick, "flick") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.phaseTimer = 0.0f;
        e.nextState = -1;
        e.clearTarget();
        e.startMotion(3, &e);
        e.legs.lockLegOrientation();
        e.requestBossBgm(2);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        const int key = e.keyEvent();
        if (key == kKeyTouchDown) {
            const EnemyParmsBase::Parms& g = general(e);
            EnemyFunc::flickStickZibbi(&e, g.fp16.value, g.fp17.value, g.fp18.value, -1000.0f, nullptr);
            e.shakeHitCount = 0.0f;
        } else if (key == kAnimEnd) {
            transit(&e, e.isDead() ? kDead : kWalk, nullptr);
        }
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.legs.unlockLegOrientation();
        e.setShakeOffWalkTime();
        e.fastWalk = true;
        e.setIKParameter();
    }
};

// A walk ends only between step cycles: the running cycle completes first.
struct WalkState : State {
    WalkState() : State(kWalk, "walk") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.phaseTimer = 0.0f;
        e.nextState = -1;
        e.clearTarget();
        e.legs.startWalk();
        e.setTargetPosition();
        if (e.fastWalk) e.requestBossBgm(8);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.setTargetPosition();
        e.phaseTimer += frameTime();
        if (e.isDead()) {
            transit(&e, kDead, nullptr);
            return;
        }
        if (EnemyFunc::shouldFlick(&e, false)) {
            e.nextState = kFlick;
            e.legs.finishWalk();
        } else if (e.phaseTimer > e.walkTime) {
            e.nextState = kWait;
            e.legs.finishWalk();
        }
        if (e.legs.isWalkFinished()) transit(&e, e.nextState, nullptr);
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        if (!e.fastWalk) return;
        e.fastWalk = false;
        e.requestBossBgm(1);
    }
};

} // namespace

void FSM::init(EnemyBase*) {
    ownStates({new DeadState, new StayState, new LandState, new WaitState, new FlickState, new WalkState});
}

} // namespace Game::BigFoot
