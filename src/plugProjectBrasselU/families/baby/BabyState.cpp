// The young's five states: hatching, running and biting, crushed or dead.
#include <cmath>

#include "Game/Fauna/Baby.h"
#include "Game/Enemies/EnemyFunc.h"

namespace Game::Baby {

namespace {

// Share of the sideways speed kept per frame; raised to the frame ratio, so a ratio of 2 keeps
// 0.9025.
constexpr float kBornSlow = 0.95f;
// Key events of the bite: captains are hit and Zibbis caught on the first, and what was caught is
// eaten on the second.
constexpr int kBiteKey = 2;
constexpr int kEatKey = 3;

// An unchecked cast, valid because this machine is created by a Baby for itself.
Obj& baby(EnemyBase* e) { return *static_cast<Obj*>(e); }

// Leaves the vertical target velocity alone.
void stopFlat(Obj& o) { o.targetVelocity.x = o.targetVelocity.z = 0.0f; }

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName, int motion_) : EnemyState(id, stateName), motion(motion_) {}
    // The end of hatching or of a bite: dead when out of life, else on the run.
    static void onToMove(Obj& o) { o.transitTo(o.life <= 0.0f ? kDead : kMove); }
    int motion;
};

// The honey is drawn on entry, while the body stays until the motion has ended and kill removes
// it.
struct StateDead : State {
    StateDead() : State(kDead, "dead", Motion::kDead) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = baby(e);
        o.dropHoney();
        o.becomeCarcass();
        stopFlat(o);
        o.startMotion(motion, nullptr);
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        if (baby(e).endEvent()) e->kill(nullptr);
    }
};

struct StatePress : State {
    StatePress() : State(kPress, "press", Motion::kPress) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = baby(e);
        o.dropHoney();
        // Crushing ignores the life left, so it is set to zero by hand here.
        o.life = 0.0f;
        o.becomeCarcass();
        stopFlat(o);
        o.startMotion(motion, nullptr);
        efx::Arg at(o.position);
        efx::TBabyBecha().create(&at);
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        if (baby(e).endEvent()) e->kill(nullptr);
    }
};

struct StateBorn : State {
    StateBorn() : State(kBorn, "born", Motion::kBorn) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = baby(e);
        efx::Arg at(o.position);
        o.bornEffect.create(&at);
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = baby(e);
        // Without a floor under it the Baby keeps the sideways speed it was given; the braking and
        // stopMotion begin on the ground.
        if (o.floorTriangle) {
            const float slow = std::pow(kBornSlow, EnemyFunc::frameRatio());
            o.targetVelocity.x *= slow;
            o.targetVelocity.z *= slow;
            o.stopMotion();
        }
        if (o.endEvent()) onToMove(o);
    }
};

struct StateMove : State {
    StateMove() : State(kMove, "move", Motion::kMove) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = baby(e);
        o.targetCreature = nullptr;
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = baby(e);
        // Tested before updateMove, so one without life neither turns nor starts a bite.
        if (o.life <= 0.0f) {
            o.transitTo(kDead);
            return;
        }
        o.updateMove();
        // updateMove may already have switched to kAttack. The state test keeps the end of the
        // running motion from overwriting that with kMove.
        if (o.getStateID() == kMove && o.endEvent()) o.transitTo(kMove);
    }
};

// Life is not tested during the bite: a Baby that runs out of it finishes the motion, and onToMove
// then sends it to kDead. The cautious battle state set on entry is turned back by cleanup however
// the bite ends.
struct StateAttack : State {
    StateAttack() : State(kAttack, "attack", Motion::kAttack) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = baby(e);
        stopFlat(o);
        o.setBattleStateCautious();
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = baby(e);
        const EnemyParmsBase::Parms& p = o.enemyParms()->general;
        if (o.keyEvent(kBiteKey)) {
            if (EnemyFunc::attackNavi(&o, p.attackHitRange.value, p.attackHitAngle.value, p.attackPower.value,
                                      nullptr) > 0)
                EnemyFunc::noteFirstAttack(&o);
            if (EnemyFunc::swallowZibbi(&o) > 0) EnemyFunc::noteFirstAttack(&o);
            // An empty bite shows as such.
            if (!o.mouthHolds()) o.startMotion(Motion::kAttackEmpty, nullptr);
        }
        if (o.keyEvent(kEatKey)) EnemyFunc::eatZibbi(&o, static_cast<Parms*>(o.parms)->proper.whiteDamage.value);
        if (o.endEvent()) onToMove(o);
    }
    void cleanup(EnemyBase* e) override { baby(e).setBattleStateAggressive(); }
};

} // namespace

// The machine owns its states. Every slot of owned must be filled, as init registers each one and
// the destructor deletes each one.
FSM::FSM() {
    machineName = "Baby::FSM";
    owned[kDead] = new StateDead;
    owned[kPress] = new StatePress;
    owned[kBorn] = new StateBorn;
    owned[kMove] = new StateMove;
    owned[kAttack] = new StateAttack;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // Room for the states has to exist before they are registered.
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Baby
