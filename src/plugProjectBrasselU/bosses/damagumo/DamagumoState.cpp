// Damagumo's six states: hidden until someone comes near, the landing, the
// wait, the walk between step cycles, the shake-off and death.
#include "Game/CameraMgr.h"
#include "Game/Damagumo.h"
#include "Game/EnemyFunc.h"
#include "Game/EnemyParmsBase.h"
#include "Game/RumbleMgr.h"
#include "Game/ShadowMgr.h"
#include "SysShape/AnimMgr.h"
#include "pc_port/bramlow_stubs/os_time.h"

namespace Game::Damagumo {

namespace {

constexpr int kBothPlayers = 2;
constexpr int kAnimEnd = SysShape::KeyEvent::kAnimEnd;
constexpr uint32_t kNoInterrupt = EnemyBase::NoInterrupt;

const EnemyParmsBase::Parms& general(Obj& e) { return e.enemyParms()->general; }

struct DeadState : State {
    DeadState() : State(kDead, "dead") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.ikSystem.stopWalk();
        e.createDeadEffects();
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
        const int key = e.keyEvent();
        if (key == 2) {
            e.throwupItem();
            e.releaseShijimiChou();
        } else if (key == 3) {
            e.deadFade = true;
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
    // Either kind of visitor wakes it alone.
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
        e.shadowScale = 0.001f;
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
        e.updateShadowScale();
        // The feet touch down together at key 2, then one by one.
        static constexpr int kLegOfKey[4] = {3, 0, 1, 2};
        const int key = e.keyEvent();
        if (key == 2) {
            e.statusFlags &= ~kNoInterrupt;
            for (int leg = 0; leg < kLegCount; ++leg) e.createFootDownEffect(leg, e.waterBox);
            CameraMgr::startVibration(15, kBothPlayers);
            RumbleMgr::startRumbleAt(15, e.position, kBothPlayers);
        } else if (key >= 3 && key <= 6) {
            e.createFootDownEffect(kLegOfKey[key - 3], e.waterBox);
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
        e.ikSystem.start();
        e.checkBossSound();
        e.signals.appear.push_back(true);
        e.statusFlags |= EnemyBase::ViewCulling;
        e.shadowScale = 1.0f;
        if (shadowMgr) shadowMgr->setForceVisible(&e, false);
    }
};

// The state changes only when the waiting animation ends after one of the
// conditions asked it to stop.
struct WaitState : State {
    WaitState() : State(kWait, "wait") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.stateTimer = 0.0f;
        e.nextState = -1;
        e.stateDuration = 1.75f + pc_rand_fraction() * 1.75f;
        e.clearTarget();
        e.startMotion(2, &e);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.stateTimer += Creature::frameTime();
        if (e.isDead()) {
            e.nextState = kDead;
            e.stopMotion();
        } else if (EnemyFunc::shouldFlick(&e, false)) {
            e.nextState = kFlick;
            e.stopMotion();
        } else if (e.stateTimer > e.stateDuration) {
            e.nextState = kWalk;
            e.stopMotion();
        }
        if (e.keyEvent() == kAnimEnd) transit(&e, e.nextState, nullptr);
    }
};

struct FlickState : State {
    FlickState() : State(kFlick, "flick") {}
    void init(EnemyBase* enemy, void*) override { boss(enemy).startFlick(); }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        const int key = e.keyEvent();
        if (key == 2) {
            const EnemyParmsBase::Parms& g = general(e);
            EnemyFunc::flickStickZibbi(&e, g.fp16.value, g.fp17.value, g.fp18.value, -1000.0f, nullptr);
            e.shakeHitCount = 0.0f;
            e.startFlickBossBgm();
        } else if (key == kAnimEnd) {
            transit(&e, e.isDead() ? kDead : kWalk, nullptr);
        }
    }
    void cleanup(EnemyBase* enemy) override { boss(enemy).ikSystem.unlockLegOrientation(); }
};

} // namespace

void makeStates(FSM& machine) {
    machine.adopt({new DeadState, new StayState, new LandState, new WaitState, new FlickState,
                   new LeggedWalkState(kWalk, 3.25f, kWait, kFlick, kDead)});
}

} // namespace Game::Damagumo
