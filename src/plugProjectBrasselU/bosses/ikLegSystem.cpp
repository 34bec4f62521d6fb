// The leg system: the step cycle of the four legs, the body on its spring,
// the facing from the front feet and the joint callback that solves the legs
// inside the model's joint calculation.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "CollInfo.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Bosses/IKLegSystem.h"
#include "Game/Map/MapMgr.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "Sys/Sphere.h"
#include "SysShape/Model.h"
#include "sysMath.h"

namespace Game {

namespace {

// Drives walking in two halves. Once a frame, update moves the legs, hands the step on to the next
// leg, then derives facing, centre and body from the feet. The solve comes later, when the model's
// joint calculation reaches the callback, which finds its system through g_state, so setCurrent
// must run before that calculation. In the setup init comes first, since it clears what
// setLegJoints records, and start comes last, since it measures the legs from their joints'
// matrices.
constexpr float kDegToRad = kPi / 180.0f;
// The parameters' per-frame rates are per frame of the game's play rate.
constexpr float kTunedFrameTime = 1.0f / 30.0f;
constexpr float kFootWaterRadius = 5.0f;

// The joint callback carries no context: the one system being solved.
struct ModuleState {
    IKLegSystem* current = nullptr;
} g_state;

pc_mtx34* jointMatrix(SysShape::Model* model, const char* name) {
    SysShape::Joint* joint = name && model ? model->getJoint(name) : nullptr;
    return joint ? joint->getWorldMatrix() : nullptr;
}

const char* speciesName(EnemyBase* owner) { return owner ? owner->getCreatureName() : "?"; }

} // namespace

// Frame time as a multiple of 1/30 s: 1 at 30 frames a second, 0.5 at 60.
float IKLegSystem::frameFactor() { return Creature::frameTime() / kTunedFrameTime; }

IKLegSystem::IKLegSystem() {
    g_state.current = nullptr;
    for (IKLeg& leg : legs) leg.clear();
}

// The owner must not be null: its facing and position are read here at once.
void IKLegSystem::init(EnemyBase* owner_, JointGroundCallBack* callBack_) {
    owner = owner_;
    active = walking = stopRequested = false;
    jointsMissing = false;
    faceDir = owner->faceDir;
    radius = 100.0f;
    for (int i = 0; i < kLegCount; ++i) {
        legAngle[i] = 0.0f;
        legState[i] = kIdle;
        legs[i].clear();
    }
    centre = bodyPos = owner->position;
    bodyVel = Vector3f(0.0f, 0.0f, 0.0f);
    callBack = callBack_;
}

// Goes on after a missing joint, so that one call reports all the names the model lacks.
bool IKLegSystem::setLegJoints(SysShape::Model* model, int leg, const char* hip, const char* knee, const char* foot) {
    const char* names[3] = {hip, knee, foot};
    bool complete = true;
    for (int j = 0; j < 3; ++j) {
        pc_mtx34* matrix = jointMatrix(model, names[j]);
        legs[leg].setJoint(j, matrix);
        if (matrix) continue;
        // A null matrix would be written every frame: the leg stays off.
        std::printf("[IKLeg] %s: leg %d has no joint \"%s\"\n", speciesName(owner), leg, names[j] ? names[j] : "");
        complete = false;
    }
    // Stays set until the next init, and makes setSolveJoint refuse the callback for the whole
    // system, not just for this leg.
    if (!complete) jointsMissing = true;
    return complete;
}

// Call it after setLegJoints has run for all the legs: a joint found missing later would no longer
// keep the callback out.
bool IKLegSystem::setSolveJoint(SysShape::Model* model, const char* jointName) {
    SysShape::Joint* joint = jointName && model ? model->getJoint(jointName) : nullptr;
    if (!joint) std::printf("[IKLeg] %s: no solve joint \"%s\"\n", speciesName(owner), jointName ? jointName : "");
    if (!joint || jointsMissing) return false;
    joint->q3dJoint->callback = solveCallBack;
    return true;
}

void IKLegSystem::setParms(IKLegParms* parms_) {
    parms = parms_;
    for (IKLeg& leg : legs) leg.setParms(parms_);
}

// The joints' world matrices must already hold the standing pose, because reset takes the foot
// positions and bone lengths from them.
void IKLegSystem::start() {
    active = true;
    walking = stopRequested = false;
    const Vector3f at = owner->position;
    for (int i = 0; i < kLegCount; ++i) {
        legState[i] = kIdle;
        legs[i].reset();
    }
    // Leg 0 alone sets the radius of the circle on which placeTargets puts all the feet.
    radius = distance3D(at, legs[0].foot);
    for (int i = 0; i < kLegCount; ++i) {
        const Vector3f d = legs[i].foot - at;
        // Kept relative to the facing, so that placeTargets can turn the whole stance by adding
        // one angle. A foot at 135 degrees from a body facing 90 is stored as 45.
        legAngle[i] = tableAtan2(d.x, d.z) - owner->faceDir;
    }
}

// With all the legs idle, the next update places new targets and lifts leg 0.
void IKLegSystem::startWalk() {
    walking = true;
    stopRequested = false;
    for (int32_t& state : legState) state = kIdle;
}

void IKLegSystem::stopWalk() {
    walking = false;
    stopRequested = true;
}

void IKLegSystem::lockLegOrientation() {
    for (IKLeg& leg : legs) leg.lockOrientation();
}
void IKLegSystem::unlockLegOrientation() {
    for (IKLeg& leg : legs) leg.unlockOrientation();
}
void IKLegSystem::keepLegScale() {
    for (IKLeg& leg : legs) leg.keepScale();
}

// Needs a cycle that ran through to the last leg. If stopWalk comes while leg 1 steps, legs 2 and
// 3 stay idle and this remains false.
bool IKLegSystem::isWalkFinished() const {
    if (walking) return false;
    return std::all_of(legState, legState + kLegCount, [](int32_t s) { return s == kDone; });
}

void IKLegSystem::setCurrent(IKLegSystem* system) {
    // Another system can take over only once the pointer is null again; setting the same one twice
    // is allowed.
    assert(!g_state.current || g_state.current == system);
    g_state.current = system;
}
void IKLegSystem::clearCurrent() { g_state.current = nullptr; }
IKLegSystem* IKLegSystem::getCurrent() { return g_state.current; }

void IKLegSystem::solveCallBack(Q3DJoint*, int phase) {
    if (phase != 1 || !g_state.current) return;
    g_state.current->solveLegs();
}

void IKLegSystem::solveLegs() {
    for (IKLeg& leg : legs) leg.solve();
}

bool IKLegSystem::isPartLegLowering(CollPart* part) const { return part && isTagLegLowering(part->tag.getID()); }

// --- the frame ----------------------------------------------------------------

void IKLegSystem::update() {
    for (IKLeg& leg : legs) leg.update();
    sequenceSteps();
    updateFaceDir();
    updateCentre();
    updateBody();
}

WaterBox* IKLegSystem::waterAtFoot(int leg) const {
    return mapMgr ? mapMgr->findWater(Sys::Sphere(legs[leg].foot, kFootWaterRadius)) : nullptr;
}

void IKLegSystem::liftLeg(int leg) {
    legs[leg].startStep(footTarget[leg]);
    legState[leg] = kStepping;
    // startStep has not moved the foot yet, so the water is looked up where the foot stood.
    if (callBack) callBack->onFootUp(leg, waterAtFoot(leg));
}

void IKLegSystem::beginCycle() {
    const auto all = [&](int32_t state) {
        return std::all_of(legState, legState + kLegCount, [&](int32_t s) { return s == state; });
    };
    // A finished cycle turns idle and starts the next one in the same call. Targets are placed
    // once per cycle, so a walk target that changes midway waits for the next cycle.
    if (all(kDone))
        for (int32_t& state : legState) state = kIdle;
    if (!all(kIdle)) return;
    placeTargets();
    liftLeg(0);
}

// A leg that lands starts the next one in the same frame; a stop lets the
// stepping leg land and starts no other.
void IKLegSystem::sequenceSteps() {
    if (walking) beginCycle();
    for (int i = 0; i < kLegCount; ++i) {
        // The leg lifted at the end of the previous pass is tested here at once, but startStep has
        // cleared its landed mark, so one landing cannot run on through the remaining legs.
        if (legState[i] == kStepping && legs[i].isLanded()) legState[i] = kLandedNow;
        if (legState[i] != kLandedNow) continue;
        legState[i] = kDone;
        // updateBody runs later in the same update, so an active body feels the kick in the frame
        // of the landing.
        bodyVel.y += parms->footfallKick;
        if (callBack) callBack->onFootDown(i, waterAtFoot(i));
        // There is no leg after the last; beginCycle takes over in the next update.
        if (i == kLegCount - 1) return;
        if (!stopRequested) liftLeg(i + 1);
    }
}

void IKLegSystem::placeTargets() {
    const Vector3f p = owner->position;
    const Vector3f t = walkTarget;
    const float d = angleDifference(normalizeAngle(tableAtan2(t.x - p.x, t.z - p.z)), owner->faceDir);
    Vector3f c = p;
    float turn;
    // Within the limit the stance turns fully to the target and moves ahead; beyond it, it turns
    // on the spot. The step is held between minStride and maxStride: with 20 and 80, a target 200
    // away gives 80, one 50 away is taken exactly, and one 5 away is overshot to 20.
    if (std::fabs(d) <= parms->walkTurnLimit * kDegToRad) {
        const float s = distance2D(p.x, p.z, t.x, t.z);
        // Standing exactly on the target gives no direction, and the zero vector then leaves the
        // centre where it is.
        const Vector3f toward = s > 0.0f ? Vector3f((t.x - p.x) / s, 0.0f, (t.z - p.z) / s) : Vector3f(0, 0, 0);
        if (s >= parms->minStride && s <= parms->maxStride)
            c = t;
        else if (s > parms->maxStride)
            c = p + toward * parms->maxStride;
        else
            c = p + toward * parms->minStride;
        turn = d;
    } else {
        const float limit = parms->maxTurn * kDegToRad;
        // Clamped on both sides: with a maxTurn of 30, a difference of -50 degrees turns by -30.
        turn = d > 0.0f ? std::min(d, limit) : std::max(d, -limit);
    }
    for (int i = 0; i < kLegCount; ++i) {
        const float a = owner->faceDir + turn + legAngle[i];
        // The zero height is provisional: startStep replaces it with the ground height at the
        // target.
        footTarget[i] = Vector3f(c.x + radius * tableSin(a), 0.0f, c.z + radius * tableCos(a));
    }
}

// Before the centre moves: it faces from last frame's centre.
void IKLegSystem::updateFaceDir() {
    if (!active) {
        faceDir = owner->faceDir;
        return;
    }
    // Legs 0 and 1 are the front pair; the body faces the midpoint between their feet.
    const Vector3f front = (legs[0].foot + legs[1].foot) * 0.5f;
    float a = tableAtan2(front.x - centre.x, front.z - centre.z);
    if (a < 0.0f)
        a += kTwoPi;
    else if (a >= kTwoPi)
        a -= kTwoPi;
    faceDir = a;
}

void IKLegSystem::updateCentre() {
    if (!active) {
        centre = owner->position;
        return;
    }
    float heights[kLegCount];
    Vector3f sum(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < kLegCount; ++i) {
        sum += legs[i].foot;
        heights[i] = legs[i].foot.y;
    }
    // Ascending order is what gives the lowest foot the largest weight. The weights add up to 1,
    // so level feet give their own height, while heights 0, 0, 10 and 40 give 6 instead of the
    // mean 12.5.
    std::sort(heights, heights + kLegCount);
    centre.x = sum.x / float(kLegCount);
    centre.z = sum.z / float(kLegCount);
    // Weighted toward the lowest feet: the body sits low over uneven ground.
    centre.y = 0.4f * heights[0] + 0.3f * heights[1] + 0.2f * heights[2] + 0.1f * heights[3];
}

// The spring and damping are per 1/30 s and the velocity in units per 1/30
// s: raised to the frame factor, the body settles alike at any frame rate.
// A landing's kick is one impulse, added whole.
void IKLegSystem::updateBody() {
    if (!active) {
        bodyPos = centre;
        return;
    }
    const float k = frameFactor();
    // At 60 frames a second a spring of 0.2 becomes 1 - sqrt(0.8), about 0.106, and two such pulls
    // leave the same 0.8 of the gap as one full pull. The spring must not exceed 1, or pow gets a
    // negative base.
    const float spring = k == 1.0f ? parms->bodySpring : 1.0f - std::pow(1.0f - parms->bodySpring, k);
    const float damping = k == 1.0f ? parms->bodyDamping : std::pow(parms->bodyDamping, k);
    bodyVel += (centre - bodyPos) * spring;
    bodyPos += bodyVel * k;
    bodyVel *= damping;
}

} // namespace Game
