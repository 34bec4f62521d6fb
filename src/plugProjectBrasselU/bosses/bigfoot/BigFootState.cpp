// BigFoot's six states: hidden until someone comes near, the landing, the
// wait, the walk between step cycles, the shake-off and death. All but the
// walk are the legged bosses' shared ones.
#include "Game/Fauna/BigFoot.h"
#include "Game/Enemies/EnemyFunc.h"
#include "System.h"

namespace Game::BigFoot {

namespace {

float frameTime() { return sys ? sys->deltaTime : 1.0f / 60.0f; }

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

void Obj::beginWait() {
    phaseTimer = 0.0f;
    setNormalWalkTime();
    setIKParameter();
}

bool Obj::advanceWait() {
    phaseTimer += frameTime();
    return phaseTimer > kWaitTime;
}

void Obj::startFlick() {
    phaseTimer = 0.0f;
    clearTarget();
    startMotion(LeggedMotion::kFlick, this);
    legs.lockLegOrientation();
    requestBossBgm(2);
}

// After a shake-off it walks fast.
void Obj::endFlick() {
    legs.unlockLegOrientation();
    setShakeOffWalkTime();
    fastWalk = true;
    setIKParameter();
}

void FSM::init(EnemyBase*) {
    const LeggedStateSet<StateID> shared{kDead, kStay, kLand, kWait, kFlick, &State::host};
    const LeggedPhaseWays<StateID, Obj> phases{.dead = kDead, .flick = kFlick, .walk = kWalk, .afterFlick = kWalk};
    ownStates({new LeggedDeadState(shared), new LeggedStayState(shared), new LeggedLandState(shared),
               new LeggedWaitState(kWait, phases), new LeggedFlickState(kFlick, phases), new WalkState});
}

} // namespace Game::BigFoot
