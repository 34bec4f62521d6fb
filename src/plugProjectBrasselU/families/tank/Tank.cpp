/*
 * Drives the Tank, which patrols points on a circle round its home, turns after what it sees,
 * breathes a stream and stamps to shake others off. doUpdate renews the alarm timer and the
 * stream's origin, then runs the current state. Most decisions wait for the end event of the
 * state's animation, and searchStreamArea serves both the decision to breathe and the hits. The
 * stream's ratio and limit carry its growth from frame to frame, while targetCreature and
 * alarmTimer hand a chase from one state to the next.
 */
#include "Game/Fauna/Tank.h"

#include <cmath>
#include <iterator>

#include "FrameTiming.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Tank {

namespace {

constexpr float kTankDegToRad = kPi / 180.0f;
constexpr float kMouthAhead = 10.0f;
constexpr float kMouthDrop = 10.0f;
// It must not be zero, because updateStreamLength takes a ratio of exactly 0 as a stream that has
// yet to start.
constexpr float kStreamStart = 0.001f;
constexpr float kStreamHeadRadius = 2.5f;
constexpr float kStreamHeadLift = 10.0f;
constexpr float kWallReach = 2.5f;
constexpr float kWallVisible = 5.0f;
constexpr float kPatrolStep = 1.0471976f; // 60 degrees
constexpr float kArrived2 = 2500.0f;      // within 50 of the patrol point
constexpr float kMoveLongest = 3.0f;
constexpr float kOnCourse = 0.17453294f; // 10 degrees
constexpr float kWaitAgain = 0.2f;
constexpr float kAlarmedView = 180.0f;
constexpr float kFastAnim = 60.0f;
constexpr float kNoAngle = -1000.0f;

namespace Motion {
constexpr int kDead = 0;
constexpr int kMove = 1;
constexpr int kFlick = 2;
constexpr int kAttack = 3;
constexpr int kTurn = 4;
constexpr int kWait = 5;
} // namespace Motion
constexpr int kStreamKey = 2;
constexpr int kStampKey = 2;

EnemyParmsBase::Parms& general(const Obj& o) { return o.enemyParms()->general; }
float dt() { return Creature::frameTime(); }
Obj& tank(EnemyBase* e) { return *static_cast<Obj*>(e); }

struct SmokeFoot {
    const char* joint;
    float size;
};
constexpr SmokeFoot kTankFeet[] = {{"rsuneR", 2.0f}, {"rsuneL", 2.0f}, {"fsuneR", 3.0f}, {"fsuneL", 3.0f}};

} // namespace

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    // The Tank's own values follow the general ones in the stream; readChecked must keep the same
    // order.
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

Obj::Obj() {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
}

Obj::~Obj() {
    delete fsm;
    // The animator points at a member of this object and must not be left for the base destructor.
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

Matrix34f* Obj::jointMatrix(const char* name) {
    // Null comes back when there is no model or no such joint. Otherwise the pointer leads to the
    // joint's own matrix, not to a copy.
    SysShape::Joint* joint = model ? model->getJoint(name) : nullptr;
    return joint ? reinterpret_cast<Matrix34f*>(joint->getWorldMatrix()) : nullptr;
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    alarmTimer = kAlarmIdle;
    mouthJoint = model ? model->getJoint("hoppe") : nullptr;
    mouthMatrix = mouthJoint ? reinterpret_cast<const Matrix34f*>(mouthJoint->getWorldMatrix()) : nullptr;
    streaming = false;
    // From 0, the first call of nextPatrolPoint leads to the point at 60 degrees.
    patrolAngle = 0.0f;
    streamRatio = 0.0f;
    streamLimit = 1.0f;
    setupEffect();
    fsm->start(this, kWait, nullptr);
}

void Obj::onKill(CreatureKillArg* arg) {
    // The effects are stopped before the base class handles the kill.
    stopEffects();
    EnemyBase::onKill(arg);
}

void Obj::getShadowParam(ShadowParam& out) {
    out.position = Vector3f(boundingSphere.center.x, position.y + 2.5f, boundingSphere.center.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.radius = (physicsFlags & EarthquakeStun) ? 50.0f : 20.0f;
    out.height = 15.0f;
}

Vector3f Obj::getCollisionOffset() {
    if (isAlive() && life > 0.0f) return Vector3f(0.0f, 0.0f, 0.0f);
    // Out of life, collision moves from the position to the centre of the bounding sphere, in x
    // and z only. With the centre at x 12 and the position at x 10, the offset is 2.
    return Vector3f(boundingSphere.center.x - position.x, 0.0f, boundingSphere.center.z - position.z);
}

void Obj::initWalkSmokeEffect() {
    // Existing effects end the call, so repeating it allocates nothing twice. All four joints are
    // checked before the allocation, so a model lacking one gets no smoke at all instead of a
    // half-filled set.
    if (!model || walkSmoke.effects) return;
    for (const SmokeFoot& foot : kTankFeet)
        if (!model->getJoint(foot.joint)) return;
    walkSmoke.alloc(int(std::size(kTankFeet)));
    for (int i = 0; i < walkSmoke.count; ++i) walkSmoke.setup(i, model, kTankFeet[i].joint, kTankFeet[i].size);
}

void Obj::onEnterDrawLists() {
    auto* kindMgr = static_cast<Mgr*>(manager);
    uint8_t* kindTexture = kindMgr ? kindMgr->getChangeTexture() : nullptr;
    if (!kindTexture || !kindMgr->modelData) return;
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    if (q3d) q3d->calcMaterial();
    FamilyTexOverlay::apply(*kindMgr->modelData, q3d, kindTexture);
}

void Obj::clearTargetVelocity() {
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    if (!streaming) return;
    // The stream is cut back to the mouth but streaming stays true, so the next hit pass lets it
    // grow afresh. The states' stopStill writes targetVelocity directly and leaves the stream
    // alone.
    streamRatio = 0.0f;
    stopEffects();
}

void Obj::doFinishStoneState() {
    // A stream interrupted by the stone state gets its effect back, as long as the attack still
    // has streaming set.
    if (streaming) startStreamEffect();
}

void Obj::doStartFitState() {
    if (!streaming) return;
    streamRatio = 0.0f;
    stopEffects();
}

void Obj::startStationaryMode() {
    EnemyBase::startStationaryMode();
    showEffect();
}

// --- every frame ---------------------------------------------------------------------

void Obj::doUpdate() {
    // Both updates must come before exec: the states read alarmTimer through getViewAngle, and the
    // stream tests start from streamOrigin.
    updateAlarmTimer();
    updateStreamOrigin();
    fsm->exec(this);
}

void Obj::updateAlarmTimer() {
    // Damage, a collision or a clinging Zibbi restarts the alarm. The timer then climbs to
    // alertTime and stops there; with an alertTime of 5, the Tank keeps its wide view for about
    // five seconds.
    if ((statusFlags & (Damaged | CollisionEventSet)) || stuckZibbiCount != 0) alarmTimer = 0.0f;
    if (alarmTimer < general(*this).alertTime.value) alarmTimer += dt();
}

void Obj::updateStreamOrigin() {
    // Without the joint, streamOrigin keeps its last value.
    if (!mouthJoint) return;
    const pc_mtx34& m = *mouthJoint->getWorldMatrix();
    Vector3f axis(m[0][0], m[1][0], m[2][0]);
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // Normalising takes any scale out of the joint's axis, so the mouth stays 10 units ahead. The
    // test avoids a division by zero.
    if (length > 0.0f) axis = Vector3f(axis.x / length, axis.y / length, axis.z / length);
    // With the joint at height 30 and its axis along +x, the origin lies 10 further along x at
    // height 20.
    streamOrigin = Vector3f(m[0][3] + kMouthAhead * axis.x, m[1][3] + kMouthAhead * axis.y - kMouthDrop,
                            m[2][3] + kMouthAhead * axis.z);
}

float Obj::getViewAngle() {
    // The result is in degrees; keepChasing converts it before comparing.
    return alarmTimer < general(*this).alertTime.value ? kAlarmedView : general(*this).sightAngle.value;
}

Creature* Obj::findCreatureInView() {
    return EnemyFunc::getNearestZibbiOrNavi(this, getViewAngle(), general(*this).sightRadius.value);
}

bool Obj::inStream(const Vector3f& o, float f, const Vector3f& p, float reach, float halfWidth, float& along) {
    // The offset is split into a part along the heading and one across it. At heading 0, a point 5
    // to the side and 30 ahead gives 5 across and 30 along, which is inside for a halfWidth of 10
    // and a reach of 50.
    const float s = tableSin(f);
    const float c = tableCos(f);
    const float dx = p.x - o.x;
    const float dz = p.z - o.z;
    // Written as !(a < b), these tests also turn away a NaN position. along is not set when either
    // of them fails.
    if (!(std::fabs(p.y - o.y) < halfWidth)) return false;
    if (!(std::fabs(-c * dx + s * dz) < halfWidth)) return false;
    along = s * dx + c * dz;
    return along > 0.0f && along < reach;
}

void Obj::gatherStreamCandidates(const Vector3f& centre, float radius) {
    // With no pyramid the list stays empty, and the search finds nobody.
    if (!cellPyramid) return;
    CellIteratorArg arg(Sys::Sphere(centre, radius));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) addCandidate(static_cast<Creature*>(*it));
}

// The Tank itself is left out, and whatever no longer fits into the fixed array is dropped.
void Obj::addCandidate(Creature* c) {
    // The iterator gives each creature once: each is hit once a frame.
    if (c != this && candidateCount < int(std::size(candidates))) candidates[candidateCount++] = c;
}

// Search looks over the full range, stores the first match in targetCreature and returns true. Hit
// works on the stream's present length, strikes everyone inside it and returns false, so its
// result says nothing about hits.
bool Obj::searchStreamArea(StreamPass pass) {
    const EnemyParmsBase::Parms& p = general(*this);
    const Vector3f d(tableSin(faceDir), 0.0f, tableCos(faceDir));
    const float full = p.attackRange.value;
    // The call also makes the stream grow, so a Hit pass must run once a frame. Search leaves the
    // stream's ratio and limit untouched.
    const float reach = pass == StreamPass::Search ? full : updateStreamLength(d, streamOrigin, full);
    const float half = reach * 0.5f;
    candidateCount = 0;
    // The sphere spans the stream from end to end around its midpoint. It is only a coarse choice;
    // inStream makes the exact test.
    gatherStreamCandidates(Vector3f(streamOrigin.x + d.x * half, streamOrigin.y, streamOrigin.z + d.z * half), half);
    streamEnd = Vector3f(streamOrigin.x + d.x * reach, streamOrigin.y, streamOrigin.z + d.z * reach);
    for (int i = 0; i < candidateCount; ++i) {
        Creature* c = candidates[i];
        if (!c->isAlive()) continue;
        // Captains count whenever they are alive, Zibbis only while they are attackable.
        if (!(c->isNavi() || (c->isZibbi() && c->isAttackable()))) continue;
        float along = 0.0f;
        if (!inStream(streamOrigin, faceDir, c->getPosition(), reach, p.attackHitRange.value, along)) continue;
        if (pass == StreamPass::Search) {
            targetCreature = c;
            return true;
        }
        interactCreature(c, along);
        EnemyFunc::noteFirstAttack(this);
    }
    return false;
}

bool Obj::streamBlocked(const Vector3f& head, const Vector3f& step) {
    // Without a map nothing can block the stream.
    if (!mapMgr) return false;
    Sys::Sphere sphere(head, kStreamHeadRadius);
    // MoveInfo takes a pointer to the velocity, so the trace gets a local copy instead of the
    // caller's vector.
    Vector3f v = step;
    MoveInfo info;
    info.sphere = &sphere;
    info.velocity = &v;
    info.bounceFactor = enemyParms()->property.wallReflection.value;
    info.creature = this;
    mapMgr->traceMove(info, dt());
    // Touching a triangle of any of the three kinds counts as blocked.
    return info.wallTriangle || info.floorTriangle || info.thirdTriangle;
}

float Obj::updateStreamLength(const Vector3f& d, const Vector3f& o, float full) {
    // The length is taken before this frame's growth, so a fresh stream reports 0. With a full
    // range of 200 and frames of 1/60 second, the ratio becomes 0.001 + 0.0333 = 0.0343, and the
    // next frame reports about 6.9.
    const float b = full * streamRatio;
    bool trace = true;
    if (streamRatio == 0.0f) {
        streamRatio = kStreamStart;
        streamLimit = 1.0f;
    } else if (!(streamRatio < streamLimit)) {
        // The stream has reached its limit, either the full range or a wall, so it neither traces
        // nor grows any further.
        trace = false;
    }
    if (trace) {
        const Vector3f head(o.x + b * d.x, o.y + b * d.y + kStreamHeadLift, o.z + b * d.z);
        // The trace runs at twice the full range a second, matching the growth of the ratio by 2 a
        // second, so it probes the stretch the stream is about to cover. Free of walls, the stream
        // is fully out after about half a second.
        if (streamBlocked(head, Vector3f(d.x * 2.0f * full, d.y * 2.0f * full, d.z * 2.0f * full)))
            streamLimit = streamRatio;
        else
            streamRatio = std::min(streamRatio + 2.0f * dt(), streamLimit);
    }
    // Only a wall brings the limit below 1. Blocked at a ratio of 0.4 with a full range of 200,
    // the length is 80: hits then reach 82.5, and the effect is set to 85 once, on the frame of
    // the trace.
    if (!(streamLimit < 1.0f)) return b;
    if (trace) setStreamLength(b + kWallVisible);
    return b + kWallReach;
}

void Obj::nextPatrolPoint() {
    // Six steps make a full circle. With home at the origin and a radius of 100, the step from 0
    // to 60 degrees gives x 86.6 and z 50.
    patrolAngle += kPatrolStep;
    const float r = general(*this).territoryRadius.value;
    patrolPoint = Vector3f(homePosition.x + r * tableSin(patrolAngle), homePosition.y,
                           homePosition.z + r * tableCos(patrolAngle));
}

bool Obj::facesPoint(const Vector3f& p, float limit) const {
    // The limit is in radians and counts to either side; a difference equal to it still passes.
    const float wanted = normalizeAngle(tableAtan2(p.x - position.x, p.z - position.z));
    return std::fabs(angleDifference(wanted, faceDir)) <= limit;
}

bool Obj::keepChasing(Creature* c) {
    const EnemyParmsBase::Parms& p = general(*this);
    const Vector3f at = c->getPosition();
    const float dx = at.x - position.x;
    const float dz = at.z - position.z;
    const float d2 = dx * dx + dz * dz;
    const float h = at.y - position.y;
    const bool near = d2 <= p.privateRadius.value * p.privateRadius.value ||
                      d2 <= p.sightRadius.value * p.sightRadius.value || std::fabs(h) >= p.sightHeight.value;
    // The chase turn sets alarmTimer to 0 just before asking, so with an alertTime above 0 the
    // limit is 180 degrees and direction does not rule the target out.
    return near && facesPoint(at, getViewAngle() * kTankDegToRad);
}

float Obj::turnToPoint(const Vector3f& p) {
    const EnemyParmsBase::Parms& g = general(*this);
    return EnemyFunc::turnToward(this, p, g.turnSpeedRate.value, g.turnSpeedMax.value, EnemyFunc::frameRatio());
}

// This is more than a question: when no shake-off is due, the search may replace targetCreature
// with a creature it finds in the stream's area.
bool Obj::isAlarmed() { return EnemyFunc::shouldFlick(this, false) || searchStreamArea(StreamPass::Search); }

float Obj::elementDamage(Creature& target) const {
    return EnemyFunc::elementFrameDamage(general(*this).attackPower.value, target);
}

// --- the states -------------------------------------------------------------------------

namespace {

bool lifeGone(const Obj& o) { return o.life <= 0.0f; }
void stopStill(Obj& o) { o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f); }

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName, int motion_) : EnemyState(id, stateName), motion(motion_) {}
    // Every living state's first test: a Tank out of life dies at once.
    bool diesNow(Obj& o) {
        // True means the state has changed, and exec must return at once.
        if (!lifeGone(o)) return false;
        o.transitTo(kDead);
        return true;
    }
    // What the end of most states decides, in order: stamp, breathe, chase.
    static bool endToAttack(Obj& o) {
        // Shaking off comes before breathing. As with diesNow, true tells the caller that the
        // transition is done and nothing else may be started.
        if (EnemyFunc::shouldFlick(&o, false)) {
            o.transitTo(kFlick);
            return true;
        }
        if (o.searchStreamArea(StreamPass::Search)) {
            o.transitTo(kAttack);
            return true;
        }
        return false;
    }
    static bool endToChase(Obj& o) {
        Creature* seen = o.findCreatureInView();
        if (!seen) return false;
        o.targetCreature = seen;
        // Restarting the alarm gives the chase its wide view from the first frame.
        o.alarmTimer = 0.0f;
        o.transitTo(kChaseTurn);
        return true;
    }
    int motion;
};

struct StateDead : State {
    StateDead() : State(kDead, "dead", Motion::kDead) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = tank(e);
        // Death can strike in the middle of an attack, so the stream's effects are stopped here
        // too.
        o.stopEffects();
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        stopStill(o);
        o.becomeCarcass();
        o.startMotion(motion, nullptr);
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        if (tank(e).endEvent()) e->kill(nullptr);
    }
};

struct StateWait : State {
    StateWait() : State(kWait, "wait", Motion::kWait) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = tank(e);
        stopStill(o);
        o.targetCreature = nullptr;
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = tank(e);
        if (diesNow(o)) return;
        // An alarm does not cut the wait short; it speeds the animation up so that the decision at
        // its end comes sooner.
        if (o.isAlarmed()) o.setAnimSpeed(kFastAnim);
        if (!o.endEvent()) return;
        if (endToAttack(o) || endToChase(o)) return;
        // The wait repeats only on a frame a game tick falls on.
        const bool again = frame_timing::tickDue() && kWaitAgain > pc_rand_fraction();
        // On a tick a draw of 0.15 waits again and one of 0.2 goes on to the patrol. Off a tick
        // the patrol follows without a draw.
        o.transitTo(again ? kWait : kMoveTurn);
    }
    // Without this the faster animation would carry over into the next state.
    void cleanup(EnemyBase* e) override { e->resetAnimSpeed(); }
};

struct StateMove : State {
    StateMove() : State(kMove, "move", Motion::kMove) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = tank(e);
        o.moveTimer = 0.0f;
        o.targetCreature = nullptr;
        o.startMotion(motion, nullptr);
        o.setAnimSpeed(kFastAnim);
    }
    void exec(EnemyBase* e) override {
        Obj& o = tank(e);
        const EnemyParmsBase::Parms& p = general(o);
        const float dx = o.patrolPoint.x - o.position.x;
        const float dz = o.patrolPoint.z - o.position.z;
        // The leg ends within 50 units of the point or after three seconds, so a Tank that cannot
        // get there does not push on for ever.
        if (dx * dx + dz * dz > kArrived2 && o.moveTimer < kMoveLongest) {
            EnemyFunc::walkToPosition(&o, o.patrolPoint, p.moveSpeed.value, p.turnSpeedRate.value,
                                      p.turnSpeedMax.value);
        } else {
            stopStill(o);
            o.stopMotion();
        }
        // The life test comes after the walking here, so StateDead's own halt is the last word on
        // the velocity.
        if (diesNow(o)) return;
        if (o.isAlarmed()) {
            stopStill(o);
            o.stopMotion();
        } else if (Creature* seen = o.findCreatureInView()) {
            // The creature is remembered now, but the chase has to wait for the end event.
            o.targetCreature = seen;
            o.alarmTimer = 0.0f;
            stopStill(o);
            o.stopMotion();
        }
        o.moveTimer += dt();
        if (!o.endEvent()) return;
        if (endToAttack(o)) return;
        // Time has passed since the creature was seen, so its distance and direction are checked
        // again before the chase begins.
        if (o.targetCreature && o.keepChasing(o.targetCreature)) return o.transitTo(kChaseTurn);
        o.transitTo(kWait);
    }
    void cleanup(EnemyBase* e) override { e->resetAnimSpeed(); }
};

struct StateMoveTurn : State {
    StateMoveTurn() : State(kMoveTurn, "moveturn", Motion::kTurn) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = tank(e);
        // Every entry moves the patrol on by one point, whether or not the last was reached, so a
        // point that StateMove gave up on is not tried again at once.
        o.nextPatrolPoint();
        o.targetCreature = nullptr;
        stopStill(o);
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = tank(e);
        if (diesNow(o)) return;
        // The heading is tested before this frame's turn, so coming onto course is noticed on the
        // following frame.
        const bool onCourse = o.facesPoint(o.patrolPoint, kOnCourse);
        o.turnToPoint(o.patrolPoint);
        if (o.isAlarmed() || onCourse) {
            o.stopMotion();
            o.setAnimSpeed(kFastAnim);
        } else if (o.findCreatureInView()) {
            // A creature in view ends the turn at normal speed, and endToChase looks for it again
            // at the end event.
            o.stopMotion();
        }
        if (!o.endEvent()) return;
        if (endToAttack(o) || endToChase(o)) return;
        o.transitTo(kMove);
    }
    void cleanup(EnemyBase* e) override { e->resetAnimSpeed(); }
};

struct StateChaseTurn : State {
    StateChaseTurn() : State(kChaseTurn, "chaseturn", Motion::kTurn) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = tank(e);
        // Unlike wait, move and moveturn, this init leaves targetCreature alone, since it is the
        // creature to turn to.
        stopStill(o);
        o.setBattleStateCautious();
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = tank(e);
        if (diesNow(o)) return;
        if (o.isAlarmed()) {
            o.stopMotion();
            o.setAnimSpeed(kFastAnim);
        }
        if (Creature* target = o.targetCreature) {
            // Renewed on each frame, the alarm cannot run out while there is a target.
            o.alarmTimer = 0.0f;
            o.turnToPoint(target->getPosition());
            if (!target->isAlive() || !o.keepChasing(target)) {
                // With the target given up, the following frames turn towards the patrol point
                // until the animation ends, unless isAlarmed finds a new target first.
                o.targetCreature = nullptr;
                o.stopMotion();
            }
        } else {
            const bool onCourse = o.facesPoint(o.patrolPoint, kOnCourse);
            o.turnToPoint(o.patrolPoint);
            if (onCourse) o.stopMotion();
        }
        if (!o.endEvent()) return;
        if (endToAttack(o) || endToChase(o)) return;
        o.transitTo(kWait);
    }
    void cleanup(EnemyBase* e) override {
        e->setBattleStateAggressive();
        e->resetAnimSpeed();
    }
};

struct StateAttack : State {
    StateAttack() : State(kAttack, "attack", Motion::kAttack) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = tank(e);
        // ViewCulling is off for the length of the attack, and cleanup sets it again on every way
        // out.
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        o.streaming = false;
        // Zero makes updateStreamLength begin a new stream and forget the wall limit of the last
        // one.
        o.streamRatio = 0.0f;
        o.alarmTimer = 0.0f;
        o.targetCreature = nullptr;
        stopStill(o);
        o.setBattleStateCautious();
        o.playAttackStartSound();
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = tank(e);
        if (diesNow(o)) return;
        // The hits are handled before the key is read, so the stream first strikes on the frame
        // after it starts.
        if (o.streaming) {
            o.searchStreamArea(StreamPass::Hit);
            o.playStreamSound();
        }
        if (o.keyEvent(kStreamKey)) {
            o.streaming = true;
            o.startStreamEffect();
        }
        if (!o.endEvent()) return;
        // An attack is not followed directly by another: the choices are shaking off, chasing or
        // waiting.
        if (EnemyFunc::shouldFlick(&o, false)) return o.transitTo(kFlick);
        if (endToChase(o)) return;
        o.transitTo(kWait);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = tank(e);
        o.statusFlags |= EnemyBase::ViewCulling;
        // Cleanup also runs when death ends the attack. With streaming cleared, doFinishStoneState
        // cannot bring the effect back afterwards.
        o.streaming = false;
        o.finishStreamEffect();
        o.setBattleStateAggressive();
    }
};

struct StateFlick : State {
    StateFlick() : State(kFlick, "flick", Motion::kFlick) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = tank(e);
        stopStill(o);
        o.targetCreature = nullptr;
        o.setBattleStateCautious();
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = tank(e);
        if (diesNow(o)) return;
        if (o.keyEvent(kStampKey)) {
            const EnemyParmsBase::Parms& p = general(o);
            // Captains are thrown with the fixed angle, Zibbis along the Tank's heading.
            EnemyFunc::flickNearbyNavi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle);
            EnemyFunc::flickNearbyZibbi(&o, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, o.faceDir);
            EnemyFunc::flickStickZibbi(&o, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, o.faceDir);
            // The hits that called for the stamp are settled, so the count begins again.
            o.shakeHitCount = 0.0f;
        }
        // It breathes right after shaking off, whoever stands in front.
        if (o.endEvent()) o.transitTo(kAttack);
    }
    void cleanup(EnemyBase* e) override { e->setBattleStateAggressive(); }
};

} // namespace

FSM::FSM() {
    machineName = "Tank::FSM";
    // Each state is stored under its own id, and init registers the whole array, so no id may be
    // left without a state.
    owned[kDead] = new StateDead;
    owned[kWait] = new StateWait;
    owned[kMove] = new StateMove;
    owned[kMoveTurn] = new StateMoveTurn;
    owned[kChaseTurn] = new StateChaseTurn;
    owned[kAttack] = new StateAttack;
    owned[kFlick] = new StateFlick;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // The machine gets its size first, then the states. They remain the property of owned, and the
    // destructor deletes them.
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Tank
