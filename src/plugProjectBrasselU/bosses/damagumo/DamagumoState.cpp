// Damagumo's six states: hidden until someone comes near, the landing, the
// wait, the walk between step cycles, the shake-off and death. The hidden
// wait, the landing and death are the legged bosses' shared ones.
#include "Game/Damagumo.h"
#include "Game/EnemyFunc.h"
#include "Game/EnemyParmsBase.h"
#include "SysShape/AnimMgr.h"
#include "pc_port/bramlow_stubs/os_time.h"

namespace Game::Damagumo {

namespace {

constexpr int kAnimEnd = SysShape::KeyEvent::kAnimEnd;
// After the touch-down the feet land again one by one, a key each.
constexpr int kLaterFeet[kLegCount] = {3, 0, 1, 2};

const EnemyParmsBase::Parms& general(Obj& e) { return e.enemyParms()->general; }

// The state changes only when the waiting animation ends after one of the
// conditions asked it to stop.
struct WaitState : State {
    WaitState() : State(kWait, "wait") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.stateTimer = 0.0f;
        e.nextState = noStateId<StateID>();
        e.stateDuration = 1.75f + pc_rand_fraction() * 1.75f;
        e.clearTarget();
        e.startMotion(LeggedMotion::kWait, &e);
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
    void init(EnemyBase* enemy, void*) override {
        boss(enemy).nextState = noStateId<StateID>();
        boss(enemy).startFlick();
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        const int key = e.keyEvent();
        if (key == LeggedKey::kShakeOff) {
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
    const LeggedStateSet<StateID> shared{kDead, kStay, kLand, kWait, kFlick, &State::host};
    machine.adopt({new LeggedDeadState(shared), new LeggedStayState(shared), new LeggedLandState(shared, kLaterFeet),
                   new WaitState, new FlickState,
                   new LeggedWalkState<StateID, Obj>(kWalk, 3.25f, kWait, kFlick, kDead)});
}

} // namespace Game::Damagumo
