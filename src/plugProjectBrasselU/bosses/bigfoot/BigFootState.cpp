// BigFoot's six states: hidden until someone comes near, the landing, the
// wait, the walk between step cycles, the shake-off and death. The hidden
// wait, the landing and death are the legged bosses' shared ones.
#include "Game/BigFoot.h"
#include "Game/EnemyFunc.h"
#include "Game/EnemyParmsBase.h"
#include "SysShape/AnimMgr.h"
#include "System.h"

namespace Game::BigFoot {

namespace {

constexpr int kAnimEnd = SysShape::KeyEvent::kAnimEnd;

float frameTime() { return sys ? sys->deltaTime : 1.0f / 60.0f; }
const EnemyParmsBase::Parms& general(Obj& e) { return e.enemyParms()->general; }

// The state changes only when the waiting animation ends after one of the
// three conditions asked it to stop. An end with no state chosen leaves the
// boss waiting: the machine refuses the transit to no state.
struct WaitState : State {
    WaitState() : State(kWait, "wait") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.phaseTimer = 0.0f;
        e.nextState = kNoState;
        e.setNormalWalkTime();
        e.setIKParameter();
        e.clearTarget();
        e.startMotion(LeggedMotion::kWait, &e);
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
        e.nextState = kNoState;
        e.clearTarget();
        e.startMotion(LeggedMotion::kFlick, &e);
        e.legs.lockLegOrientation();
        e.requestBossBgm(2);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        const int key = e.keyEvent();
        if (key == LeggedKey::kShakeOff) {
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
        e.nextState = kNoState;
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
    const LeggedStateSet<StateID> shared{kDead, kStay, kLand, kWait, kFlick, &State::host};
    ownStates({new LeggedDeadState(shared), new LeggedStayState(shared), new LeggedLandState(shared), new WaitState,
               new FlickState, new WalkState});
}

} // namespace Game::BigFoot
