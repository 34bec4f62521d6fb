// The Fuefuki's states: hidden, surfacing and the escape jump; waiting,
// turning and walking from point to point; the whistle; on its back; dead.
#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Fauna/Fuefuki.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Fuefuki {

namespace {

namespace FuefukiMotion {
// Motion numbers for startMotion, not state ids. Several names match a StateID, so they need the
// namespace in front; StateLand, for one, plays kStay or kLandOther.
constexpr int kDead = 0;
constexpr int kStay = 1;
constexpr int kLandOther = 2;
constexpr int kWalk = 3;
constexpr int kTurn = 4;
constexpr int kWait = 5;
constexpr int kWhistle = 6;
constexpr int kStruggle = 7;
constexpr int kJump = 8;
} // namespace FuefukiMotion

namespace FuefukiKey {
// The same two keys serve landing and jumping. In landing they mark coming out and then standing;
// in the jump, the point past interruption and then take-off.
constexpr int kFirst = 2;
constexpr int kSecond = 3;
} // namespace FuefukiKey

constexpr float kJumpSpeed = 1500.0f;
constexpr float kFacedEnough = 0.5235988f; // 30 degrees
constexpr float kLongestWalk = 5.0f;
constexpr float kWhistleLength = 3.0f;
constexpr float kStruggleAlone = 3.0f;
// Shaking off straight down, whoever it is.
constexpr float kShakeAngle = -1000.0f;

// An unchecked cast: these states may only be registered with a machine that drives an Obj.
Obj& fue(EnemyBase* e) { return *static_cast<Obj*>(e); }

void standStill(Obj& f) { f.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f); }

float step() { return Creature::frameTime(); }

// Sets both values together, so that the drawn rotation agrees with the direction used for moving.
void faceRandomly(Obj& f) {
    f.faceDir = pc_rand_fraction() * kTwoPi;
    f.rotation.y = f.faceDir;
}

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
};

struct StateDead : State {
    StateDead() : State(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& f = fue(e);
        f.becomeCarcass();
        // Culling is off so that the death motion reaches its end event out of view too; exec
        // waits for that event before the kill.
        f.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        standStill(f);
        f.startMotion(FuefukiMotion::kDead, nullptr);
        EnemyFunc::noteFirstDeath(&f);
    }
    void exec(EnemyBase* e) override {
        if (fue(e).endEvent()) e->kill(nullptr);
    }
};

struct StateStay : State {
    StateStay() : State(kStay, "stay") {}
    void init(EnemyBase* e, void*) override {
        Obj& f = fue(e);
        f.flippable = false;
        f.resetAppearTimer();
        f.stateTimer = 0.0f;
        standStill(f);
        f.statusFlags &= ~uint32_t(EnemyBase::ViewCulling | EnemyBase::LifeGauge | EnemyBase::StoneDeferred);
        // Both flags outlast this state: it has no cleanup, and StateLand::init clears them.
        f.statusFlags |= EnemyBase::Underground | EnemyBase::NoInterrupt;
        f.startMotion(FuefukiMotion::kStay, nullptr);
        // The motion is finished at once because exec waits for hiddenTime alone and looks at no
        // end event.
        f.finishMotion();
    }
    void exec(EnemyBase* e) override {
        Obj& f = fue(e);
        f.stateTimer += step();
        if (f.stateTimer > f.proper().hiddenTime.value) f.transitTo(kLand);
    }
};

struct StateLand : State {
    StateLand() : State(kLand, "land") {}
    void init(EnemyBase* e, void*) override {
        Obj& f = fue(e);
        f.flippable = false;
        // The fallback when neither the escape nor the whistle asks for something else before the
        // landing ends.
        f.nextState = kWait;
        f.stateTimer = 0.0f;
        f.resetAppearTimer();
        // One step more than in onInit puts the timer past the strict test at once: with the
        // defaults 5 - 0 + step > 5, so without a formation it whistles right after landing. The
        // timer does not run on in this state; with firstWhistle at 2 the rest is counted in the
        // states that follow.
        f.whistleTimer = f.proper().whistleAlone.value - f.proper().firstWhistle.value + step();
        f.chooseLandingTarget();
        // target serves as the landing spot here; cleanup replaces it with the first point to walk
        // to.
        f.setPosition(f.target, false);
        standStill(f);
        f.statusFlags &= ~uint32_t(EnemyBase::NoInterrupt | EnemyBase::ViewCulling | EnemyBase::Underground);
        f.statusFlags |= EnemyBase::StoneDeferred;
        faceRandomly(f);
        // With a share of 0.5 about half of the landings use the first motion; 1 would rule out
        // the other.
        const bool normal = pc_rand_fraction() < f.proper().normalAppearShare.value;
        f.startMotion(normal ? FuefukiMotion::kStay : FuefukiMotion::kLandOther, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& f = fue(e);
        // Escape goes before the whistle. As shouldEscape stays true once it has fired, the
        // whistle cannot take the choice back in a later frame.
        if (f.shouldEscape()) {
            f.finishWith(kJump);
        } else if (f.isWhistleTime()) {
            f.finishWith(kWhistle);
        }
        if (f.keyEvent(FuefukiKey::kFirst)) {
            f.statusFlags |= EnemyBase::LifeGauge;
            f.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
            f.createBounceEffect(f.position, 0.85f);
            if (f.waterBox) f.updateEffects();
        }
        if (f.keyEvent(FuefukiKey::kSecond)) {
            f.statusFlags |= EnemyBase::ViewCulling;
            // From this key on a press can turn it over.
            f.flippable = true;
        }
        if (f.endEvent()) f.transitToNext();
    }
    void cleanup(EnemyBase* e) override {
        Obj& f = fue(e);
        // Repeats what the first key does, in case the state is left before that key has come.
        f.statusFlags |= EnemyBase::LifeGauge;
        f.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred | EnemyBase::NoInterrupt);
        // Turning and walking both read target, so a point must be ready before either begins.
        f.chooseWanderTarget();
    }
};

// flippable doubles as the mark for still being on the ground: true up to take-off, false after
// it. Before take-off it stands and can still die; after it, each frame renews the leap and shakes
// off whoever is stuck.
struct StateJump : State {
    StateJump() : State(kJump, "jump") {}
    void init(EnemyBase* e, void*) override {
        Obj& f = fue(e);
        f.statusFlags &= ~uint32_t(EnemyBase::NoInterrupt);
        f.flippable = true;
        f.nextState = noStateId<StateID>();
        f.stateTimer = 0.0f;
        standStill(f);
        f.startMotion(FuefukiMotion::kJump, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& f = fue(e);
        if (f.flippable) {
            standStill(f);
            if (f.life <= 0.0f) {
                f.transitTo(kDead);
                return;
            }
        } else {
            leap(f);
            shakeStuck(f);
        }
        // With the default of 0 the first frame does not pass, as the timer is still 0, and the
        // second does.
        if (f.stateTimer > f.proper().escapeJumpTime.value) f.stopMotion();
        f.stateTimer += step();
        if (f.keyEvent(FuefukiKey::kFirst)) f.statusFlags |= EnemyBase::NoInterrupt;
        if (f.keyEvent(FuefukiKey::kSecond)) takeOff(f);
        // Goes to kStay directly, as nextState is not used in this state.
        if (f.endEvent()) f.transitTo(kStay);
    }
    void cleanup(EnemyBase* e) override { e->statusFlags &= ~uint32_t(EnemyBase::NoInterrupt); }

    // Sets only the horizontal part. Facing 0 gives x = 0 and z = 1500.
    static void leap(Obj& f) {
        f.targetVelocity.x = tableSin(f.faceDir) * kJumpSpeed;
        f.targetVelocity.z = tableCos(f.faceDir) * kJumpSpeed;
    }
    static void shakeStuck(Obj& f) {
        const EnemyParmsBase::Parms& g = f.general();
        EnemyFunc::flickStickZibbi(&f, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, kShakeAngle);
    }
    static void takeOff(Obj& f) {
        const EnemyParmsBase::Parms& g = f.general();
        f.flippable = false;
        f.statusFlags &= ~uint32_t(EnemyBase::ViewCulling | EnemyBase::LifeGauge);
        f.statusFlags |= EnemyBase::Underground;
        leap(f);
        // Copied so that the leap has its full speed from this frame on instead of building up to
        // it.
        f.velocity = f.targetVelocity;
        EnemyFunc::flickNearbyNavi(&f, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, kShakeAngle);
        EnemyFunc::flickNearbyZibbi(&f, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, kShakeAngle);
        // Those stuck to the body are shaken by their own call, apart from the two for whoever is
        // nearby.
        shakeStuck(f);
        f.shakeHitCount = 0.0f;
        f.createBounceEffect(f.position, 0.7f);
        if (f.waterBox) f.startWaterEffect();
    }
};

// Waiting, turning, walking and whistling: the later of the frame's true
// tests wins; the state timer (and but for the whistle the whistle timer)
// runs on.
struct AboveState : State {
    AboveState(StateID id, const char* stateName, int motion_) : State(id, stateName), motion(motion_) {}
    void init(EnemyBase* e, void*) override {
        Obj& f = fue(e);
        f.nextState = noStateId<StateID>();
        f.stateTimer = 0.0f;
        f.setBattleStateCautious();
        standStill(f);
        f.startMotion(motion, nullptr);
    }
    // Each finishWith overwrites the one before, so the order is the ranking. If a whistle is due,
    // an intruder is near and life is 0 in one frame, nextState goes from kWhistle to kJump to
    // kDead. A choice from an earlier frame stands until another test replaces it.
    void exec(EnemyBase* e) override {
        Obj& f = fue(e);
        decide(f);
        if (f.shouldEscape()) f.finishWith(kJump);
        if (f.life <= 0.0f) f.finishWith(kDead);
        f.stateTimer += step();
        if (countsWhistleTimer()) f.whistleTimer += step();
        if (f.endEvent()) f.transitToNext();
    }
    void cleanup(EnemyBase* e) override { e->setBattleStateAggressive(); }
    virtual void decide(Obj& f) = 0;
    virtual bool countsWhistleTimer() const { return true; }
    // With a formation it turns to the next point without a pause; alone it waits first.
    static StateID turnOrWait(Obj& f) { return f.hasFormation() ? kTurn : kWait; }
    int motion;
};

struct StateWait : AboveState {
    StateWait() : AboveState(kWait, "wait", FuefukiMotion::kWait) {}
    void decide(Obj& f) override {
        // The timer is 0 in the first frame, so the request comes in the second; the wait then
        // lasts until the motion has run out.
        if (f.stateTimer > 0.0f) f.finishWith(kTurn);
        if (f.isWhistleTime()) f.finishWith(kWhistle);
    }
};

struct StateTurn : AboveState {
    StateTurn() : AboveState(kTurn, "turn", FuefukiMotion::kTurn) {}
    void decide(Obj& f) override {
        const EnemyParmsBase::Parms& g = f.general();
        const float d =
            EnemyFunc::turnToward(&f, f.target, g.turnSpeedRate.value, g.turnSpeedMax.value, EnemyFunc::frameRatio());
        // 30 degrees either way is close enough, because walkToPosition goes on turning during the
        // walk.
        if (std::fabs(d) <= kFacedEnough) f.finishWith(kWalk);
        if (f.isWhistleTime()) f.finishWith(kWhistle);
    }
};

struct StateWalk : AboveState {
    StateWalk() : AboveState(kWalk, "walk", FuefukiMotion::kWalk) {}
    void decide(Obj& f) override {
        const EnemyParmsBase::Parms& g = f.general();
        // Once the motion is ending it must stand, or it would slide along without walking.
        if (f.isStopMotion()) {
            standStill(f);
        } else {
            EnemyFunc::walkToPosition(&f, f.target, g.moveSpeed.value, g.turnSpeedRate.value, g.turnSpeedMax.value);
            if (f.isTargetReached()) f.finishWith(turnOrWait(f));
        }
        // Gives up after 5 seconds, so a point it cannot reach does not hold it in this state.
        if (f.stateTimer > kLongestWalk) f.finishWith(turnOrWait(f));
        if (f.isWhistleTime()) f.finishWith(kWhistle);
    }
    void cleanup(EnemyBase* e) override {
        AboveState::cleanup(e);
        // Done on each exit, so a walk broken off by a whistle also goes on to a new point.
        fue(e).chooseWanderTarget();
    }
};

struct StateWhistle : AboveState {
    StateWhistle() : AboveState(kWhistle, "whisle", FuefukiMotion::kWhistle) {}
    void init(EnemyBase* e, void* arg) override {
        // The shared set-up goes first: it zeroes stateTimer, from which the whistle's length is
        // measured.
        AboveState::init(e, arg);
        fue(e).startWhistleEffect();
    }
    void decide(Obj& f) override {
        // Called until the state is left, so Zibbi are still called while the motion runs out
        // after the 3 seconds.
        f.emitWhistle();
        if (f.stateTimer > kWhistleLength) f.finishWith(turnOrWait(f));
    }
    bool countsWhistleTimer() const override { return false; }
    void cleanup(EnemyBase* e) override {
        Obj& f = fue(e);
        AboveState::cleanup(e);
        f.stopWhistleEffect();
        // Played in cleanup, so it sounds however the whistle ends, a press included.
        if (f.soundObj) f.soundObj->startSound(Obj::kWhistleEndSound);
    }
};

struct StateStruggle : State {
    StateStruggle() : State(kStruggle, "struggle") {}
    void init(EnemyBase* e, void*) override {
        Obj& f = fue(e);
        // Keeps a second press from starting the struggle over; cleanup allows presses again.
        f.flippable = false;
        f.nextState = noStateId<StateID>();
        f.stateTimer = 0.0f;
        f.setBattleStateCautious();
        standStill(f);
        f.startMotion(FuefukiMotion::kStruggle, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& f = fue(e);
        // Matters only when struggleTime is above 3. At 8, with nobody stuck it rights itself
        // after 3 seconds, with Zibbi on it after 8.
        const bool alone = f.stuckZibbiCount == 0 && f.stateTimer > kStruggleAlone;
        if (f.life <= 0.0f || alone || f.stateTimer > f.proper().struggleTime.value) f.stopMotion();
        f.stateTimer += step();
        f.whistleTimer += step();
        // Life is read again at the end event, so damage taken while the motion runs out still
        // leads to kDead.
        if (f.endEvent()) f.transitTo(f.life <= 0.0f ? kDead : kJump);
    }
    void cleanup(EnemyBase* e) override {
        Obj& f = fue(e);
        f.setBattleStateAggressive();
        f.flippable = true;
    }
};

} // namespace

// Each object sits at the index of its own id. The machine owns them all, and its destructor
// deletes them.
FSM::FSM() {
    machineName = "Fuefuki::FSM";
    owned[kDead] = new StateDead;
    owned[kStay] = new StateStay;
    owned[kLand] = new StateLand;
    owned[kJump] = new StateJump;
    owned[kWait] = new StateWait;
    owned[kTurn] = new StateTurn;
    owned[kWalk] = new StateWalk;
    owned[kWhistle] = new StateWhistle;
    owned[kStruggle] = new StateStruggle;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // The table must be made before the states are entered into it.
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Fuefuki
