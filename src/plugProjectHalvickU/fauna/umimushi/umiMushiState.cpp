// The sea slug's hunting and its ten states: wandering the territory with a
// swinging heading, noticing a captain (its colour turning), creeping after
// its target without leaving the territory, turning, lunging and eating,
// shaking off clingers, calming down when the captain escapes, and dying.
#include <algorithm>
#include <cmath>

#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Fauna/UmiMushi.h"
#include "Game/Zibbi/Zibbi.h"
#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::UmiMushi {

namespace {

// The key event value that the states read as the end of the motion. The small numbers tested
// elsewhere are points within a motion, and their meaning belongs to the state that reads them: 2
// shakes in the flick but makes an effect in death.
constexpr int kAnimEnd = 1000;
constexpr float kAnyDirection = -1000.0f;
constexpr float kWalkTargetTicks = 800.0f;
// The slug counts as stuck when it is less than 30 units from its last checkpoint after a little
// more than 120 ticks, a net pace below about 0.25 units a tick.
constexpr float kStuckTicks = 120.0f;
constexpr float kStuckDistance = 30.0f;
constexpr float kStuckCooldown = 120.0f;
// Once a captain is held, the reach grows by a fifth so that one standing on the border does not
// flip the state back and forth. With a search radius of 100 the captain is noticed inside 100 and
// let go at 120.
constexpr float kHeldRange = 1.2f;
constexpr float kReturnReach = 1.5f;
constexpr float kReturnArrived = 10.0f;
constexpr float kEdgeShare = 0.5f;
constexpr float kWalkReached = 50.0f;
constexpr float kEatDamage = 300.0f;
constexpr int kFlickShake = 9;
constexpr int kFlickRumble = 13;
constexpr int kAttackRumble = 12;
constexpr float kAllAround = 180.0f;

// Counters add this ratio rather than 1 for each call, so the limits above are measured in ticks
// and not in drawn frames.
float tick() { return EnemyFunc::frameRatio(); }
float radians(float degrees) { return degrees * kBossDegToRad; }
// Distance on the ground plane. Height is left out, so a slope or a raised target does not change
// territory and reach tests.
float flat(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
// The x difference comes first, so heading 0 points along +z and a quarter turn along +x. This
// matches the use of sine for x and cosine for z wherever a heading becomes a velocity.
float headingTo(const Vector3f& from, const Vector3f& to) {
    return normalizeAngle(tableAtan2(to.x - from.x, to.z - from.z));
}
// The per-frame turn toward `to` at the rate and the limit (degrees).
void turnToward(Obj& o, const Vector3f& to, float rate, float limitDegrees) {
    const float gap = angleDifference(headingTo(o.position, to), o.faceDir);
    o.faceDir = normalizeAngle(o.faceDir + bossTurnStep(gap, rate, radians(limitDegrees), tick()));
    o.rotation.y = o.faceDir;
}
void stopStill(Obj& o) {
    o.velocity = Vector3f(0.0f, 0.0f, 0.0f);
    o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}
void zeroTarget(Obj& o) { o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f); }
// Stop: the animation runs to its end, then the next state.
void stop(Obj& o, StateID next) {
    o.stopMotion();
    // A set nextState also marks the decision as made: walking and searching choose again only
    // while it is unset, though dying still replaces it. The transition itself waits for the end
    // key in the state's exec.
    o.nextState = next;
}
bool isLiving(Creature* c) { return c && c->isAlive(); }

} // namespace

// --- hunting -----------------------------------------------------------------------------

bool Obj::isWalkTargetReached(float radius) {
    // The timer gives up on a target that cannot be reached: past 800 ticks the method answers
    // true wherever the slug stands, and the walking state then picks something new. The timer
    // advances on each call, so call this once per frame.
    walkTimer += tick();
    if (walkTimer > kWalkTargetTicks) {
        walkTimer = 0.0f;
        return true;
    }
    return flat(position, targetPosition) < radius;
}

void Obj::setRandomWalkTarget() {
    const float a = float(pc_rand()) / 32768.0f * 6.2831855f;
    const float r = territory();
    // The target lies on the territory's rim, not somewhere inside it. A random value of 8192
    // gives a quarter turn, so sine is 1, cosine is 0 and the point is home plus the full radius
    // along x.
    targetPosition = homePosition + Vector3f(tableSin(a), 0.0f, tableCos(a)) * r;
}

bool Obj::isOutsideTerritory(float factor) const { return flat(position, homePosition) > factor * territory(); }

void Obj::resetWalkHeading() {
    // walkHeading is the course without the swing, while faceDir includes it. Walking has to start
    // from the direction the previous state left, or the slug would snap back to an old course.
    walkHeading = faceDir;
    wobblePhase = 0.0f;
}

void Obj::walkToTarget() {
    const Parms& p = parmSet();
    const EnemyParmsBase::Parms& g = common();
    const float k = tick();
    wobblePhase += p.wobblePhaseStep * k;
    if (wobblePhase > 360.0f) wobblePhase -= 360.0f;
    const float w = p.wobbleOn ? radians(p.wobbleAmplitude) * tableSin(wobblePhase) : 0.0f;
    // The turn is computed from the plain course, so faceDir is set back to it for the moment. If
    // the swung direction were used instead, each frame's swing would be added into the course and
    // the slug would drift off its target.
    faceDir = walkHeading;
    const float gap = angleDifference(headingTo(position, targetPosition), faceDir);
    const float h =
        normalizeAngle(faceDir + bossTurnStep(gap, g.turnSpeedRate.value, radians(g.turnSpeedMax.value), k));
    const float speed = g.moveSpeed.value;
    // The body moves along the swung heading, not only looks that way. The y part is kept because
    // this method steers only on the ground plane.
    targetVelocity = Vector3f(tableSin(h + w) * speed, targetVelocity.y, tableCos(h + w) * speed);
    // Only the course without w is stored for the next frame.
    walkHeading = h;
    faceDir = normalizeAngle(w) + h;
    rotation.y = faceDir;
    stuckCounter += k;
    if (stuckCounter > kStuckTicks) {
        // Progress is measured between checkpoints, not frame by frame, so short hitches are
        // forgiven. A stuck slug drops its prey and heads home, and the cooldown keeps searchPrey
        // from choosing the same unreachable prey at once.
        if (flat(position, checkpoint) < kStuckDistance) {
            stuckCooldown = kStuckCooldown;
            targetCreature = nullptr;
            targetPosition = homePosition;
        }
        checkpoint = position;
        stuckCounter = 0.0f;
    }
    sound(Sound::kMove);
}

// Chooses what to creep after and writes targetCreature and targetPosition. On false
// targetCreature is empty but targetPosition is untouched, so the caller must supply a new place
// to go, as the walking state does with a random one.
bool Obj::searchPrey() {
    targetCreature = nullptr;
    if (stuckCooldown > 0.0f) return false;
    const EnemyParmsBase::Parms& g = common();
    // A captain already held wins over nearer prey as long as it lives and is within the search
    // radius.
    if (isLiving(target) && flat(target->getPosition(), position) < g.searchRadius.value) {
        targetCreature = target;
        targetPosition = target->getPosition();
        return true;
    }
    // This bound is a squared distance, and both searches share it. The captain's result is copied
    // before the second search, so a Zibbi replaces the captain only if it brought the bound
    // strictly lower; a tie leaves the captain chosen.
    float best = g.searchRadius.value * g.searchRadius.value;
    Creature* prey = EnemyFunc::getNearestNavi(this, g.searchAngle.value, g.searchRadius.value, &best);
    const float captainBest = best;
    if (Zibbi* z = EnemyFunc::getNearestZibbi(this, g.searchAngle.value, g.searchRadius.value, &best);
        z && best < captainBest)
        prey = z;
    if (!prey) return false;
    targetCreature = prey;
    targetPosition = prey->getPosition();
    return true;
}

Navi* Obj::captainCandidate() {
    // With two captains in play the nearest one counts, in whatever direction it stands. Otherwise
    // only the active captain is considered, even if another is closer.
    if (gameSystemMode() == GAME_MODE_CHALLENGE_2P || rules_coop_two_captains())
        return EnemyFunc::getNearestNavi(this, kAllAround, common().searchRadius.value);
    return naviMgr ? naviMgr->getActiveNavi() : nullptr;
}

// True means that the held captain changed, not that there is one: it is returned for a new
// captain, a different captain and a lost one. Callers answer with the find state, which looks at
// target to tell gain from loss. Since the change is consumed here, a caller that ignores true
// will not be told again.
bool Obj::updateCaptainTarget() {
    if (isBlind()) return false;
    Navi* candidate = captainCandidate();
    if (!candidate) return false;
    const float range = common().searchRadius.value * (target ? kHeldRange : 1.0f);
    // Unlike the other range tests in this class, this one uses the full distance with height.
    const bool inReach = candidate->isAlive() && (candidate->getPosition() - position).length() < range;
    if (inReach) {
        // The same captain still in reach is no change, so the notice is not replayed every frame.
        if (candidate == target) return false;
        saved = current;
        target = targetCreature = candidate;
        targetPosition = candidate->getPosition();
        effectsLit = false;
        return true;
    }
    if (!target) return false;
    saved = current;
    effectsLit = false;
    target = nullptr;
    return true;
}

// Not a pure test: when a Zibbi is in reach it becomes targetCreature. A captain in front is tried
// first and leaves targetCreature as it is.
bool Obj::canAttack() {
    const EnemyParmsBase::Parms& g = common();
    const float range = g.attackHitRange.value;
    const float angle = radians(g.attackHitAngle.value);
    if (isLiving(target)) {
        const Vector3f p = target->getPosition();
        // The angle limit was turned into radians for this comparison, while the search helpers
        // below are given the parameter as it stands.
        if (std::fabs(angleDifference(headingTo(position, p), faceDir)) <= angle && flat(p, position) < range)
            return true;
    }
    if (Zibbi* z = EnemyFunc::getNearestZibbi(this, g.attackHitAngle.value, range)) {
        targetCreature = z;
        return true;
    }
    // The blind kind never gains a captain through updateCaptainTarget, so it needs its own search
    // to lunge at one.
    return isBlind() && EnemyFunc::getNearestNavi(this, g.attackHitAngle.value, range) != nullptr;
}

bool Obj::needsTurn() {
    // Turning starts and ends at different angles. With the default parameters it starts beyond 60
    // degrees and ends below 10, so a slug that has just finished turning does not start again for
    // a small error.
    return std::fabs(angleDifference(headingTo(position, targetPosition), faceDir)) >
           radians(proper().turnStartAngle.value);
}

float Obj::turnToTarget() {
    if (target) targetPosition = target->getPosition();
    sound(Sound::kMove);
    const float c = isBlind() ? parmSet().blindTurnFactor : 1.0f;
    const float before = std::fabs(angleDifference(headingTo(position, targetPosition), faceDir));
    turnToward(*this, targetPosition, c * proper().searchTurnRate.value, c * proper().searchTurnMax.value);
    // The gap returned is the one before this frame's step, so the turning state sees the goal
    // reached one call after the step that reached it.
    return before;
}

// False only when both the slug and its held captain are outside the territory. In the other cases
// the slug may creep on, so it can still return after a captain who has gone back inside.
bool Obj::checkTerritory() {
    const float r = territory();
    if (flat(position, homePosition) <= r) return true;
    if (!target) return true;
    targetPosition = target->getPosition();
    targetCreature = target;
    if (flat(targetPosition, homePosition) <= r) return true;
    // This stop matters to moveToTerritoryEdge, called next in the same frame: when that method
    // only turns, it writes no velocity and relies on the zero set here.
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    return false;
}

// Creeps toward a point on the line from home through the target, at half the search speed and
// turning rate. Returns true only on arrival, which lets the searching state consider a separate
// turn again.
bool Obj::moveToTerritoryEdge() {
    const Vector3f aim = target ? target->getPosition() : targetPosition;
    Vector3f out(aim.x - homePosition.x, 0.0f, aim.z - homePosition.z);
    out.normalise();
    // The point is fixed to home and not to the captain, so the chase has an end: with a territory
    // of 200 the slug goes no further than about 300 from home, however far the captain runs.
    returnPoint = homePosition + out * (kReturnReach * territory());
    const float rate = kEdgeShare * proper().searchTurnRate.value;
    const float limit = kEdgeShare * proper().searchTurnMax.value;
    const float apart = std::fabs(angleDifference(headingTo(position, aim), headingTo(position, returnPoint)));
    // The two bearings are compared in radians, so 1 is about 57 degrees. If the return point lies
    // well to the side of the target, the slug stays put and faces the target instead of walking
    // away from it.
    if (apart < 1.0f) {
        if (flat(position, returnPoint) < kReturnArrived) {
            targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
            return true;
        }
        turnToward(*this, returnPoint, rate, limit);
        Vector3f way(returnPoint.x - position.x, 0.0f, returnPoint.z - position.z);
        way.normalise();
        const float speed = kEdgeShare * proper().searchSpeed.value;
        targetVelocity = Vector3f(way.x * speed, targetVelocity.y, way.z * speed);
    } else {
        turnToward(*this, aim, rate, limit);
    }
    sound(Sound::kMove);
    return false;
}

void Obj::flickAll() {
    const EnemyParmsBase::Parms& g = common();
    // Loose Zibbis, clinging Zibbis and captains each need their own call. Only the clinging ones
    // are shaken by rate; the other two go by range.
    EnemyFunc::flickNearbyZibbi(this, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, kAnyDirection);
    EnemyFunc::flickStickZibbi(this, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, kAnyDirection);
    EnemyFunc::flickNearbyNavi(this, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, kAnyDirection);
    // The count starts over after every shake, including the one that closes a lunge.
    shakeHitCount = 0.0f;
}

void Obj::biteCaptains() {
    if (!parmSet().mouthHitsCaptains || !naviMgr) return;
    for (void* c = naviMgr->getStart(); c != naviMgr->getEnd(); c = naviMgr->getNext(c)) {
        Navi* captain = naviMgr->getObject(c);
        if (!captain) continue;
        // Every mouth slot is tested without stopping at the first hit, so a captain inside two
        // mouth spheres is offered two bites. The first attack is noted only for a bite that
        // stimulate accepts.
        for (int i = 0; i < mouths.count; ++i) {
            MouthCollPart* part = mouths.getSlot(i);
            if ((captain->getPosition() - part->center).length() >= part->radius) continue;
            InteractAttack bite(this, common().attackPower.value, nullptr);
            if (captain->stimulate(bite)) EnemyFunc::noteFirstAttack(this);
        }
    }
}

// --- the states ----------------------------------------------------------------------------

namespace {

bool dying(Obj& o) { return o.life <= 0.0f; }

// The pause after a lunge, where the next action is chosen. The parameter waitDecidesAtOnce skips
// the wait and chooses on the first exec.
struct StateWait : State {
    StateWait() : State(kWait, "wait") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = slug(e);
        o.startMotion(Motion::kWait, &o);
        o.nextState = noStateId<StateID>();
        // The counter lives in the state object and survives leaving it, so each entry must clear
        // it.
        counter = 0.0f;
    }
    void exec(EnemyBase* e) override {
        Obj& o = slug(e);
        if (!o.isStopMotion()) {
            counter += tick();
            // Reaching the limit only asks the motion to end; the choice follows at the end key.
            // The default is 100 ticks.
            if (counter > float(o.proper().attackWaitTicks.value)) o.stopMotion();
        }
        const bool atOnce = o.parmSet().waitDecidesAtOnce;
        if (dying(o)) {
            stop(o, kDead);
            if (atOnce || o.keyEvent() == kAnimEnd) o.transitTo(kDead);
            return;
        }
        if (atOnce || o.keyEvent() == kAnimEnd) choose(o);
    }
    // The order is the priority: a pending state, clingers, a change of captain, prey in reach, a
    // held captain, then wandering. updateCaptainTarget comes before canAttack so that a new
    // captain is noticed before being attacked.
    static void choose(Obj& o) {
        if (o.nextState != noStateId<StateID>()) {
            o.transitTo(o.nextState);
        } else if (EnemyFunc::shouldFlick(&o, false)) {
            o.transitTo(kFlick);
            // The flick's init leaves nextState alone and its exec goes there at the end, so the
            // state to return to must be set here.
            o.nextState = kSearch;
        } else if (o.updateCaptainTarget()) {
            o.transitTo(kFind);
        } else if (o.canAttack()) {
            o.transitTo(kAttack);
        } else if (o.target) {
            o.transitTo(o.needsTurn() ? kTurn : kSearch);
        } else {
            o.transitTo(kWalk);
        }
    }
    float counter = 0.0f;
};

struct StateWalk : State {
    StateWalk() : State(kWalk, "walk") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = slug(e);
        o.startMotion(Motion::kWalk, &o);
        o.nextState = noStateId<StateID>();
        o.resetWalkHeading();
        moveCounter = pauseCounter = 0.0f;
    }
    void exec(EnemyBase* e) override {
        Obj& o = slug(e);
        // Prey is looked for only when a walk target is reached or times out, and only inside the
        // territory. Outside it the slug takes a rim point first, which brings it back.
        if (o.isWalkTargetReached(kWalkReached)) {
            if (o.isOutsideTerritory(1.0f))
                o.setRandomWalkTarget();
            else if (!o.searchPrey())
                o.setRandomWalkTarget();
        }
        if (dying(o)) {
            stop(o, kDead);
            zeroTarget(o);
        } else if (o.nextState == noStateId<StateID>()) {
            walk(o);
            if (EnemyFunc::shouldFlick(&o, false)) {
                stop(o, kFlick);
                zeroTarget(o);
            } else if (o.canAttack()) {
                stop(o, kAttack);
                zeroTarget(o);
            } else if (o.updateCaptainTarget()) {
                // Noticing a captain cuts the walk short at once, without waiting for the end key.
                // The return keeps the code below from making a second transition in the same
                // frame.
                stopStill(o);
                o.transitTo(kFind);
                return;
            }
        }
        if (o.keyEvent() != kAnimEnd) return;
        o.velocity = Vector3f(0.0f, 0.0f, 0.0f);
        const StateID next = o.nextState;
        o.transitTo(next);
        // nextState still holds the flick at this point. Without this line the flick would end by
        // entering itself again.
        if (next == kFlick) o.nextState = kWalk;
    }
    // The normal kind walks on; the blind one walks fp14 ticks, then
    // stands fp13.
    void walk(Obj& o) {
        if (!o.isBlind()) {
            o.walkToTarget();
            return;
        }
        if (pauseCounter <= 0.0f) {
            o.walkToTarget();
            moveCounter += tick();
            if (moveCounter > o.proper().blindWalkTicks.value) {
                moveCounter = 0.0f;
                // Any value above zero marks the standing phase, so the pause starts at 1. With
                // the default 200 and one tick per call, the slug stands for 200 calls until the
                // counter reads 201.
                pauseCounter = 1.0f;
            }
            return;
        }
        zeroTarget(o);
        pauseCounter += tick();
        if (pauseCounter > o.proper().blindWaitTicks.value) moveCounter = pauseCounter = 0.0f;
    }
    float moveCounter = 0.0f;
    float pauseCounter = 0.0f;
};

// Entered on both the gain and the loss of a captain, because updateCaptainTarget reports them
// alike.
struct StateFind : State {
    StateFind() : State(kFind, "find") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = slug(e);
        // Without a target the captain has escaped, so the state hands over to calming down and
        // plays no notice motion.
        if (o.target) {
            o.setBattleStateCautious();
            o.startFindMotion();
            return;
        }
        o.setBattleStateAggressive();
        o.fadeWeakEyeEffects();
        o.transitTo(kLost);
    }
    void exec(EnemyBase* e) override {
        Obj& o = slug(e);
        o.updateAngryColour();
        if (o.keyEvent() != kAnimEnd) return;
        o.createWeakEyeEffects();
        if (dying(o))
            o.transitTo(kDead);
        else if (o.needsTurn())
            o.transitTo(kTurn);
        else if (o.canAttack())
            o.transitTo(kAttack);
        else
            o.transitTo(kSearch);
    }
};

// Creeps straight ahead along faceDir and leaves larger corrections to the turning state. It plays
// the waiting motion while it moves.
struct StateSearch : State {
    StateSearch() : State(kSearch, "search") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = slug(e);
        o.startMotion(Motion::kWait, &o);
        o.nextState = noStateId<StateID>();
    }
    void exec(EnemyBase* e) override {
        Obj& o = slug(e);
        if (dying(o)) {
            stop(o, kDead);
            zeroTarget(o);
        } else if (o.nextState == noStateId<StateID>()) {
            bool settled = true;
            if (o.checkTerritory()) {
                const float v = o.proper().searchSpeed.value;
                o.targetVelocity.x = tableSin(o.faceDir) * v;
                o.targetVelocity.z = tableCos(o.faceDir) * v;
                o.sound(Sound::kMove);
            } else {
                // While the slug is still on its way to the edge point, settled is false and
                // blocks the turning state, since that walk does its own turning.
                settled = o.moveToTerritoryEdge();
            }
            StateID next = noStateId<StateID>();
            if (EnemyFunc::shouldFlick(&o, false))
                next = kFlick;
            else if (o.updateCaptainTarget())
                next = kFind;
            else if (o.canAttack())
                next = kAttack;
            else if (settled && o.needsTurn())
                next = kTurn;
            if (next != noStateId<StateID>()) {
                stop(o, next);
                zeroTarget(o);
            }
        }
        if (o.keyEvent() != kAnimEnd) return;
        o.velocity = Vector3f(0.0f, 0.0f, 0.0f);
        const StateID next = o.nextState;
        o.transitTo(next);
        if (next == kFlick) o.nextState = kSearch;
    }
};

struct StateTurn : State {
    StateTurn() : State(kTurn, "turn") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = slug(e);
        o.startMotion(Motion::kTurn, &o);
        o.nextState = noStateId<StateID>();
    }
    void exec(EnemyBase* e) override {
        Obj& o = slug(e);
        if (dying(o)) {
            stop(o, kDead);
        } else if (o.nextState == noStateId<StateID>()) {
            if (EnemyFunc::shouldFlick(&o, false)) {
                stop(o, kFlick);
            } else if (o.updateCaptainTarget()) {
                stop(o, kFind);
            } else if (o.turnToTarget() < radians(o.proper().turnEndAngle.value)) {
                stop(o, o.canAttack() ? kAttack : kSearch);
            }
        } else if (o.nextState != kFind && o.nextState != kFlick) {
            o.turnToTarget();
            if (o.parmSet().turnRechecksCaptain) {
                if (o.updateCaptainTarget()) o.nextState = kFind;
            } else if (o.nextState == kAttack && !(naviMgr && naviMgr->getActiveNavi())) {
                // A lunge chosen for a captain is taken back if no captain is active any more, and
                // the turn is played again.
                o.nextState = kTurn;
            }
        }
        if (o.keyEvent() != kAnimEnd) return;
        // An end with no next state chosen leaves the slug turning: the
        // machine says so once.
        const StateID next = o.nextState;
        o.transitTo(next);
        if (next == kFlick) o.nextState = kTurn;
    }
};

// Needs nextState set by whoever enters it. Its init does not clear the value, which is where the
// slug goes when nothing more pressing has come up.
struct StateFlick : State {
    StateFlick() : State(kFlick, "flick") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = slug(e);
        o.startMotion(Motion::kFlick, &o);
        o.createFlickEffect();
        // The blind kind shakes without camera shake, rumble or a music request.
        if (o.isBlind()) return;
        CameraMgr::startVibration(kFlickShake, o.position, RumbleMgr::kBothPlayers);
        RumbleMgr::startRumbleAt(kFlickRumble, o.position, RumbleMgr::kBothPlayers);
        requireBossSound(o.soundObj, "UmiMushi");
        bossRequestBgm(o.soundObj, o.signals, 4);
    }
    void exec(EnemyBase* e) override {
        Obj& o = slug(e);
        const int key = o.keyEvent();
        if (key == 2) o.flickAll();
        if (key != kAnimEnd) return;
        // Death comes before everything, and a change of captain during the shake replaces the
        // planned return.
        if (dying(o))
            o.transitTo(kDead);
        else if (o.updateCaptainTarget())
            o.transitTo(kFind);
        else
            o.transitTo(o.nextState);
    }
};

// The lunge is driven by motion keys: 3 opens the mouth, 4 strikes, 5 bites captains, 6 shakes and
// closes. Life is not tested here, so a slug killed in mid lunge finishes it and dies from the
// waiting or eating state.
struct StateAttack : State {
    StateAttack() : State(kAttack, "attack") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = slug(e);
        o.startMotion(Motion::kAttack, &o);
        o.nextState = noStateId<StateID>();
        mouthOpen = swallowed = false;
        if (o.isBlind()) return;
        requireBossSound(o.soundObj, "UmiMushi");
        bossRequestBgm(o.soundObj, o.signals, 3);
    }
    void exec(EnemyBase* e) override {
        Obj& o = slug(e);
        // Swallowing runs before the key is read. The mouth opened by key 3 therefore catches from
        // the next frame on, and the frame with key 6 still swallows before it closes.
        if (mouthOpen && EnemyFunc::swallowZibbi(&o) > 0) {
            swallowed = true;
            EnemyFunc::noteFirstAttack(&o);
        }
        switch (o.keyEvent()) {
        case 3: mouthOpen = true; break;
        case 4:
            o.createAttackEffect();
            // The lunge itself is the species' first attack.
            EnemyFunc::noteFirstAttack(&o);
            if (!o.isBlind()) RumbleMgr::startRumbleAt(kAttackRumble, o.position, RumbleMgr::kBothPlayers);
            break;
        case 5: o.biteCaptains(); break;
        case 6:
            o.flickAll();
            mouthOpen = false;
            break;
        case kAnimEnd: o.transitTo(swallowed ? kEat : kWait); break;
        default: break;
        }
    }
    bool mouthOpen = false;
    bool swallowed = false;
};

struct StateEat : State {
    StateEat() : State(kEat, "eat") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = slug(e);
        o.startMotion(Motion::kEat, &o);
        o.createEatEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = slug(e);
        if (o.keyEvent() != kAnimEnd) return;
        // The swallowed Zibbis are consumed only at the end of the motion, and life is tested
        // afterwards, so any life lost through eating leads to death at once.
        EnemyFunc::eatZibbi(&o, kEatDamage);
        o.transitTo(dying(o) ? kDead : kWait);
    }
};

struct StateDead : State {
    StateDead() : State(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = slug(e);
        o.startMotion(Motion::kDead, &o);
        stopStill(o);
        o.becomeCarcass();
        o.fadeAllEffects();
        // Created after the fading, so that the call above cannot remove it.
        o.createDeadBubbleEffect();
        o.sound(Sound::kDie);
    }
    void exec(EnemyBase* e) override {
        Obj& o = slug(e);
        o.updateAngryColour();
        switch (o.keyEvent()) {
        case 2: o.createFlickEffect(); break;
        case 3:
            o.createDeadMeltEffect();
            o.sound(Sound::kMelt);
            break;
        case 4: o.removeRoundShadow(); break;
        // The object is removed only when the motion has ended; until then the keys bring the
        // effects and the shadow's removal in turn.
        case kAnimEnd: o.kill(nullptr); break;
        default: break;
        }
    }
};

struct StateLost : State {
    StateLost() : State(kLost, "lost") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = slug(e);
        o.startMotion(Motion::kLost, &o);
        stopStill(o);
    }
    void exec(EnemyBase* e) override {
        Obj& o = slug(e);
        o.updateCalmColour();
        if (o.keyEvent() != kAnimEnd) return;
        // Home becomes the walk target, so the slug first heads back instead of to the place where
        // the captain was last seen.
        o.targetPosition = o.homePosition;
        o.transitTo(kWalk);
    }
};

} // namespace

void FSM::init(EnemyBase*) {
    // Each state is created once here and passed to the machine to own. Their counters and flags
    // last as long as the machine, which is why the init methods reset them.
    ownStates({new StateWait, new StateWalk, new StateFind, new StateSearch, new StateTurn, new StateFlick,
               new StateAttack, new StateEat, new StateDead, new StateLost});
}

} // namespace Game::UmiMushi
