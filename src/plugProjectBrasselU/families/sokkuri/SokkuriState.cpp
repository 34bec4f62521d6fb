// The Sokkuri's states: dead and crushed; hidden, popping up and hiding
// again; pausing, the run on land and the swim; shaking Zibbis off.
#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Fauna/Sokkuri.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Game::Sokkuri {

namespace {

namespace SokkuriMotion {
// Inside the states a bare kDead is the StateID, while SokkuriMotion::kDead is the animation index
// for startMotion. Passing the bare name there would still compile, so keep the namespace on every
// use.
constexpr int kMoveGround = 0;
constexpr int kStay = 1;
constexpr int kWait = 2;
constexpr int kDisappear = 3;
constexpr int kDead = 4;
constexpr int kPress = 5;
constexpr int kMoveWater = 6;
constexpr int kFlick = 7;
} // namespace SokkuriMotion

namespace SokkuriKey {
constexpr int kFirst = 2;
constexpr int kSecond = 3;
constexpr int kThird = 4;
} // namespace SokkuriKey

// Shaking off straight down, whoever it is.
constexpr float kShakeAngle = -1000.0f;

// The cast is unchecked, so these states may only be run on a Sokkuri Obj.
Obj& sok(EnemyBase* e) { return *static_cast<Obj*>(e); }

void standStill(Obj& s) { s.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f); }

float step() { return Creature::frameTime(); }

// The answer holds for the current frame only. Callers ask again whenever they name the next run,
// because the waterBox can change while an animation plays out.
StateID runState(Obj& s) { return s.waterBox ? kMoveWater : kMoveGround; }

// Every state but the two deaths starts its timer and next state afresh;
// all but the two runs also reset the speed.
struct State : EnemyState<StateID> {
    // The two runs pass false for resetsSpeed_, so a new leg, or a change between land and water,
    // begins with the moveSpeed the last one left behind.
    State(StateID id, const char* stateName, bool resetsSpeed_ = true)
        : EnemyState(id, stateName), resetsSpeed(resetsSpeed_) {}
    // The shared resets come before enter, so whatever a state's enter writes to timer or
    // nextState stands. StateWait relies on this when it calls resetWaitTimer.
    void init(EnemyBase* e, void* arg) override {
        Obj& s = sok(e);
        s.timer = 0.0f;
        s.nextState = noStateId<StateID>();
        if (resetsSpeed) s.resetMoveSpeed();
        enter(s, arg);
    }
    virtual void enter(Obj& s, void* arg) = 0;
    // A spent life ends the state; enough shaking hits start the shake-off.
    static bool diedNow(Obj& s) {
        // On true the state has already been changed, so exec must return at once. Callers write
        // diedNow before shookNow, joined by ||, so death wins and a second transition cannot
        // follow the first.
        if (s.life > 0.0f) return false;
        s.transitTo(kDead);
        return true;
    }
    static bool shookNow(Obj& s) {
        if (!s.shakeOffDue()) return false;
        s.transitTo(kFlick);
        return true;
    }
    bool resetsSpeed;
};

// The two deaths derive from EnemyState directly, so timer, nextState and speed stay as the last
// state left them. Neither exec tests life; the end event alone leads to kill.
struct StateDead : EnemyState<StateID> {
    StateDead(StateID id = kDead, const char* stateName = "dead") : EnemyState(id, stateName) {}
    void init(EnemyBase* e, void*) override {
        Obj& s = sok(e);
        s.becomeCarcass();
        s.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        standStill(s);
        s.setBattleStateAggressive();
        s.startMotion(SokkuriMotion::kDead, nullptr);
        EnemyFunc::noteFirstDeath(&s);
    }
    void exec(EnemyBase* e) override {
        Obj& s = sok(e);
        if (s.keyEvent(SokkuriKey::kFirst)) s.createGroundEffect(0.5f, 0.55f);
        if (s.endEvent()) s.kill(nullptr);
    }
};

struct StatePress : EnemyState<StateID> {
    StatePress() : EnemyState(kPress, "press") {}
    void init(EnemyBase* e, void*) override {
        Obj& s = sok(e);
        // Life is set to zero here instead of being tested, so a crushed Sokkuri counts as out of
        // life even if it had some left.
        s.life = 0.0f;
        s.becomeCarcass();
        standStill(s);
        s.setBattleStateAggressive();
        s.startMotion(SokkuriMotion::kPress, nullptr);
        s.createGroundEffect(0.75f, 0.0f);
        EnemyFunc::noteFirstDeath(&s);
    }
    void exec(EnemyBase* e) override {
        Obj& s = sok(e);
        if (s.keyEvent(SokkuriKey::kFirst)) s.createGroundEffect(0.0f, 0.55f);
        if (s.endEvent()) s.kill(nullptr);
    }
};

// What enter switches for hiding, cleanup switches back: hidden, the constraint, and the
// LifeGauge, NoInterrupt and CalcModelMatrix flags. A flag added to one needs its opposite in the
// other, or it leaks into the states that follow.
struct StateStay : State {
    StateStay() : State(kStay, "stay") {}
    void enter(Obj& s, void*) override {
        s.hidden = true;
        s.statusFlags &= ~uint32_t(EnemyBase::LifeGauge);
        s.statusFlags |= EnemyBase::NoInterrupt;
        s.setBattleStateCalm();
        s.constraintOn();
        s.statusFlags &= ~uint32_t(EnemyBase::CalcModelMatrix);
        standStill(s);
        s.startMotion(SokkuriMotion::kStay, nullptr);
        s.finishMotion();
        // The waterBox is tested here and again in cleanup, each time for the water effect as it
        // applies at that moment.
        if (s.waterBox) s.finishWaterEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& s = sok(e);
        // A target in view is the one thing exec reacts to here; it looks at neither life nor
        // shaking hits.
        if (s.isTargetInView()) s.transitTo(kAppear);
    }
    void cleanup(EnemyBase* e) override {
        Obj& s = sok(e);
        s.statusFlags |= EnemyBase::LifeGauge;
        s.statusFlags &= ~uint32_t(EnemyBase::NoInterrupt);
        s.hidden = false;
        s.constraintOff();
        s.statusFlags |= EnemyBase::CalcModelMatrix;
        if (s.waterBox) s.startWaterEffect();
    }
};

// Popping up plays the same kStay animation as hiding, but lets it run to its end event, where
// StateStay calls finishMotion straight after starting it.
struct StateAppear : State {
    StateAppear() : State(kAppear, "appear") {}
    void enter(Obj& s, void*) override {
        standStill(s);
        s.setBattleStateCautious();
        s.startMotion(SokkuriMotion::kStay, nullptr);
        s.createGroundEffect(0.35f, 0.0f);
    }
    void exec(EnemyBase* e) override {
        Obj& s = sok(e);
        if (diedNow(s) || shookNow(s)) return;
        // The land run follows even in water. StateMoveGround then finds the waterBox in its own
        // exec and asks for kMoveWater.
        if (s.endEvent()) s.transitTo(kMoveGround);
    }
};

// Unlike the pause and the runs, this state does not call shookNow: shaking hits cannot break off
// the hiding, only death can.
struct StateDisappear : State {
    StateDisappear() : State(kDisappear, "disappear") {}
    void enter(Obj& s, void*) override {
        standStill(s);
        s.setBattleStateAggressive();
        s.startMotion(SokkuriMotion::kDisappear, nullptr);
        s.createBubbleEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& s = sok(e);
        if (diedNow(s)) return;
        if (s.keyEvent(SokkuriKey::kFirst)) s.createGroundEffect(0.35f, 0.0f);
        if (s.endEvent()) s.transitTo(kStay);
    }
};

struct StateWait : State {
    StateWait() : State(kWait, "wait") {}
    void enter(Obj& s, void*) override {
        s.resetWaitTimer();
        standStill(s);
        s.startMotion(SokkuriMotion::kWait, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& s = sok(e);
        if (diedNow(s) || shookNow(s)) return;
        // Passing pauseMax only names the successor; the change waits for the end event below.
        // Until then the test holds on every frame, so shouldHide and the waterBox are looked at
        // afresh. The comparison is strict: a timer exactly at pauseMax runs one more frame.
        if (s.timer > s.proper().pauseMax.value) s.finishWith(s.shouldHide() ? kDisappear : runState(s));
        s.timer += step();
        if (s.endEvent()) s.transitToNext();
    }
};

struct StateMoveGround : State {
    StateMoveGround() : State(kMoveGround, "moveground", false) {}
    void enter(Obj& s, void*) override {
        s.chooseMoveTarget();
        s.startMotion(SokkuriMotion::kMoveGround, nullptr);
        s.createGroundEffect(0.28f, 0.0f);
    }
    void exec(EnemyBase* e) override {
        Obj& s = sok(e);
        s.updateMoveSpeed();
        if (diedNow(s) || shookNow(s)) return;
        // The timer is not reset within this state, so once it passes legMax the walking call is
        // skipped and endLeg runs on each frame until the end event.
        if (s.timer > s.proper().legMax.value) {
            endLeg(s);
        } else if (s.waterBox) {
            // The land run is halted before the swim is named, so the old target velocity is not
            // kept while the animation plays out.
            standStill(s);
            s.finishWith(kMoveWater);
        } else {
            const EnemyParmsBase::Parms& g = s.general();
            EnemyFunc::walkToPosition(&s, s.moveTarget, s.moveSpeed, g.turnSpeedRate.value, g.turnSpeedMax.value);
        }
        s.timer += step();
        if (s.endEvent()) s.transitToNext();
    }
    // The pause is drawn only on frames that complete a game tick, so its
    // chance per leg is the same at every frame rate.
    static void endLeg(Obj& s) {
        // Hiding is tested first, then the pause, then water; another leg on land is what remains.
        // Off a tick the && stops before pc_rand_fraction, so no random number is used up. With a
        // pauseChance of 0.3, a draw of 0.25 pauses and a draw of 0.3 does not.
        if (s.shouldHide()) {
            s.finishWith(kDisappear);
        } else if (frame_timing::tickDue() && pc_rand_fraction() < s.proper().pauseChance.value) {
            s.finishWith(kWait);
        } else if (s.waterBox) {
            standStill(s);
            s.finishWith(kMoveWater);
        } else {
            s.finishWith(kMoveGround);
        }
    }
};

// The swim differs from the land run in two ways: it may hide on any frame instead of only at the
// end of a leg, and it starts the next leg in place without leaving the state.
struct StateMoveWater : State {
    StateMoveWater() : State(kMoveWater, "movewater", false) {}
    void enter(Obj& s, void*) override {
        s.chooseMoveTarget();
        s.startMotion(SokkuriMotion::kMoveWater, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& s = sok(e);
        s.updateMoveSpeed();
        if (diedNow(s) || shookNow(s)) return;
        if (s.shouldHide()) {
            s.finishWith(kDisappear);
        } else if (!s.waterBox) {
            standStill(s);
            s.finishWith(kMoveGround);
        } else if (s.timer > s.proper().legMax.value) {
            // Only the timer and the target are renewed, so the swimming animation is not
            // interrupted. The step added below counts towards the new leg, which therefore starts
            // at one frame's time, not at zero.
            s.timer = 0.0f;
            s.chooseMoveTarget();
        } else {
            const ProperParms& p = s.proper();
            // Swimming takes its turning values from ProperParms, where the land run uses the
            // general ones.
            EnemyFunc::walkToPosition(&s, s.moveTarget, s.moveSpeed, p.swimTurnRate.value, p.swimTurnLimit.value);
        }
        s.timer += step();
        if (s.endEvent()) s.transitToNext();
    }
};

struct StateFlick : State {
    StateFlick() : State(kFlick, "flick") {}
    void enter(Obj& s, void*) override {
        s.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        standStill(s);
        s.startMotion(SokkuriMotion::kFlick, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& s = sok(e);
        if (diedNow(s)) return;
        // The successor is named from the first frame on and renewed on each one, so it fits the
        // waterBox of the frame in which the end event comes.
        s.finishWith(runState(s));
        if (s.keyEvent(SokkuriKey::kFirst)) {
            // StoneDeferred is held from the first key to the third, which spans the shake-off
            // itself at the second.
            s.statusFlags |= EnemyBase::StoneDeferred;
            s.createGroundEffect(0.6f, 0.55f);
        }
        if (s.keyEvent(SokkuriKey::kSecond)) shakeOff(s);
        if (s.keyEvent(SokkuriKey::kThird)) s.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        s.timer += step();
        if (s.endEvent()) s.transitToNext();
    }
    // Death can end the state between the first and third keys, and then only this line takes
    // StoneDeferred off again.
    void cleanup(EnemyBase* e) override { e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred); }
    static void shakeOff(Obj& s) {
        // Captains and Zibbis nearby are thrown by shakeRange, those clinging to the body by
        // shakeRate. All three calls share the same force and damage.
        const EnemyParmsBase::Parms& g = s.general();
        EnemyFunc::flickNearbyNavi(&s, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, kShakeAngle);
        EnemyFunc::flickNearbyZibbi(&s, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, kShakeAngle);
        EnemyFunc::flickStickZibbi(&s, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, kShakeAngle);
        // The hits counted so far have now been answered, so the count starts over.
        s.shakeHitCount = 0.0f;
    }
};

} // namespace

// The array is indexed by StateID, and init registers every element of it, so a new id needs its
// state created here as well.
FSM::FSM() {
    machineName = "Sokkuri::FSM";
    owned[kDead] = new StateDead;
    owned[kPress] = new StatePress;
    owned[kStay] = new StateStay;
    owned[kAppear] = new StateAppear;
    owned[kDisappear] = new StateDisappear;
    owned[kWait] = new StateWait;
    owned[kMoveGround] = new StateMoveGround;
    owned[kMoveWater] = new StateMoveWater;
    owned[kFlick] = new StateFlick;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // The machine is given its size before any state is registered.
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Sokkuri
