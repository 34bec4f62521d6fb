// The Sarai's eleven states: waiting and wandering in the air, the swoop
// and the miss after it, carrying and the slam, the shake-off, and the fall,
// struggle and take-off that clingers bring about; the Demon runs the same.
#include <algorithm>
#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/RumbleMgr.h"
#include "Game/Fauna/Sarai.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Sarai {

namespace {

namespace SaraiMotion {
constexpr int kWaitA = 0;
// Shares its number with kMove, so one of the two waits plays the move motion.
constexpr int kWaitB = 1;
constexpr int kMove = 1;
constexpr int kAttack = 2;
constexpr int kCatchFly = 3;
constexpr int kFallMeck = 4;
constexpr int kFlick = 5;
constexpr int kFall = 6;
constexpr int kDamage = 7;
constexpr int kTakeOff = 8;
constexpr int kFail = 9;
constexpr int kDead = 10;
} // namespace SaraiMotion

namespace Key {
constexpr int kSecond = 2;
constexpr int kThird = 3;
constexpr int kFourth = 4;
} // namespace Key

// The game section's frame, at which the swoop's pull is tuned.
constexpr float kNominalFrame = 1.0f / 30.0f;
// In radians, about 15.8 degrees a base frame.
constexpr float kFallSpinPerFrame = 0.275f;
constexpr float kLandedHeight = 10.0f;
constexpr float kFallLongest = 1.0f;
constexpr float kFlightLongest = 10.0f;
// Within 25 of the destination it has arrived.
constexpr float kArrived2 = 625.0f;
// The swoop aims this far above the target, and its lunge ends this short.
constexpr float kSwoopAimAbove = 17.5f;
constexpr float kLungeShort = 25.0f;
constexpr float kLungeShare = 0.06666667f;
// Not a time: the swoop stores this in stateTimer to mark that the floor was reached. Attack does
// not advance stateTimer, so it stays 0 until then.
constexpr float kSwoopHold = 30.0f;
constexpr float kSwoopRiseMax = 1000.0f;
constexpr float kSwoopDropMax = -2500.0f;
constexpr int kLandingRumble = 11;
constexpr float kFlickAway = -1000.0f;

Obj& sarai(EnemyBase* e) { return *static_cast<Obj*>(e); }
float step() { return Creature::frameTime(); }

// Writes the field itself, since clearTargetVelocity would also let go of what the mouths hold,
// and the slam stops while still holding.
void stopStill(Obj& o) { o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f); }
// Underground is the airborne mark here: the flying states set it, and fall, damage and dead clear
// it.
void setFlying(Obj& o) { o.statusFlags |= EnemyBase::Underground; }

float distance2To(const Obj& o, const Vector3f& p) {
    const float dx = p.x - o.position.x;
    const float dz = p.z - o.position.z;
    return dx * dx + dz * dz;
}

StateID afterFlight(Obj& o) { return o.isHolding() ? kCatchFly : kMove; }

// Target velocity damped by fp32 a base frame.
void dampAfterSwoop(Obj& o) {
    // The power makes the loss independent of frame length: two half frames give sqrt(0.95) twice,
    // which is 0.95 again.
    o.targetVelocity = o.targetVelocity * std::pow(o.proper().swoopDamping.value, EnemyFunc::frameRatio());
}

// Leaving a state makes the flyer aggressive again unless the state overrides cleanup. Dead, wait
// and move do so with an empty body, as their init does not set the cautious mood.
struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
    void cleanup(EnemyBase* e) override { e->setBattleStateAggressive(); }
};

// Entered from fall or damage when life is gone; the states in the air go through the fall first.
// The kill waits for the motion's end.
struct StateDead : State {
    StateDead() : State(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = sarai(e);
        o.becomeCarcass();
        o.statusFlags &= ~uint32_t(EnemyBase::Underground | EnemyBase::ViewCulling);
        stopStill(o);
        o.releaseHeld();
        o.startMotion(SaraiMotion::kDead, nullptr);
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        if (sarai(e).endEvent()) e->kill(nullptr);
    }
    void cleanup(EnemyBase*) override {}
};

// Down on the ground (fall and damage begin alike).
void startDown(Obj& o, int motion) {
    o.statusFlags &= ~uint32_t(EnemyBase::Underground);
    o.stateTimer = 0.0f;
    stopStill(o);
    o.releaseHeld();
    o.startMotion(motion, nullptr);
    o.setBattleStateCautious();
}

struct StateFall : State {
    StateFall() : State(kFall, "fall") {}
    void init(EnemyBase* e, void*) override { startDown(sarai(e), SaraiMotion::kFall); }
    void exec(EnemyBase* e) override {
        Obj& o = sarai(e);
        // stopMotion does not change the state; it lets the motion run out, and endEvent below
        // makes the change. The one-second limit ends a fall that does not get within 10 of the
        // ground.
        if (o.position.y - o.groundHeight() < kLandedHeight || o.stateTimer > kFallLongest) o.stopMotion();
        if (!o.isStopMotion()) {
            // The spin is tuned for the base frame: a shorter frame turns less.
            o.faceDir = normalizeAngle(o.faceDir - kFallSpinPerFrame * EnemyFunc::frameRatio());
            o.rotation.y = o.faceDir;
        }
        o.stateTimer += step();
        if (o.keyEvent(Key::kSecond)) {
            o.createBounceEffect();
            RumbleMgr::startRumbleAt(kLandingRumble, o.position, RumbleMgr::kBothPlayers);
        }
        if (o.endEvent()) o.transitTo(o.life > 0.0f ? kDamage : kDead);
    }
};

struct StateDamage : State {
    StateDamage() : State(kDamage, "damage") {}
    void init(EnemyBase* e, void*) override { startDown(sarai(e), SaraiMotion::kDamage); }
    void exec(EnemyBase* e) override {
        Obj& o = sarai(e);
        // Whichever comes first ends the struggle: death, struggleTime, or the last clinger
        // leaving.
        if (o.life <= 0.0f || o.stateTimer > o.proper().struggleTime.value || o.getStuckCount() == 0) o.stopMotion();
        o.stateTimer += step();
        if (o.endEvent()) o.transitTo(o.life > 0.0f ? kTakeOff : kDead);
    }
};

struct StateTakeOff : State {
    StateTakeOff() : State(kTakeOff, "takeoff") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = sarai(e);
        setFlying(o);
        o.startMotion(SaraiMotion::kTakeOff, nullptr);
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = sarai(e);
        const float height = o.updateFlightHeight();
        if (o.life <= 0.0f || height > o.proper().reactHeight.value) o.stopMotion();
        if (!o.endEvent()) return;
        // Asked without the height and time test of checkShakeOff, since the motion's end already
        // sets the moment. Zero life returns kFall here, so no separate death branch is needed.
        const StateID reaction = o.getShakeOffReaction();
        o.transitTo(reaction != noStateId<StateID>() ? reaction : afterFlight(o));
    }
};

struct StateFlick : State {
    StateFlick() : State(kFlick, "flick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = sarai(e);
        // StoneDeferred is held for the whole flick, and cleanup drops it however the state ends.
        o.statusFlags |= EnemyBase::Underground | EnemyBase::StoneDeferred;
        o.startMotion(SaraiMotion::kFlick, nullptr);
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = sarai(e);
        o.updateFlightHeight();
        if (o.keyEvent(Key::kSecond)) {
            const EnemyParmsBase::Parms& g = o.general();
            EnemyFunc::flickStickZibbi(&o, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, kFlickAway);
            o.shakeHitCount = 0.0f;
        }
        // Death leads to the fall, so the body comes down before the dead state starts.
        if (o.endEvent()) o.transitTo(o.life <= 0.0f ? kFall : afterFlight(o));
    }
    void cleanup(EnemyBase* e) override {
        e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        e->setBattleStateAggressive();
    }
};

// Wait and move keep the first target their search gives until they end.
void keepFound(Obj& o) {
    // A null result leaves targetCreature alone, so a target that slips out of sight is still
    // attacked; a later hit replaces it.
    if (Creature* found = o.searchTarget()) o.targetCreature = found;
}

struct StateWait : State {
    StateWait() : State(kWait, "wait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = sarai(e);
        setFlying(o);
        o.stateTimer = 0.0f;
        stopStill(o);
        o.targetCreature = nullptr;
        o.startMotion(pc_rand_fraction() < 0.5f ? SaraiMotion::kWaitA : SaraiMotion::kWaitB, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = sarai(e);
        const float height = o.updateFlightHeight();
        keepFound(o);
        if (o.targetCreature || o.stateTimer > o.proper().waitTime.value) o.stopMotion();
        if (o.checkShakeOff(height)) return;
        o.stateTimer += step();
        if (o.endEvent()) o.transitTo(o.targetCreature ? kAttack : kMove);
    }
    void cleanup(EnemyBase*) override {}
};

struct StateMove : State {
    StateMove() : State(kMove, "move") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = sarai(e);
        o.stateTimer = 0.0f;
        o.setRandomTarget();
        setFlying(o);
        o.targetCreature = nullptr;
        o.startMotion(SaraiMotion::kMove, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = sarai(e);
        const float height = o.updateFlightHeight();
        keepFound(o);
        // Arrival compares squared distances: 15 by 20 away gives exactly 625 and still flies on,
        // while anything nearer stops. Ten seconds ends a flight that does not get there.
        if (o.targetCreature || o.stateTimer > kFlightLongest || distance2To(o, o.destination) < kArrived2) {
            stopStill(o);
            o.stopMotion();
        } else {
            const EnemyParmsBase::Parms& g = o.general();
            EnemyFunc::walkToPosition(&o, o.destination, o.proper().wanderSpeed.value, g.turnSpeedRate.value,
                                      g.turnSpeedMax.value);
        }
        if (o.checkShakeOff(height)) return;
        o.stateTimer += step();
        if (o.endEvent()) o.transitTo(o.targetCreature ? kAttack : kWait);
    }
    void cleanup(EnemyBase*) override {}
};

// The swoop: down on the target, the lunge at key event 2, a catch on the
// way; the miss goes through fail.
struct StateAttack : State {
    StateAttack() : State(kAttack, "attack") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = sarai(e);
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        o.statusFlags |= EnemyBase::Underground | EnemyBase::StoneDeferred;
        o.stateTimer = 0.0f;
        stopStill(o);
        o.startMotion(SaraiMotion::kAttack, nullptr);
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = sarai(e);
        // swoop and lunge read targetCreature without a test of their own, so this guard must stay
        // ahead of them.
        if (!o.targetCreature) {
            o.transitTo(kMove);
            return;
        }
        // The swoop comes before the key events because the lunge overwrites the velocity it set.
        swoop(o, o.getMotionFrame());
        if (o.keyEvent(Key::kSecond)) lunge(o);
        if (o.keyEvent(Key::kThird)) o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        // With something in a mouth the motion plays to its end and leads to kCatchFly; with empty
        // mouths the flyer goes to the miss here.
        if (o.keyEvent(Key::kFourth) && !o.isHolding()) {
            o.transitTo(kFail);
            return;
        }
        if (o.endEvent()) o.transitTo(afterFlight(o));
    }
    void cleanup(EnemyBase* e) override {
        e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        e->statusFlags |= EnemyBase::ViewCulling;
        e->targetCreature = nullptr;
        e->setBattleStateAggressive();
    }

    // Works by motion frame. Up to 10 it hovers and turns; from there to 30 it dives, trying the
    // catch past frame 16; after 30 it climbs back while the lunge's speed decays.
    static void swoop(Obj& o, float frame) {
        if (frame <= 10.0f) {
            o.updateFlightHeight();
            o.turnToTarget();
            return;
        }
        if (frame <= 30.0f) {
            // Touching the floor ends the dive and the catching for this attack: the mark keeps
            // the return below taken even if the flyer leaves the floor again.
            if (o.onFloor()) {
                o.stateTimer = kSwoopHold;
                return;
            }
            if (o.stateTimer >= kSwoopHold) return;
            const float aim = o.targetCreature->getPosition().y + kSwoopAimAbove;
            // Dividing by the base frame makes swoopDescent the share of the gap closed in such a
            // frame. From height 100 over a target at 0 the aim is 17.5 and the pull 0.3 * (17.5 -
            // 100) * 30 = -742.5, inside the clamp.
            const float pull = o.proper().swoopDescent.value * (aim - o.position.y) / kNominalFrame;
            o.velocity.y = std::clamp(pull, kSwoopDropMax, kSwoopRiseMax);
            if (frame > 16.0f) o.catchTarget();
            o.turnToTarget();
            return;
        }
        o.updateFlightHeight();
        dampAfterSwoop(o);
    }

    // Ends 25 short of the target within a quarter second at the base rate.
    static void lunge(Obj& o) {
        const Vector3f d = o.targetCreature->getPosition() - o.position;
        const float length = d.length();
        // A target at the very same spot has length 0; the test avoids the division and leaves a
        // direction of 0.
        const float ux = length != 0.0f ? d.x / length : d.x;
        const float uz = length != 0.0f ? d.z / length : d.z;
        // The scale is 0.0667 * 30 = 2, so a target 125 away along x gives (125 - 25) * 2 = 200.
        // Nearer than 25 the sign turns and the flyer backs off.
        const float scale = kLungeShare / kNominalFrame;
        // Sets y to 0 as well, replacing the dive speed the swoop gave in this frame.
        // targetVelocity gets the same value because that is what dampAfterSwoop wears down.
        o.velocity = o.targetVelocity =
            Vector3f((d.x - kLungeShort * ux) * scale, 0.0f, (d.z - kLungeShort * uz) * scale);
    }
};

struct StateFail : State {
    StateFail() : State(kFail, "fail") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = sarai(e);
        // Attack's cleanup sets ViewCulling again, so the miss clears it for its own length.
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        setFlying(o);
        o.startMotion(SaraiMotion::kFail, nullptr);
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = sarai(e);
        o.updateFlightHeight();
        dampAfterSwoop(o);
        if (o.endEvent()) o.transitTo(afterFlight(o));
    }
    void cleanup(EnemyBase* e) override {
        e->statusFlags |= EnemyBase::ViewCulling;
        e->setBattleStateAggressive();
    }
};

struct StateCatchFly : State {
    StateCatchFly() : State(kCatchFly, "catchfly") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = sarai(e);
        o.stateTimer = 0.0f;
        o.setRandomTarget();
        setFlying(o);
        o.targetCreature = nullptr;
        o.startMotion(SaraiMotion::kCatchFly, nullptr);
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = sarai(e);
        const float height = o.updateFlightHeight();
        if (o.stateTimer > kFlightLongest || distance2To(o, o.destination) < kArrived2) {
            stopStill(o);
            o.stopMotion();
        } else {
            const EnemyParmsBase::Parms& g = o.general();
            EnemyFunc::walkToPosition(&o, o.destination, o.proper().carrySpeed.value, g.turnSpeedRate.value,
                                      g.turnSpeedMax.value);
        }
        // Prey can be lost on the way, and then there is nothing to slam. This comes before the
        // shake-off test, so an empty flyer goes back to wandering first.
        if (!o.isHolding()) {
            o.transitTo(kMove);
            return;
        }
        if (o.checkShakeOff(height)) return;
        o.stateTimer += step();
        if (o.endEvent()) o.transitTo(kFallMeck);
    }
};

struct StateFallMeck : State {
    StateFallMeck() : State(kFallMeck, "fallmeck") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = sarai(e);
        o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        setFlying(o);
        o.targetCreature = nullptr;
        stopStill(o);
        o.startMotion(SaraiMotion::kFallMeck, nullptr);
        o.setBattleStateCautious();
    }
    void exec(EnemyBase* e) override {
        Obj& o = sarai(e);
        o.updateFlightHeight();
        // StoneDeferred holds from here to key event 4, with the slam in between at event 3.
        if (o.keyEvent(Key::kSecond)) o.statusFlags |= EnemyBase::StoneDeferred;
        if (o.keyEvent(Key::kThird)) o.fallMeckSmash();
        if (o.keyEvent(Key::kFourth)) o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        if (o.endEvent()) o.transitTo(kMove);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = sarai(e);
        o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        // Starts the Demon's hold-off, so it does not hunt a captain again right after a slam.
        o.setSearchWait(0.0f);
        o.setBattleStateAggressive();
    }
};

} // namespace

// The array is indexed by StateID and owns the states. A new StateID needs an entry, as init and
// the destructor walk the whole array.
FSM::FSM() {
    machineName = "Sarai::FSM";
    owned[kDead] = new StateDead;
    owned[kFall] = new StateFall;
    owned[kDamage] = new StateDamage;
    owned[kTakeOff] = new StateTakeOff;
    owned[kFlick] = new StateFlick;
    owned[kWait] = new StateWait;
    owned[kMove] = new StateMove;
    owned[kAttack] = new StateAttack;
    owned[kFail] = new StateFail;
    owned[kCatchFly] = new StateCatchFly;
    owned[kFallMeck] = new StateFallMeck;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

// Called from Obj::setFSM. The table is sized before the states register, and the states stay
// owned by the array.
void FSM::init(EnemyBase*) {
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Sarai
