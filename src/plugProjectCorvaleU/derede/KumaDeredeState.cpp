// The KumaDerede's nine states, which the LeafDerede runs too. A state that
// decides to leave stores its next state and asks the animation to stop;
// the end key (1000) then makes the move. Death, the shake-off and a bite in
// reach are hurried at speed 60. The end-key states decide afresh from what
// they see.
#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Fauna/KumaDerede.h"

namespace Game::KumaDerede {

namespace {

namespace Motion {
// These indices pick the motions of the species. Index 4 does not appear because the body starts
// it itself as the carcass motion.
constexpr int kBite = 0;
constexpr int kDead = 1;
constexpr int kFlick = 2;
constexpr int kWalk = 3;
constexpr int kLost = 5;
constexpr int kTurn = 6;
constexpr int kMiss = 7;
constexpr int kRebirth = 8;
} // namespace Motion

namespace Key {
// Key numbers mean something only within their own motion: 2 is the bite, the jaw's landing or the
// shake, and 3 the gulp or the start of the stone hold, depending on which state is running.
constexpr int kBite = 2;
constexpr int kJaw = 2;
constexpr int kShake = 2;
constexpr int kGulp = 3;
constexpr int kStoneHold = 3;
constexpr int kStoneFree = 4;
} // namespace Key

// The speed that the states' cleanups restore, so a hurried or flicking animation does not pass
// its pace on to the next state.
constexpr float kNormalSpeed = 30.0f;
constexpr float kFlickSpeed = 45.0f;
constexpr float kHurrySpeed = 60.0f;
constexpr float kRouteCone = 0.7853982f; // 45 degrees
constexpr float kDegToRad = kPi / 180.0f;
// The walking states' turn while their animation runs out.
constexpr float kStoppingRate = 0.01f;
constexpr float kStoppingCap = 1.0f;
constexpr float kNoFacing = -1000.0f;

// An unchecked cast: the machine may only run on a body that is an Obj or derives from it.
Obj& kuma(EnemyBase* e) { return *static_cast<Obj*>(e); }
const EnemyParmsBase::Parms& general(const Obj& o) { return o.enemyParms()->general; }
// Only the horizontal velocity is cleared; any vertical movement goes on.
void stand(Obj& o) {
    o.targetVelocity.x = 0.0f;
    o.targetVelocity.z = 0.0f;
}

// Nothing changes state here. The choice waits for the end key, and a later call in the meantime
// replaces it, so the last decision before the end counts.
void pend(Obj& o, StateID next) {
    o.nextState = next;
    o.stopMotion();
}

// At 60 against the normal 30, what is left of the animation takes half the time.
void goToState(Obj& o, StateID next) {
    pend(o, next);
    o.setAnimSpeed(kHurrySpeed);
}

// Whether a KumaDerede's machine already said that an end key found no next
// state: once for the species, not once a beast.
bool& noStateSaid() {
    static bool said = false;
    return said;
}

// The end key moves on to the chosen state; with none chosen the state
// stays (said once).
void transitOnEnd(Obj& o) {
    if (!o.endEvent()) return;
    // The shared flag is merged in before the transit and written back after it, so a report made
    // by one beast silences the others too.
    o.fsm->reportedNoState = o.fsm->reportedNoState || noStateSaid();
    o.transitTo(o.nextState);
    noStateSaid() = o.fsm->reportedNoState;
}

// The frame's turn toward a point; the difference before it.
float turnTowards(Obj& o, const Vector3f& point, float rate, float capDegrees) {
    return EnemyFunc::turnToward(&o, point, rate, capDegrees, EnemyFunc::frameRatio());
}

// The usual turn, with the rate and cap of the common parameters.
float turnTowards(Obj& o, const Vector3f& point) {
    const EnemyParmsBase::Parms& p = general(o);
    return turnTowards(o, point, p.turnSpeedRate.value, p.turnSpeedMax.value);
}

// The walking states turn slowly while their animation runs out.
float walkingTurn(Obj& o, const Vector3f& point) {
    if (o.isStopMotion()) return turnTowards(o, point, kStoppingRate, kStoppingCap);
    return turnTowards(o, point);
}

// Measures the signed angle without turning the body. Angle 0 lies along +z, matching the sine and
// cosine in walkVelocity: facing 0, a point straight along +x is a quarter turn away.
float angleTo(const Obj& o, const Vector3f& point) {
    const float wanted = normalizeAngle(tableAtan2(point.x - o.position.x, point.z - o.position.z));
    return angleDifference(wanted, o.faceDir);
}

// The distance here includes height, so a target overhead can be out of reach although it is close
// on the plane. The angle d is in radians and the parameter in degrees, hence the conversion.
bool inAttackReach(const Obj& o, Creature* t, float d) {
    const EnemyParmsBase::Parms& p = general(o);
    const Vector3f v = t->getPosition() - o.position;
    const float range = p.attackRange.value;
    return v.x * v.x + v.y * v.y + v.z * v.z < range * range && std::fabs(d) <= p.attackAngle.value * kDegToRad;
}

bool withinAttackAngle(const Obj& o, float d) { return std::fabs(d) <= general(o).attackAngle.value * kDegToRad; }

bool isLost(Obj& o, Creature* t, float d) {
    const EnemyParmsBase::Parms& p = general(o);
    const Vector3f at = t->getPosition();
    const float dx = at.x - o.position.x;
    const float dz = at.z - o.position.z;
    const float r = dx * dx + dz * dz;
    const float privateDistance = p.privateRadius.value;
    const float view = p.sightRadius.value;
    // Being far off counts only beyond both radii. With a private radius of 50 and a sight radius
    // of 200, a target 100 away is not lost by distance.
    if (r > privateDistance * privateDistance && r > view * view &&
        p.sightHeight.value > std::fabs(at.y - o.position.y))
        return true;
    // Callers run findTarget first, and that zeroes the sight timer. With an alertTime above zero,
    // getViewAngle therefore gives the all-round 180 here and not sightAngle.
    return std::fabs(d) > o.getViewAngle() * kDegToRad;
}

// Skip is for the flick state itself, which would otherwise be able to go straight into another
// flick at its end.
enum class FlickTest : uint8_t { Check, Skip };
// KeepTarget is for the rebirth state: onInit has just chosen the waypoint for the new life, so no
// second search is made.
enum class RouteSearch : uint8_t { Nearest, KeepTarget };

// The end-key decision of "lost", "rebirth", "attack" and "flick", without
// any turning.
void decideAfterAnimation(Obj& o, FlickTest flick, RouteSearch route) {
    // The order is the priority: death, then the shake-off, then a target, then the route. Each
    // branch moves at once, as the animation has already ended.
    if (o.life <= 0.0f) {
        o.transitTo(kDead);
        return;
    }
    if (flick == FlickTest::Check && EnemyFunc::shouldFlick(&o, false)) {
        o.transitTo(kFlick);
        return;
    }
    if (Creature* t = o.findTarget()) {
        // Only measured, so the body does not jump round on the frame of the change.
        const float d = angleTo(o, t->getPosition());
        if (inAttackReach(o, t, d))
            o.transitTo(kAttack);
        else if (withinAttackAngle(o, d))
            o.transitTo(kWalk);
        else
            o.transitTo(kTurn);
        return;
    }
    if (route == RouteSearch::Nearest) o.findNearestWayPoint();
    // Within 45 degrees of the target it walks and corrects on the way; beyond that it turns on
    // the spot first.
    o.transitTo(std::fabs(angleTo(o, o.targetPosition)) <= kRouteCone ? kWalkPath : kTurnPath);
}

// The walking states' velocity, after the frame's decisions.
void walkVelocity(Obj& o) {
    // Once the animation is stopping the body halts completely, its vertical velocity included.
    // Otherwise y is left as it was and only x and z are set.
    if (o.isStopMotion()) {
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    const float speed = general(o).moveSpeed.value;
    // Uses the facing after this frame's turn. Facing 0 at speed 50 gives 0 in x and 50 in z.
    o.targetVelocity = Vector3f(std::sin(o.faceDir) * speed, o.targetVelocity.y, std::cos(o.faceDir) * speed);
}

// Life and shake-off come first in the moving states.
bool hurriedAway(Obj& o) {
    if (o.life <= 0.0f) {
        goToState(o, kDead);
        return true;
    }
    if (EnemyFunc::shouldFlick(&o, false)) {
        goToState(o, kFlick);
        return true;
    }
    return false;
}

// Throws off those clinging to it first, then zibbis and captains within shakeRange. The hit count
// is cleared at the end, so the hits that led here do not count toward another shake.
void shakeOff(Obj& o, float direction) {
    const EnemyParmsBase::Parms& p = general(o);
    EnemyFunc::flickStickZibbi(&o, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, direction);
    EnemyFunc::flickNearbyZibbi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, direction);
    EnemyFunc::flickNearbyNavi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, direction);
    o.shakeHitCount = 0.0f;
}

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
};

// Nothing leads out of this state. It plays to its end key and kills the body; the carcass update
// takes over from there.
struct StateDead : State {
    StateDead() : State(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kuma(e);
        o.becomeCarcass();
        stand(o);
        o.startMotion(Motion::kDead, nullptr);
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = kuma(e);
        if (o.keyEvent(Key::kJaw)) o.createJawImpactEffect();
        if (!o.endEvent()) return;
        // The KumaDerede lies down without the death effect: it comes back.
        if (o.getEnemyTypeID() == kType) o.statusFlags &= ~uint32_t(EnemyBase::DeathPop);
        // Comes after the flag is cleared, so that the kill already finds DeathPop off. A
        // LeafDerede has another type and keeps the flag as it was.
        o.kill(nullptr);
    }
};

struct StateRebirth : State {
    StateRebirth() : State(kRebirth, "rebirth") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kuma(e);
        o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        o.nextState = noStateId<StateID>();
        o.targetCreature = nullptr;
        stand(o);
        o.startMotion(Motion::kRebirth, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = kuma(e);
        // No facing is handed over here, unlike the flick state, which shakes along faceDir.
        if (o.keyEvent(Key::kShake)) shakeOff(o, kNoFacing);
        // Between these keys it cannot be turned to stone.
        if (o.keyEvent(Key::kStoneHold)) o.statusFlags |= EnemyBase::StoneDeferred;
        if (o.keyEvent(Key::kStoneFree)) o.statusFlags &= ~uint32_t(EnemyBase::StoneDeferred);
        if (o.endEvent()) decideAfterAnimation(o, FlickTest::Check, RouteSearch::KeepTarget);
    }
    // Leaving between the two keys would otherwise leave the flag set for the rest of the life.
    void cleanup(EnemyBase* e) override { e->statusFlags &= ~uint32_t(EnemyBase::StoneDeferred); }
};

struct StateLost : State {
    StateLost() : State(kLost, "lost") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kuma(e);
        o.nextState = noStateId<StateID>();
        // The target is dropped on entry; only the decision at the end key looks for a new one.
        o.targetCreature = nullptr;
        stand(o);
        o.startMotion(Motion::kLost, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = kuma(e);
        if (o.endEvent()) decideAfterAnimation(o, FlickTest::Check, RouteSearch::Nearest);
    }
};

// Covers two motions. The bite plays first, and if it catches nothing the miss motion takes its
// place inside the same state, so the end key of either one leads to the decision.
struct StateAttack : State {
    StateAttack() : State(kAttack, "attack") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kuma(e);
        o.nextState = noStateId<StateID>();
        stand(o);
        o.setBattleStateCautious();
        o.startMotion(Motion::kBite, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = kuma(e);
        if (o.keyEvent(Key::kBite)) bite(o);
        if (o.keyEvent(Key::kGulp)) {
            EnemyFunc::eatZibbi(&o, o.kumaParms().proper.whiteDamage.value);
            // What it has eaten may have killed it. The rest of the motion is hurried, and the
            // decision at the end key then picks death.
            if (o.life <= 0.0f) o.setAnimSpeed(kHurrySpeed);
        }
        if (o.endEvent()) decideAfterAnimation(o, FlickTest::Check, RouteSearch::Nearest);
    }
    static void bite(Obj& o) {
        // The miss motion carries the same key number, so its key 2 also arrives here. There it
        // marks the jaw hitting the ground, not a second bite.
        if (o.getCurrAnimIndex() != Motion::kBite) {
            o.createJawImpactEffect();
            return;
        }
        const EnemyParmsBase::Parms& p = general(o);
        const int captains =
            EnemyFunc::attackNavi(&o, p.attackHitRange.value, p.attackHitAngle.value, p.attackPower.value, nullptr);
        const int zibbis = EnemyFunc::swallowZibbi(&o);
        EnemyFunc::flickStickZibbi(&o, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, o.faceDir);
        // Either a captain hit or a zibbi swallowed makes the bite a success; only when both
        // counts are zero does the motion change to the miss.
        if (captains + zibbis == 0)
            o.startMotion(Motion::kMiss, nullptr);
        else
            EnemyFunc::noteFirstAttack(&o);
    }
    // Undoes the stance set on entry and the hurried speed a deadly meal may have left.
    void cleanup(EnemyBase* e) override {
        e->setBattleStateAggressive();
        e->setAnimSpeed(kNormalSpeed);
    }
};

struct StateFlick : State {
    StateFlick() : State(kFlick, "flick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kuma(e);
        o.nextState = noStateId<StateID>();
        o.setBattleStateCautious();
        stand(o);
        o.startMotion(Motion::kFlick, nullptr);
        // One and a half times the normal pace; cleanup puts it back.
        o.setAnimSpeed(kFlickSpeed);
    }
    void exec(EnemyBase* e) override {
        Obj& o = kuma(e);
        if (o.keyEvent(Key::kShake)) shakeOff(o, o.faceDir);
        if (o.endEvent()) decideAfterAnimation(o, FlickTest::Skip, RouteSearch::Nearest);
    }
    void cleanup(EnemyBase* e) override {
        e->setAnimSpeed(kNormalSpeed);
        e->setBattleStateAggressive();
    }
};

struct StateTurn : State {
    StateTurn() : State(kTurn, "turn") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kuma(e);
        // A chase does not count toward the route timeout, so the timer starts again from zero.
        o.pathTimer = 0.0f;
        o.nextState = noStateId<StateID>();
        o.setBattleStateCautious();
        stand(o);
        o.startMotion(Motion::kTurn, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = kuma(e);
        // The decision is made again on each frame until the end key, and a pending death or flick
        // shuts it out.
        if (!hurriedAway(o)) decide(o);
        transitOnEnd(o);
    }
    static void decide(Obj& o) {
        if (Creature* t = o.findTarget()) {
            // The value is the angle before this frame's turn, so the choices below answer to
            // where the body faced at the start of the frame.
            const float d = turnTowards(o, t->getPosition());
            if (inAttackReach(o, t, d))
                goToState(o, kAttack);
            else if (isLost(o, t, d))
                pend(o, kLost);
            else if (withinAttackAngle(o, d))
                pend(o, kWalk);
            return;
        }
        // With nobody in sight it goes back to the route, starting from the waypoint nearest to
        // where the chase has brought it.
        o.findNearestWayPoint();
        const float d = turnTowards(o, o.targetPosition);
        pend(o, std::fabs(d) <= kRouteCone ? kWalkPath : kTurnPath);
    }
    void cleanup(EnemyBase* e) override {
        e->setAnimSpeed(kNormalSpeed);
        e->setBattleStateAggressive();
    }
};

struct StateTurnPath : State {
    StateTurnPath() : State(kTurnPath, "turnpath") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kuma(e);
        o.nextState = noStateId<StateID>();
        stand(o);
        o.startMotion(Motion::kTurn, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = kuma(e);
        // Home moves along even while it only turns, so it stays in front of the new facing.
        o.setHomeAhead();
        if (!hurriedAway(o)) decide(o);
        transitOnEnd(o);
    }
    static void decide(Obj& o) {
        if (Creature* t = o.findTarget()) {
            const float d = turnTowards(o, t->getPosition());
            if (inAttackReach(o, t, d))
                goToState(o, kAttack);
            else
                pend(o, withinAttackAngle(o, d) ? kWalk : kTurn);
            return;
        }
        // Outside the cone nothing is pended, and the turning simply goes on into the next frame.
        if (std::fabs(turnTowards(o, o.targetPosition)) <= kRouteCone) pend(o, kWalkPath);
    }
    void cleanup(EnemyBase* e) override { e->setAnimSpeed(kNormalSpeed); }
};

struct StateWalk : State {
    StateWalk() : State(kWalk, "walk") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kuma(e);
        o.pathTimer = 0.0f;
        o.nextState = noStateId<StateID>();
        o.setBattleStateCautious();
        o.startMotion(Motion::kWalk, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = kuma(e);
        // Decision, velocity, transit, in that order: a decision that stops the motion also brings
        // the body to a halt in the same frame.
        if (!hurriedAway(o)) decide(o);
        walkVelocity(o);
        transitOnEnd(o);
    }
    static void decide(Obj& o) {
        if (Creature* t = o.findTarget()) {
            // If the motion is already stopping, this turns at the slow rate, so the body does not
            // swing round while it comes to rest.
            const float d = walkingTurn(o, t->getPosition());
            if (inAttackReach(o, t, d))
                goToState(o, kAttack);
            else if (isLost(o, t, d))
                pend(o, kLost);
            else if (!withinAttackAngle(o, d))
                pend(o, kTurn);
            return;
        }
        o.findNearestWayPoint();
        // The waypoint search above has just replaced targetPosition, so this turn already heads
        // for the route.
        const float d = walkingTurn(o, o.targetPosition);
        pend(o, std::fabs(d) <= kRouteCone ? kWalkPath : kTurnPath);
    }
    void cleanup(EnemyBase* e) override {
        e->setAnimSpeed(kNormalSpeed);
        e->setBattleStateAggressive();
    }
};

struct StateWalkPath : State {
    StateWalkPath() : State(kWalkPath, "walkpath") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = kuma(e);
        // The path timer is not reset here, unlike in the chasing states. Switching between
        // turnpath and walkpath thus keeps the time already spent on one waypoint.
        o.nextState = noStateId<StateID>();
        o.startMotion(Motion::kWalk, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = kuma(e);
        o.setHomeAhead();
        if (!hurriedAway(o)) decide(o);
        walkVelocity(o);
        // Runs at half speed: a frame time of 1/30 adds 1/60, so the timeout is reached after
        // twice kPathTimeout of walking.
        o.pathTimer += 0.5f * Creature::frameTime();
        transitOnEnd(o);
    }
    static void decide(Obj& o) {
        if (Creature* t = o.findTarget()) {
            const float d = walkingTurn(o, t->getPosition());
            if (inAttackReach(o, t, d))
                goToState(o, kAttack);
            else
                pend(o, withinAttackAngle(o, d) ? kWalk : kTurn);
            return;
        }
        // A small error is corrected while walking. Past 45 degrees, as after a new waypoint
        // behind it, it stops to turn on the spot.
        if (std::fabs(walkingTurn(o, o.targetPosition)) > kRouteCone) pend(o, kTurnPath);
    }
    void cleanup(EnemyBase* e) override { e->setAnimSpeed(kNormalSpeed); }
};

} // namespace

// Each state sits at the index of its own id. A new state needs an id below kStateCount and an
// entry here, since init registers the whole array.
FSM::FSM() {
    machineName = "KumaDerede::FSM";
    owned[kDead] = new StateDead;
    owned[kRebirth] = new StateRebirth;
    owned[kLost] = new StateLost;
    owned[kAttack] = new StateAttack;
    owned[kFlick] = new StateFlick;
    owned[kTurn] = new StateTurn;
    owned[kTurnPath] = new StateTurnPath;
    owned[kWalk] = new StateWalk;
    owned[kWalkPath] = new StateWalkPath;
}

// The machine owns its states, so they last exactly as long as the body that owns the machine.
FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // Room for the states is made before any of them is registered.
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::KumaDerede
