// The BombSarai's thirteen states: hovering and wandering empty, fetching a
// bomb, carrying it and letting it go, shaking clingers off or sinking
// under them, struggling and taking off again, and the death that bursts
// its balloons.
#include <cmath>

#include "Game/Fauna/Bomb.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/RumbleMgr.h"
#include "Game/Fauna/Sarai.h"
#include "sysMath.h"

namespace Game::BombSarai {

namespace {

namespace BombSaraiMotion {
constexpr int kDead = 0;
constexpr int kFall = 1;
constexpr int kFlick = 2;
constexpr int kBombFlick = 3;
constexpr int kDamage = 4;
constexpr int kRelease = 5;
constexpr int kMove = 6;
constexpr int kBombMove = 7;
constexpr int kSupply = 8;
constexpr int kTakeOff1 = 9;
constexpr int kTakeOff2 = 10;
constexpr int kWait = 12;
constexpr int kBombWait = 13;
} // namespace BombSaraiMotion

namespace Key {
constexpr int kSecond = 2;
constexpr int kThird = 3;
// Each balloon has its own key, counted up from this one: balloons 0 to 4 burst on keys 2 to 6,
// which leaves 7 for the landing. In the fall motion they use 3 to 7, after the bomb's key 2 and
// before the landing on 8.
constexpr int kBurstFirst = 2;
constexpr int kDeadLanding = 7;
constexpr int kFallBurstFirst = 3;
constexpr int kFallLanding = 8;
} // namespace Key

constexpr uint32_t kDeathSound = 0x58ea;
constexpr int kStruggleRumble = 8;
constexpr int kLandingRumble = 11;
constexpr float kLandingBounce = 0.9f;
constexpr float kStruggleBounce = 0.8f;
constexpr float kWaitLongest = 3.0f;
constexpr float kMoveLongest = 5.0f;
// Past this long in a flying state the clingers are weighed at any height.
constexpr float kReactAfter = 5.0f;
constexpr float kFallLowest = 35.0f;
constexpr float kFallLongest = 1.0f;
constexpr float kArrived = 25.0f;
constexpr float kTakeOff1Frame = 45.0f;
constexpr float kTakeOff2Frame = 21.0f;

Obj& flyer(EnemyBase* e) { return *static_cast<Obj*>(e); }
float step() { return Creature::frameTime(); }

// The vertical part is kept, so stopping sideways does not disturb the climb or sink.
void stopStill(Obj& o) { o.targetVelocity = Vector3f(0.0f, o.targetVelocity.y, 0.0f); }

float horizontalDistance(const Vector3f& a, const Vector3f& b) { return distance2D(a.x, a.z, b.x, b.z); }

void flyTo(Obj& o, const Vector3f& to) {
    const EnemyParmsBase::Parms& g = o.general();
    EnemyFunc::walkToPosition(&o, to, g.moveSpeed.value, g.turnSpeedRate.value, g.turnSpeedMax.value);
}

// The reaction choice; true when it moved the flyer.
bool react(Obj& o) {
    // getReaction rolls a random chance, so asking twice could give two different answers. Callers
    // ask once and act on the result.
    const StateID next = o.getReaction();
    if (next == noStateId<StateID>()) return false;
    o.transitTo(next);
    return true;
}

// The flying states weigh their clingers past fp03 or after 5 s.
bool reactWhileFlying(Obj& o, float height) {
    // With the default height of 50, a flyer at 30 ignores its clingers for the first 5 s, while
    // one at 60 weighs them at once. Loss of all life is noticed through the same gate.
    if (!(height > o.proper().reactHeight.value || o.stateTimer > kReactAfter)) return false;
    return react(o);
}

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName, int motion_) : EnemyState(id, stateName), motion(motion_) {}
    // States that turn cautious on entry rely on this to turn aggressive again. Those that never
    // turn cautious override it with an empty body.
    void cleanup(EnemyBase* e) override { e->setBattleStateAggressive(); }
    // What the entries share: the next state, the timer and the stop, as
    // each state's table row says.
    void enter(Obj& o, bool resetsNext, bool resetsTimer, bool stops) const {
        // nextState is wiped in states that leave through transitToNext, so a choice left over
        // from an earlier state cannot be followed.
        if (resetsNext) o.nextState = noStateId<StateID>();
        if (resetsTimer) o.stateTimer = 0.0f;
        if (stops) stopStill(o);
        o.startMotion(motion, nullptr);
    }
    int motion;
};

struct StateDead : State {
    StateDead() : State(kDead, "dead", BombSaraiMotion::kDead) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = flyer(e);
        o.becomeCarcass();
        // Clearing Underground ends the flight sound and moves the shadow to its ground position.
        o.statusFlags &= ~uint32_t(EnemyBase::Underground | EnemyBase::ViewCulling);
        if (o.soundObj) o.soundObj->startSound(kDeathSound);
        enter(o, false, false, true);
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = flyer(e);
        // The keys are tested one by one, so the balloons burst in order as the motion reaches
        // them, each at its own joint.
        for (int i = 0; i < kBalloons; ++i)
            if (o.keyEvent(Key::kBurstFirst + i)) o.burstBalloon(i);
        if (o.keyEvent(Key::kDeadLanding)) {
            o.landingShake();
            o.createBounceEffect(o.position, kLandingBounce);
        }
        if (o.endEvent()) o.kill(nullptr);
    }
    void cleanup(EnemyBase*) override {}
};

struct StateDamage : State {
    StateDamage() : State(kDamage, "damage", BombSaraiMotion::kDamage) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = flyer(e);
        // The deferral goes: a petrification that waited now takes hold.
        o.statusFlags &= ~uint32_t(EnemyBase::Underground | EnemyBase::StoneDeferred);
        o.setBattleStateCautious();
        RumbleMgr::startRumbleAt(kStruggleRumble, o.position, RumbleMgr::kBothPlayers);
        enter(o, false, true, true);
    }
    void exec(EnemyBase* e) override {
        Obj& o = flyer(e);
        // Any one of three things ends the struggle: no life, no clingers left, or the time limit,
        // 3 s by default. stopMotion only asks the motion to finish; the next state is chosen at
        // the end event below.
        if (o.life <= 0.0f || o.stuckZibbiCount <= 0 || o.stateTimer > o.proper().struggleTime.value) o.stopMotion();
        o.stateTimer += step();
        // Petrification is held off between the second and third keys and allowed again when the
        // body hits the ground.
        if (o.keyEvent(Key::kSecond)) o.statusFlags |= EnemyBase::StoneDeferred;
        if (o.keyEvent(Key::kThird)) {
            o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
            o.createBounceEffect(o.position, kStruggleBounce);
            RumbleMgr::startRumbleAt(kStruggleRumble, o.position, RumbleMgr::kBothPlayers);
        }
        if (!o.endEvent()) return;
        // Death is tested before the take-off choice, since a flyer without life would otherwise
        // count as below half and take off.
        if (o.life <= 0.0f) {
            o.transitTo(kDead);
            return;
        }
        o.transitTo(o.life / o.general().life.value > 0.5f ? kTakeOff1 : kTakeOff2);
    }
    void cleanup(EnemyBase* e) override {
        // The struggle can be left between the two keys, so the deferral is cleared here as well.
        e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        e->setBattleStateAggressive();
    }
};

struct StateWait : State {
    StateWait() : State(kWait, "wait", BombSaraiMotion::kWait) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = flyer(e);
        o.statusFlags |= EnemyBase::Underground;
        enter(o, true, true, true);
    }
    void exec(EnemyBase* e) override {
        Obj& o = flyer(e);
        const float height = o.updateFlightHeight();
        // Once the motion has been told to stop, the choice is final. Searching again could
        // overwrite nextState while the motion runs out.
        if (!o.isStopMotion()) {
            if (o.searchTarget()) {
                o.finishWith(kSupply);
            } else if (o.stateTimer > kWaitLongest) {
                o.finishWith(kMove);
            }
        }
        // A reaction beats the planned next state. The return matters because the flyer is already
        // in another state, whose fresh timer must not be advanced from here.
        if (reactWhileFlying(o, height)) return;
        o.stateTimer += step();
        if (o.endEvent()) o.transitToNext();
    }
    void cleanup(EnemyBase*) override {}
};

struct StateMove : State {
    StateMove() : State(kMove, "move", BombSaraiMotion::kMove) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = flyer(e);
        o.statusFlags |= EnemyBase::Underground;
        // The target is picked once per entry and kept in wanderTarget, so the flyer holds one
        // course until it arrives or runs out of time.
        o.setWanderTarget();
        enter(o, true, true, true);
    }
    void exec(EnemyBase* e) override {
        Obj& o = flyer(e);
        const float height = o.updateFlightHeight();
        // While the motion runs out the flyer hovers in place, and the velocity left by the last
        // flyTo has to be cleared.
        if (o.isStopMotion()) {
            stopStill(o);
        } else if (o.searchTarget()) {
            o.finishWith(kSupply);
        } else {
            // Being within 25 of the target counts as arrival. The 5 s limit covers a target that
            // cannot be reached.
            if (o.stateTimer > kMoveLongest || horizontalDistance(o.position, o.wanderTarget) < kArrived)
                o.finishWith(kWait);
            flyTo(o, o.wanderTarget);
        }
        if (reactWhileFlying(o, height)) return;
        o.stateTimer += step();
        if (o.endEvent()) o.transitToNext();
    }
    void cleanup(EnemyBase*) override {}
};

// Bomb wait and bomb move: when to let the bomb go, where to carry it.
struct BombCarryState : State {
    BombCarryState(StateID id, const char* stateName, int motion_, bool moves_)
        : State(id, stateName, motion_), moves(moves_) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = flyer(e);
        // Petrification is deferred while a bomb is carried. exec looks for a pending one and
        // turns it into a fall, where the bomb is thrown clear before the deferral ends.
        o.statusFlags |= EnemyBase::StoneDeferred | EnemyBase::Underground;
        if (moves) o.setWanderTarget();
        // The cautious state lasts as long as this state does; cleanup puts the aggressive one
        // back.
        o.setBattleStateCautious();
        enter(o, true, true, true);
    }
    void exec(EnemyBase* e) override {
        Obj& o = flyer(e);
        const float height = o.updateFlightHeight();
        if (o.isStopMotion()) {
            stopStill(o);
        } else {
            carry(o);
        }
        // This comes before the weighing of clingers, so a pending petrification brings the flyer
        // down at any height.
        if (o.isStonePending()) {
            o.transitTo(kFall);
            return;
        }
        if (reactWhileFlying(o, height)) return;
        o.stateTimer += step();
        // stateTimer restarts with each entry, but bombTimer runs on through changes between bomb
        // wait and bomb move, so it measures the whole carry.
        o.bombTimer += step();
        if (o.endEvent()) o.transitToNext();
    }
    void cleanup(EnemyBase* e) override {
        e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        e->setBattleStateAggressive();
    }

    void carry(Obj& o) const {
        // The carry limit is tested first, so the bomb is let go in time even with no target in
        // sight.
        if (o.bombTimer > kBombCarryLimit) {
            o.finishWith(kRelease);
            return;
        }
        if (Creature* target = o.searchTarget()) {
            // The waiting form does not chase: if the target is not yet in reach it books bomb
            // move, and that form flies after it.
            if (o.dropIsDue(*target)) {
                o.finishWith(kRelease);
            } else if (!moves) {
                o.finishWith(kBombMove);
            } else {
                flyTo(o, target->getPosition());
            }
            return;
        }
        if (!moves) {
            if (o.stateTimer > kWaitLongest) o.finishWith(kBombMove);
            return;
        }
        if (o.stateTimer > kMoveLongest || horizontalDistance(o.position, o.wanderTarget) < kArrived) {
            // Bomb move can follow itself. The new entry picks another wander target and restarts
            // stateTimer, while bombTimer keeps its value.
            o.finishWith(kBombMove);
            return;
        }
        flyTo(o, o.wanderTarget);
    }

    bool moves;
};

struct StateSupply : State {
    StateSupply() : State(kSupply, "supply", BombSaraiMotion::kSupply) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = flyer(e);
        o.statusFlags |= EnemyBase::StoneDeferred | EnemyBase::Underground;
        // fetchBomb does nothing if a bomb is already held, so entering again does not bring a
        // second one.
        o.fetchBomb();
        o.setBattleStateCautious();
        efx::Arg at(o.position);
        o.supplyEffect.create(&at);
        enter(o, true, false, true);
    }
    void exec(EnemyBase* e) override {
        Obj& o = flyer(e);
        o.updateFlightHeight();
        // Clingers are weighed only when the motion ends, because && skips react before that. A
        // reaction changes the state itself, so bomb move follows only if there was none.
        if (o.endEvent() && !react(o)) o.transitTo(kBombMove);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = flyer(e);
        o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        // Carry time starts from zero when this state is left, by whichever exit, so the supply
        // motion does not count against the limit.
        o.bombTimer = 0.0f;
        o.setBattleStateAggressive();
    }
};

struct StateRelease : State {
    StateRelease() : State(kRelease, "release", BombSaraiMotion::kRelease) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = flyer(e);
        o.statusFlags |= EnemyBase::StoneDeferred | EnemyBase::Underground;
        o.setBattleStateCautious();
        enter(o, true, false, true);
    }
    void exec(EnemyBase* e) override {
        Obj& o = flyer(e);
        o.updateFlightHeight();
        // The bomb leaves on this key and not on entry, in step with the motion. With the bomb
        // gone the deferral has no more use and ends at once.
        if (o.keyEvent(Key::kSecond)) {
            o.releaseBomb(BombRelease::Drop);
            o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        }
        if (o.endEvent() && !react(o)) o.transitTo(kWait);
    }
    void cleanup(EnemyBase* e) override {
        // A release cut short before its key would still have the flag set, so it is cleared again
        // here.
        e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        e->setBattleStateAggressive();
    }
};

struct StateFall : State {
    StateFall() : State(kFall, "fall", BombSaraiMotion::kFall) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = flyer(e);
        // Without Underground the flight sound stops. No updateFlightHeight is called in this
        // state, so nothing pulls the flyer back up.
        o.statusFlags &= ~uint32_t(EnemyBase::Underground);
        o.statusFlags |= EnemyBase::StoneDeferred;
        o.setBattleStateCautious();
        o.landingShake();
        enter(o, false, true, true);
    }
    void exec(EnemyBase* e) override {
        Obj& o = flyer(e);
        // The falling part of the motion ends near the ground, below 35, or after 1 s in case that
        // height is not reached.
        if (o.position.y - o.groundHeight() < kFallLowest || o.stateTimer > kFallLongest) o.stopMotion();
        o.stateTimer += step();
        if (o.keyEvent(Key::kSecond)) {
            // Without a held bomb this does nothing, so flyers that fall empty can share the
            // state.
            o.releaseBomb(BombRelease::Throw);
            o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        }
        for (int i = 0; i < kBalloons; ++i)
            if (o.keyEvent(Key::kFallBurstFirst + i)) o.burstBalloon(i);
        if (o.keyEvent(Key::kFallLanding)) {
            RumbleMgr::startRumbleAt(kLandingRumble, o.position, RumbleMgr::kBothPlayers);
            o.createBounceEffect(o.position, kLandingBounce);
        }
        // A flyer that lands alive goes on to struggle; one without life goes to its death.
        if (o.endEvent()) o.transitTo(o.life > 0.0f ? kDamage : kDead);
    }
    void cleanup(EnemyBase* e) override {
        e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        e->setBattleStateAggressive();
    }
};

// The two take-offs differ in the frame the climb starts and its pull.
struct StateTakeOff : State {
    StateTakeOff(StateID id, const char* stateName, int motion_, float climbFrame_, bool fast_)
        : State(id, stateName, motion_), climbFrame(climbFrame_), fast(fast_) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = flyer(e);
        // The flyer counts as grounded until the climb starts. The flag returns in exec together
        // with the first updateFlightHeight.
        o.statusFlags &= ~uint32_t(EnemyBase::Underground);
        o.shakeHitCount = 0.0f;
        o.setBattleStateCautious();
        enter(o, false, false, false);
    }
    void exec(EnemyBase* e) override {
        Obj& o = flyer(e);
        float height = o.position.y - o.groundHeight();
        // Before the climb frame, 45 for the first take-off and 21 for the second, the height is
        // only measured. After it, the fast form pulls with the fixed factor 6 and ignores the
        // weight of clingers.
        if (o.getMotionFrame() > climbFrame) {
            o.statusFlags |= EnemyBase::Underground;
            height = o.updateFlightHeight(fast);
        }
        // Unlike reactWhileFlying, no life left is acted on at any height. If there is nothing to
        // react to, the motion is told to end and the flyer moves on to wander.
        if (o.life <= 0.0f || height > o.proper().reactHeight.value) {
            if (react(o)) return;
            o.stopMotion();
        }
        if (o.endEvent()) o.transitTo(kMove);
    }
    float climbFrame;
    bool fast;
};

struct StateFlick : State {
    StateFlick(StateID id, const char* stateName, int motion_, StateID after_)
        : State(id, stateName, motion_), after(after_) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = flyer(e);
        o.statusFlags |= EnemyBase::Underground;
        // Only the form with a bomb defers petrification, and the matching tests in exec and
        // cleanup keep the plain flick from touching the flag.
        if (holdsBomb()) o.statusFlags |= EnemyBase::StoneDeferred;
        o.setBattleStateCautious();
        enter(o, false, false, false);
    }
    void exec(EnemyBase* e) override {
        Obj& o = flyer(e);
        o.updateFlightHeight();
        // As in the carry states, a pending petrification becomes a fall, so the bomb is released
        // on the way down.
        if (holdsBomb() && o.isStonePending()) {
            o.transitTo(kFall);
            return;
        }
        if (o.keyEvent(Key::kSecond)) o.shakeOff();
        // Clingers that survived the shake are weighed again at the end, which can lead to another
        // flick or a fall. Otherwise the flyer goes back to moving, with or without its bomb.
        if (o.endEvent() && !react(o)) o.transitTo(after);
    }
    void cleanup(EnemyBase* e) override {
        if (holdsBomb()) e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        e->setBattleStateAggressive();
    }
    // The answer comes from the state's ID, so one class serves both flicks without a separate
    // flag to keep in step.
    bool holdsBomb() const { return stateID == kBombFlick; }
    StateID after;
};

} // namespace

FSM::FSM() {
    machineName = "BombSarai::FSM";
    // Each state goes into the slot of its own ID, and the ID passed to a shared class must match
    // that slot. The array owns the states and the destructor deletes them.
    owned[kDead] = new StateDead;
    owned[kDamage] = new StateDamage;
    owned[kWait] = new StateWait;
    owned[kBombWait] = new BombCarryState(kBombWait, "bombwait", BombSaraiMotion::kBombWait, false);
    owned[kMove] = new StateMove;
    owned[kBombMove] = new BombCarryState(kBombMove, "bombmove", BombSaraiMotion::kBombMove, true);
    owned[kSupply] = new StateSupply;
    owned[kRelease] = new StateRelease;
    owned[kFall] = new StateFall;
    owned[kTakeOff1] = new StateTakeOff(kTakeOff1, "takeoff1", BombSaraiMotion::kTakeOff1, kTakeOff1Frame, false);
    owned[kTakeOff2] = new StateTakeOff(kTakeOff2, "takeoff2", BombSaraiMotion::kTakeOff2, kTakeOff2Frame, true);
    owned[kFlick] = new StateFlick(kFlick, "flick", BombSaraiMotion::kFlick, kMove);
    owned[kBombFlick] = new StateFlick(kBombFlick, "bombflick", BombSaraiMotion::kBombFlick, kBombMove);
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // The table has to be sized before states are registered in it. Obj::setFSM runs this before
    // setCurrState and before onInit starts the machine.
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::BombSarai
