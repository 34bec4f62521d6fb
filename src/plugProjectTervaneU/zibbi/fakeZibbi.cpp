// The walking body of Zibbis and captains. The easing, the turning and the
// head follow single-precision arithmetic in the order written (the unit is
// built without fused multiply-adds), so that bodies walk the same paths at
// every frame rate the game was tuned for.
#include "Game/Zibbi/FakeZibbi.h"

#include <cmath>
#include <deque>
#include <unordered_map>

#include "FrameTiming.h"
#include "Game/Zibbi/AIConstants.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/PlatMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/RoomMapMgr.h"
#include "Game/ShadowMgr.h"
#include "Game/Map/WayPoint.h"
#include "Game/hooks/coop.h"
#include "Game/hooks/vr_view.h"
#include "QSystem/Q3D/Q3DFrameCtrl.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/Triangle.h"
#include "SysShape/Model.h"
#include "efx/WalkDust.h"
#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {
namespace {

constexpr const char* kFakeZibbiSource = "plugProjectTervaneU/fakeZibbi";

// The map trace's slope limit (the sine table's 45° entry) and the floor
// normal it counts as ground.
constexpr float kFakeZibbiWallLimit = 0.70710678f;
constexpr float kFakeZibbiFloorLimit = 0.6f;
constexpr float kGroundNormalY = 0.6f;

// The speed history covers the last nominal game tick.
constexpr float kSpeedWindow = 0.033233333f;
// Single entries are never erased, so the table is emptied as a whole once it holds more bodies
// than this.
constexpr size_t kHistoryLimit = 4096;
constexpr float kTeleportSlack = 0.001f;

constexpr float kHeadDeadZone = kPi / 20.0f;
constexpr float kHeadGain = 0.05f;
constexpr float kHeadMaxStep = kPi / 10.0f;
constexpr float kHeadRelaxGain = 0.2f;
constexpr float kHeadRelaxDone = 0.1f;
constexpr uint8_t kLookLinger = 10;

constexpr int kJointLegs = 0;
constexpr int kJointUpper = 4;

// One frame of movement: where the body stood when the frame began, and how long the frame lasted.
struct SpeedSample {
    float x, z, frameTime;
};

struct SpeedEntry {
    // The end point of the last measurement, compared with the start of the next one to notice a
    // body that was moved in between.
    float lastX = 0, lastZ = 0;
    std::deque<SpeedSample> samples; // newest first
};

using SpeedHistory = std::unordered_map<const FakeZibbi*, SpeedEntry>;

// The history is one table for the process on the C heap, never in a game
// heap that a section throws away.
struct MoverProcessState {
    SpeedHistory* history = nullptr;

    SpeedHistory& table() {
        if (!history) {
            // The scope must enclose the allocation, and drop() opens the same one for the delete,
            // so that both use the same heap.
            PcHostHeapScope host;
            history = new SpeedHistory();
        }
        return *history;
    }
    void drop() {
        PcHostHeapScope host;
        delete history;
        history = nullptr;
    }
    ~MoverProcessState() { drop(); }
};
MoverProcessState g_mover;

bool isRunMotion(int id) {
    return id == FakeZibbi::kMotionEscape || id == FakeZibbi::kMotionRun || id == FakeZibbi::kMotionWalk;
}

bool isLocomotion(int id) {
    return isRunMotion(id) || id == FakeZibbi::kMotionStand || id == FakeZibbi::kMotionStepping;
}

// Motions during which a look target is kept.
bool keepsLook(int id) { return id == 21 || (id >= 36 && id <= 39) || id == 56; }

// Counters that must last a fixed number of game ticks advance only when this is true; a frame
// drawn between ticks leaves them alone.
bool gameTick() { return frame_timing::tickDue(); }

bool headsetOwns(FakeZibbi& mover) {
    return mover.isNavi() && bw_coop_headset_owns_captain(moverOwners::captainIndex(mover));
}

// Linear between two rates over a span of speeds; a span of no width (two
// equal start speeds in a parameter file) takes the upper rate.
float rateBetween(float speed, float from, float to, float rateFrom, float rateTo) {
    // With speeds 8 to 20 and rates 60 to 90, a speed of 14 is halfway and gives 75. The result is
    // not clamped, so the caller must pass a speed inside the span.
    const float span = to - from;
    if (!(span > 0.0f)) return rateTo;
    return rateFrom + (speed - from) / span * (rateTo - rateFrom);
}

// The head may turn at most `limit` either way from straight ahead.
float limitTurn(float angle, float limit) {
    // Angles run from 0 to a full turn, so the other side lies just below a full turn. With a
    // limit of 120 degrees, 150 becomes 120, 200 becomes 240, and 300 is within the limit and
    // stays.
    if (angle > limit) {
        if (angle < kPi) return limit;
        if (angle < kTwoPi - limit) return kTwoPi - limit;
    }
    return angle;
}

float headStep(float delta) {
    // Differences under 9 degrees are ignored, which keeps the head from trembling around its
    // target. Beyond that it closes a twentieth of the gap: 60 degrees off gives a step of 3, and
    // no step exceeds 18.
    if (std::fabs(delta) < kHeadDeadZone) return 0.0f;
    float step = kHeadGain * delta;
    if (step > kHeadMaxStep) step = kHeadMaxStep;
    if (step < -kHeadMaxStep) step = -kHeadMaxStep;
    return step;
}

int countAllZibbis() {
    using namespace GameStat;
    int n = mFieldZibbis.total() + mBuriedSprouts.total() + mGeneratorZibbis.total();
    for (int row = 0; row < kTableRows; row++) n += mWorkTable[row].total() + mFormationTable[row].total();
    return n;
}

} // namespace

SysShape::AnimMgr* FakeZibbi::animMgr = nullptr;
float FakeZibbi::publishedHeadYaw = 0.0f;
float FakeZibbi::publishedHeadPitch = 0.0f;

// The next measurement builds a new table on demand, so this may be called at any time; the bodies
// then just start their speed history afresh.
void FakeZibbi::resetProcessState() {
    g_mover.drop();
    publishedHeadYaw = 0.0f;
    publishedHeadPitch = 0.0f;
}

// --- parameters --------------------------------------------------------------

FakeZibbiParmSet::FakeZibbiParmSet()
    : Parameters("FakeZibbi::Parms"),
      stepStart(this, makeID32("fp01"), "ASIBUMI 開始スピード", 5.0f, 0.0f, 500.0f),
      walkStart(this, makeID32("fp02"), "WALK 開始スピード", 8.0f, 0.0f, 500.0f),
      runStart(this, makeID32("fp03"), "RUN 開始スピード", 20.0f, 0.0f, 500.0f),
      escapeStart(this, makeID32("fp04"), "ESCAPE 開始スピード", 95.0f, 0.0f, 500.0f),
      walkRateMin(this, makeID32("fp04"), "WALK 再生フレーム数(min)", 60.0f, 0.0f, 300.0f),
      walkRateMax(this, makeID32("fp05"), "WALK 再生フレーム数(max)", 90.0f, 0.0f, 300.0f),
      runRateMin(this, makeID32("fp06"), "RUN 再生フレーム数(min)", 40.0f, 0.0f, 300.0f),
      runRateMax(this, makeID32("fp07"), "RUN 再生フレーム数(max)", 60.0f, 0.0f, 300.0f),
      escapeRate(this, makeID32("fp08"), "ESCAPE 再生フレーム数(min)", 60.0f, 0.0f, 300.0f),
      escapeRateMax(this, makeID32("fp09"), "ESCAPE 再生フレーム数(max)", 90.0f, 0.0f, 300.0f) {}

void FakeZibbiParms::read(Stream& stream) {
    // Both blocks come from the same stream, so the order of the two reads is part of the file
    // format.
    CreatureParms::read(stream);
    fakeZibbiParms.read(stream);
}

// --- life --------------------------------------------------------------------

FakeZibbi::FakeZibbi() {
    if (shadowMgr) shadowMgr->createShadow(this);
    collTree = &ownCollTree;
}

// The body's parts are its own (the Zibbi's sphere, the captain's template
// copy): built on the heap, they go with the walker.
FakeZibbi::~FakeZibbi() { ownCollTree.deleteHeapParts(); }

void FakeZibbi::resetForBirth() {
    postAnimation = nullptr;
    waterBox = nullptr;
    position = Vector3f();
    velocity = Vector3f();
    targetVelocity = Vector3f();
    faceDir = 0.0f;
    groundTriangle = nullptr;
    confinement = nullptr;
    roomIndex = -1;
    // Clears the kWasMarked bit too, which setMarks(false) deliberately leaves set.
    moverFlags = 0;
    bounceFactor = 0.0f;
    wallCallMute = 0;
    restoreShadow();
}

// Births and deaths outside a section (tools, tests) have no shadow manager.
void FakeZibbi::releaseShadow() {
    if (shadowMgr) shadowMgr->delShadow(this);
}

void FakeZibbi::restoreShadow() {
    if (shadowMgr) shadowMgr->addShadow(this);
}

// Switching the mark on also records that the body was marked once; switching it off removes only
// the current mark.
void FakeZibbi::setMarks(bool on) {
    if (on)
        moverFlags |= kMarked | kWasMarked;
    else
        moverFlags &= ~kMarked;
}

void FakeZibbi::onSetPosition(const Vector3f& point) {
    position = point;
    onPositionSet();
}

void FakeZibbi::updateTrMatrix() {
    // A stuck body keeps the matrix it has, since its place does not come from position and
    // faceDir. Otherwise only the turn about the vertical axis enters the matrix.
    if (!buildsTransform() || isStickTo()) return;
    baseMatrix.makeSRT(scale, Vector3f(0.0f, faceDir, 0.0f), position);
}

// --- motions -----------------------------------------------------------------

int FakeZibbi::motionId(const SysShape::Animator& animator) {
    return animator.animation ? int(animator.animation->id) : kMotionNone;
}

bool FakeZibbi::isMotion(int id) { return motionId(mainAnimator) == id; }

void FakeZibbi::initMotions() {
    // Both animators need their manager before startMotion can look up a motion, so the shared
    // animMgr must be set before a body gets here. The model must be in place as well, because the
    // animations are validated against it.
    mainAnimator.manager = animMgr;
    lowerAnimator.manager = animMgr;
    startMotion(kMotionStand, kMotionStand, nullptr, nullptr);
    if (!mainAnimator.assertValid(model)) QUTException::panic(kFakeZibbiSource, 458, "Z2Assert");
    if (!lowerAnimator.assertValid(model)) QUTException::panic(kFakeZibbiSource, 459, "Z2Assert");
}

void FakeZibbi::startMotion(int mainId, int lowerId, SysShape::MotionListener* mainListener,
                            SysShape::MotionListener* lowerListener) {
    mainAnimator.startAnim(mainId, mainListener);
    lowerAnimator.startAnim(lowerId, lowerListener);
    if (!mainAnimator.assertValid(model)) QUTException::panic(kFakeZibbiSource, 481, "Z2Assert");
    if (!lowerAnimator.assertValid(model)) QUTException::panic(kFakeZibbiSource, 482, "Z2Assert");
    // A full start puts both halves of the body under common control again: from here
    // changeWalkMotion switches the upper body along with the legs.
    legsOnlyMotion = kMotionNone;
    if (!keepsLook(mainId)) dropLook();
}

void FakeZibbi::resetWalkMotion() {
    // Remembering the old leg motion makes legsOnlyMotion differ from kMotionNone, and
    // changeWalkMotion then changes the legs but leaves the upper body's motion running. It must
    // be read before startAnim replaces it.
    legsOnlyMotion = motionId(lowerAnimator);
    lowerAnimator.startAnim(kMotionEscape, this);
    lowerAnimator.setCurrFrame(10.0f);
}

void FakeZibbi::finishMotion() {
    // The motions are not cut off here; both animators are only told to finish.
    mainAnimator.flags |= SysShape::Animator::kFinishing;
    lowerAnimator.flags |= SysShape::Animator::kFinishing;
}

// --- animation step ----------------------------------------------------------

void FakeZibbi::doAnimation() {
    // Poses the body for the frame: it advances the motions, eases the velocity, applies gravity,
    // then builds the matrix and calculates the model. The actual displacement happens in
    // simulate, which uses the velocity prepared here and chooses the motionRate for a later call.
    updateCell();
    CreatureLODParm lod;
    lod.nearThreshold = 0.01f;
    lod.middleThreshold = 0.009f;
    updateLOD(lod);

    const float dt = frameTime();
    if (isDemoAnim()) motionRate = kBaseRate;
    float step = motionRate * dt;
    if (isZibbi() && moverOwners::zibbiBoosted(*this)) step *= 2.0f;
    // A menu pause freezes only the motions; the rest of the step still runs.
    if (!gameSystem || !gameSystem->mMenuPause) {
        // The latch is cleared before each animator, so that what the upper body's motion leaves
        // in it does not reach the legs.
        Q3DKeyEventLatch = 0;
        mainAnimator.animate(step);
        Q3DKeyEventLatch = 0;
        lowerAnimator.animate(step);
    }
    bindJointCalculators();
    // Saved before simulate moves the body. The walking speed and the dust test both measure from
    // this point.
    previousPosition = position;

    // A body takes no steering in the air, where groundTriangle is null, nor as a movie actor
    // without a movie motion.
    if ((isMovieMotion() || !isMovieActor()) && groundTriangle) {
        if (easesVelocityOnFloor() || !floorTriangle) updateVelocity();
        turnToTargetVelocity();
    }

    Sys::Sphere sphere;
    getBoundingSphere(sphere);
    waterBox = checkWater(waterBox, sphere);
    // Gravity goes into the velocity on the ground too, and the next trace takes it up against the
    // floor. Without a map there is nothing to land on, so the body does not fall.
    if (mapMgr) velocity.y -= dt * aiGravity();

    updateTrMatrix();
    if (isNavi()) {
        Matrix34f view;
        // This view replaces both the matrix and the position, so it has to come after
        // updateTrMatrix, which would overwrite it, and before the matrix is copied to the model.
        if (moverOwners::captainPelletView(*this, view)) {
            baseMatrix = view;
            position = view.getTranslation();
        }
    }

    if (model && model->q3dModel) pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
    // The head joint callback is static and cannot tell whose model is being calculated. The
    // angles must therefore be published right before this body's calc(), or the head would turn
    // by another body's angles.
    publishedHeadYaw = headYaw;
    publishedHeadPitch = headPitch;
    if (model && model->q3dModel) model->q3dModel->calc();
    if (collTree) collTree->update();
    if (postAnimation) postAnimation->invoke();
}

// Far and middle Zibbis skip the joint animation of legs and upper body.
void FakeZibbi::bindJointCalculators() {
    // Any level other than the nearest counts as far. Captains are always animated in full.
    const bool skip = isZibbi() && (lodFlags & kLODLevelMask) != 0;
    if (skip && !model) QUTException::panic(kFakeZibbiSource, 1694, "zama--------n\n");
    // The upper joint is read by its index 4, so a model needs at least five joints; a smaller one
    // is left as it is.
    if (!model || model->jointCount <= kJointUpper) return;
    Q3DJoint* legs = model->joints[kJointLegs].q3dJoint;
    Q3DJoint* upper = model->joints[kJointUpper].q3dJoint;
    if (!legs || !upper) return;
    legs->mtxCalc = skip || !lowerAnimator.animation ? nullptr : lowerAnimator.getCalc();
    upper->mtxCalc = skip || !mainAnimator.animation ? nullptr : mainAnimator.getCalc();
}

void FakeZibbi::updateVelocity() {
    const float dt = frameTime();
    const float g = aiGravity();
    // The velocity covers dt / 0.1 of the remaining gap each frame. At 30 frames a second that is
    // a third: towards a target of 60 it goes from 0 to 20, then to about 33.
    const float k = dt / 0.1f;
    const Vector3f& T = targetVelocity;
    Vector3f target = T;
    Vector3f slip;

    if (floorTriangle) {
        const Vector3f& N = floorNormal;
        // The target is laid into the floor plane and stretched back to its old length, so a slope
        // does not slow the walk. With target (100, 0, 0) and normal (0.6, 0.8, 0) the projection
        // is (64, -48, 0) with length 80, and the result (80, -60, 0) has length 100 again.
        const Vector3f projected = T - N * T.dot(N);
        const float projectedLength = projected.length();
        const float targetLength = T.length();
        target = projectedLength > 0.0f ? projected * (targetLength / projectedLength) : Vector3f();

        const Vector3f G(0.0f, -g * dt, 0.0f);
        // The part of one frame's gravity that acts along the slope; on level floor it is zero.
        const Vector3f P = G - N * G.dot(N);
        const int slipCode = floorTriangle->code.getSlipCode();
        if (slipCode == 0) {
            // Standing: cancel the part of gravity that would slide the body
            // down the slope.
            if (targetLength < 0.1f) slip = -P;
        } else {
            float f = 1.0f;
            if (slipCode == 2) f = isNavi() && playData().mKestorData.hasItem(7) ? 4.0f : 2.5f;
            // Only the direction of P is used and the size is a full g * dt * f, so a gentle
            // slippery slope pulls as hard as a steep one. Level floor has no direction and the
            // length test avoids dividing by zero.
            const float pl = P.length();
            if (pl > 0.0f) slip = P / pl * g * dt * f;
        }
        // A nonzero answer means the hook has dealt with the velocity, so the easing below must
        // not be applied on top.
        if (headsetOwns(*this) && vr_walk_velocity_hook(this, velocity, target, slip, N, g * dt, dt) != 0) return;
    }

    velocity.x = velocity.x + (target.x - velocity.x) * k + slip.x;
    velocity.y = velocity.y + (target.y - velocity.y) * k + slip.y;
    velocity.z = velocity.z + (target.z - velocity.z) * k + slip.z;
}

void FakeZibbi::turnToTargetVelocity() {
    if (!turnsToTargetVelocity()) return;
    const Vector3f& T = targetVelocity;
    // A target speed of 1 or less gives no dependable direction, so a body coming to rest keeps
    // its facing.
    if (T.x * T.x + T.z * T.z <= 1.0f) return;
    const float dt = frameTime();
    // Turns by 8 * dt of the remaining angle, taken the short way round. At 30 frames a second, a
    // body 90 degrees off turns 24 degrees in the first frame.
    faceDir = normalizeAngle(faceDir + angleDifference(tableAtan2(T.x, T.z), faceDir) * 0.8f * dt * 10.0f);
}

void FakeZibbi::turnTo(const Vector3f& point) {
    // A target level in z with the body is ignored, whatever its x.
    if (point.z == position.z) return;
    faceDir = normalizeAngle(tableAtan2(point.x - position.x, point.z - position.z));
}

// --- simulation step ---------------------------------------------------------

void FakeZibbi::simulate(float dt) {
    // Moves the body by one step in one of four ways: held still, inside a confinement, stuck to
    // something, or freely with collision. A body playing a movie motion is exempt from the hold.
    if (!isMovieMotion()) {
        if ((isZibbi() && moverOwners::zibbisHeld()) || (isNavi() && moverOwners::captainsHeld())) {
            // The pending push is dropped along with the velocity, otherwise it would all be
            // released in the first step after the hold.
            velocity = Vector3f();
            collisionPush = Vector3f();
            boundingSphere.center = position;
            return;
        }
        if (isMovieActor()) {
            velocity = Vector3f();
            collisionPush = Vector3f();
        }
    }

    // A confined body never meets the map: the sphere is its only wall, and the push and the fall
    // test further down are skipped.
    if (confinement) {
        position += velocity * dt;
        keepInsideConfinement();
        updateCell();
        boundingSphere.center = position;
        return;
    }

    if (isStickTo()) {
        updateStick();
        updateCell();
        motionRate = kBaseRate;
    } else {
        float roomX = 0, roomZ = 0;
        const bool roomStep = headsetOwns(*this) && bw_view_room_step(dt, &roomX, &roomZ) != 0;
        // The headset's own movement takes part in the collision trace but is taken out again
        // afterwards. Left in, it would carry the body on after the player stopped moving.
        if (roomStep) {
            velocity.x += roomX;
            velocity.z += roomZ;
        }
        moveWithCollision(dt);
        if (roomStep) {
            velocity.x -= roomX;
            velocity.z -= roomZ;
        }
        if (isMovieMotion() || !isMovieActor()) updateWalkMotion();
    }

    // Must follow the move, because moveWithCollision reads the push that this clears.
    limitPush();
    if (checkFallOutOfWorld(true) == kBelowSafeHeight) recoverFromFall();
}

void FakeZibbi::keepInsideConfinement() {
    const Vector3f c = confinement->center;
    // The centre may go only as far as one body radius short of the sphere, so the whole body
    // stays inside.
    const float limit = confinement->radius - kRadius;
    const Vector3f offset = position - c;
    const float d = offset.length();
    if (!(d > limit) || d <= 0.0f) return;
    const Vector3f n = offset / d;
    position = c + n * limit;
    // Takes away slightly more than the outward part of the velocity: 10 outward becomes 1 inward,
    // so the body does not cling to the wall.
    velocity = velocity - n * (1.1f * velocity.dot(n));
}

// A push shorter than the velocity shortens it by its length; a longer one
// leaves the length alone.
void FakeZibbi::limitPush() {
    float s = velocity.length();
    if (s > 0.0f) {
        const Vector3f unit = velocity / s;
        const float i = collisionPush.length();
        // At speed 100 a push of 30 leaves 70, while a push of 120 leaves 100. The test for i < s
        // keeps the speed from turning negative and reversing the body.
        if (i > 0.0f && i < s) s -= i;
        velocity = unit * s;
    }
    // A push counts for a single step; collisions have to add it anew for the next.
    collisionPush = Vector3f();
    boundingSphere.center = position;
}

void FakeZibbi::recoverFromFall() {
    if (isZibbi()) {
        moverOwners::zibbiFallVoice(*this);
        return;
    }
    if (!isNavi()) return;
    ItemOnyon::Mgr* onyons = ItemOnyon::mgr;
    Onyon* home = nullptr;
    if (onyons) {
        // The ship comes first, then the first pod slot, then the pod under the other captain's
        // index: captain 0 tries pods[1]. The range test covers an index outside 0 and 1.
        home = onyons->ship;
        if (!home) home = onyons->firstPodSlot;
        if (!home) {
            const int other = 1 - moverOwners::captainIndex(*this);
            if (other >= 0 && other < ItemOnyon::Mgr::kPodCount) home = onyons->pods[other];
        }
    }
    if (!home) QUTException::panic(kFakeZibbiSource, 1929, "no recover onyon\n");
    // Above the landing place, so that the captain drops onto it.
    setPosition(home->position + Vector3f(0.0f, 150.0f, 0.0f), false);
}

void FakeZibbi::moveWithCollision(float dt) {
    const float r = getMoveRadius();
    // position is the point at the feet, while the trace moves a sphere whose centre lies one
    // radius higher. The same offset is taken off again after the traces.
    Sys::Sphere sphere(position + Vector3f(0.0f, r, 0.0f), r);
    // The push joins a copy of the velocity for the trace. Its height is cleared only after this
    // line, so it still lifts the body in this step but no longer counts in limitPush.
    Vector3f moveVelocity = velocity + collisionPush;
    collisionPush.y = 0.0f;

    MoveInfo info;
    info.sphere = &sphere;
    info.velocity = &moveVelocity;
    info.bounceFactor = bounceFactor;
    info.creature = this;
    info.wallLimit = kFakeZibbiWallLimit;
    info.floorLimit = kFakeZibbiFloorLimit;
    info.roomIndex = -1;
    // The ground has to be found anew in each step; a body that leaves the floor therefore loses
    // it at once.
    groundTriangle = nullptr;

    // Without a map (tools, a level still loading) the body moves freely.
    const bool mapTrace = usesMapCollision() && mapMgr;
    // Kept to recognise a landing, which is a floor now where there was none before.
    Sys::Triangle* floorBefore = floorTriangle;
    if (!mapTrace) {
        sphere.center += velocity * dt;
    } else {
        collisionResult = mapMgr->traceMove(info, dt);
        // The trace returns the velocity as the collisions changed it, and the body goes on with
        // that.
        velocity = moveVelocity;
        if (info.roomIndex != -1 && mapMgr->route) {
            roomIndex = int16_t(info.roomIndex);
            openRoomOf(info.roomIndex);
        }
    }
    takeFloorAndWall(info, floorBefore);

    // Taken again between the traces: a floor already found on the map makes this non-null, so the
    // platform trace does not report the same landing twice.
    floorBefore = floorTriangle;
    if (platMgr) platMgr->traceMove(info, dt);
    if (mapTrace) velocity = moveVelocity;
    takeFloorAndWall(info, floorBefore);

    // A floor can be touched without being ground: the normal must lean less than about 53 degrees
    // from upright. Steeper contacts leave groundTriangle null, and doAnimation then gives no
    // steering.
    if (floorTriangle && floorTriangle->trianglePlane.normal.y > kGroundNormalY) groundTriangle = floorTriangle;

    position = sphere.center - Vector3f(0.0f, r, 0.0f);
    boundingSphere = Sys::Sphere(Vector3f(position.x, sphere.center.y, position.z), r);
    if (mapMgr && mapMgr->hasHiddenFloor()) {
        Sys::Sphere bounds(position, r);
        // The bounds may move the sphere, so position and the bounding sphere are both set again
        // from it.
        mapMgr->keepInsideBounds(bounds);
        position = bounds.center;
        boundingSphere.center = position;
    }
    startWalkDust();
}

void FakeZibbi::takeFloorAndWall(MoveInfo& info, Sys::Triangle* floorBefore) {
    floorTriangle = info.floorTriangle;
    floorNormal = info.floorNormal;
    // Called only on the change from no floor to a floor, not on every step spent standing.
    if (!floorBefore && info.floorTriangle) bounceCallback(info.floorTriangle);
    if (info.wallTriangle && wallCallMute == 0) onWallHit(info.wallNormal);
}

// The cave room map tells the route which room a body entered, so the route
// opens that room's waypoints; the overworld has no rooms.
void FakeZibbi::openRoomOf(int index) {
    // Only a cave floor's map has rooms; a room's waypoints open once.
    auto* caveMap = dynamic_cast<RoomMapMgr*>(mapMgr);
    MapRoom* room = caveMap ? caveMap->getRoom(index) : nullptr;
    if (!room || room->mOpened) return;
    mapMgr->route->openRoom(int16_t(index));
    room->mOpened = true;
}

void FakeZibbi::startWalkDust() {
    // No dust in the air, in water, or for a body that moved 1 unit or less since the last
    // animation step.
    if (!floorTriangle || inWater() || position.distance(previousPosition) <= 1.0f) return;
    float chance = 1.0f / 30.0f;
    // The more Zibbis there are, the rarer the dust of each: alone the chance is about 1 in 30,
    // with 100 of them it is 1 in 120. This keeps a large squad from flooding the screen with
    // effects.
    if (isZibbi()) chance = 1.0f / 30.0f - 0.025f * float(countAllZibbis()) / 100.0f;
    const float draw = pc_rand_fraction();
    if (!(chance >= draw)) return;
    if (floorTriangle->code.code == 8)
        efx::startWalkDustWater(position);
    else
        efx::startWalkDust(position);
}

// --- locomotion --------------------------------------------------------------

float FakeZibbi::measureRecentSpeed(FakeZibbi* mover, const Vector3f& previous, const Vector3f& current,
                                    float frameTime) {
    // Covers the whole method, because the table, its entries and the samples all allocate from
    // the C heap.
    PcHostHeapScope host;
    SpeedHistory& table = g_mover.table();
    if (table.size() > kHistoryLimit) table.clear();
    SpeedEntry& entry = table[mover];
    // Something else moved the body since the last measurement: the older
    // samples say nothing about its walking.
    if (std::fabs(previous.x - entry.lastX) > kTeleportSlack || std::fabs(previous.z - entry.lastZ) > kTeleportSlack)
        entry.samples.clear();
    entry.lastX = current.x;
    entry.lastZ = current.z;
    // Stores the start of the frame, so the oldest sample kept marks the beginning of the measured
    // stretch.
    entry.samples.push_front({previous.x, previous.z, frameTime});

    float sum = 0.0f;
    size_t used = 0;
    while (used < entry.samples.size() && sum < kSpeedWindow) sum += entry.samples[used++].frameTime;
    // Samples beyond the window are dropped. At 30 frames a second one sample fills it, at 60 two
    // and at 120 four, so the speed always covers about the same time.
    entry.samples.resize(used);
    // Frames of no length give no speed, and the division below would fail.
    if (sum == 0.0f) return 0.0f;
    const SpeedSample& oldest = entry.samples[used - 1];
    // Straight-line distance from the oldest sample to the present place, height left out: a body
    // jittering on the spot measures as slow.
    return distance2D(oldest.x, oldest.z, current.x, current.z) / sum;
}

void FakeZibbi::updateWalkMotion() {
    // Uses the distance really covered and not the velocity, so a body pushing against a wall
    // stands or steps instead of running on the spot.
    const float speed = measureRecentSpeed(this, previousPosition, position, frameTime());
    const int lower = motionId(lowerAnimator);
    const int main = motionId(mainAnimator);
    if (lower == kMotionNone) {
        motionRate = kBaseRate;
        return;
    }
    if (main == kMotionUpperOnly) {
        // With an upper-body motion of this kind the legs must play a motion of their own; a
        // walking motion there is treated as a programming error.
        if (isLocomotion(lower)) QUTException::panic(kFakeZibbiSource, 594, "damedayo!\n");
        motionRate = kBaseRate;
        return;
    }
    // The legs are busy with something other than walking, which must not be replaced by a gait.
    if (!isLocomotion(lower)) {
        motionRate = kBaseRate;
        return;
    }

    const FakeZibbiParmSet& p = static_cast<FakeZibbiParms*>(parms)->fakeZibbiParms;
    int wanted;
    float rate;
    // The thresholds are tested in rising order, each branch relying on the ones before it. With
    // the default values a speed of 50 selects the run at 40 + 30 / 75 * 20 = 48.
    if (speed < p.stepStart.value) {
        // A body turning on the spot by more than 0.01 radians steps with its feet at double the
        // standing rate.
        const bool turning = std::fabs(faceDir - previousFaceDir) > 0.01f;
        wanted = turning ? kMotionStepping : kMotionStand;
        rate = turning ? 60.0f : 30.0f;
    } else if (speed < p.walkStart.value) {
        wanted = kMotionStepping;
        rate = 30.0f;
    } else if (speed < p.runStart.value) {
        wanted = kMotionWalk;
        rate = rateBetween(speed, p.walkStart.value, p.runStart.value, p.walkRateMin.value, p.walkRateMax.value);
    } else if (speed < p.escapeStart.value) {
        wanted = kMotionRun;
        rate = rateBetween(speed, p.runStart.value, p.escapeStart.value, p.runRateMin.value, p.runRateMax.value);
    } else {
        wanted = kMotionEscape;
        rate = p.escapeRate.value;
    }

    if (wanted == lower) {
        motionRate = rate;
        return;
    }
    // A newly wanted gait is only noted at first, and any other wish in between starts the count
    // over. It must then hold for four game ticks, so a speed wavering around a threshold does not
    // make the motion flicker.
    if (wanted != pendingMotion) {
        pendingMotion = wanted;
        pendingCount = 0;
        return;
    }
    // Starting off from standing and stopping from a walk need no
    // confirmation.
    const bool quick = (isRunMotion(lower) && wanted == kMotionStand) || (lower == kMotionStand && isRunMotion(wanted));
    // The count is filled at once, so the change happens on the second step in a row that wants
    // it.
    if (quick)
        pendingCount = 4;
    else if (gameTick())
        pendingCount++;
    if (pendingCount < 4) return;
    changeWalkMotion(wanted);
    motionRate = rate;
}

void FakeZibbi::changeWalkMotion(int wanted) {
    // After resetWalkMotion the legs walk alone and the upper body keeps its motion.
    const bool bothAnimators = legsOnlyMotion == kMotionNone;
    if (isRunMotion(motionId(lowerAnimator)) && isRunMotion(wanted)) {
        // Between the gaits the stride goes on where it was.
        const float lowerFrame = lowerAnimator.frame;
        const float mainFrame = mainAnimator.frame;
        lowerAnimator.startAnim(wanted, this);
        if (bothAnimators) mainAnimator.startAnim(wanted, nullptr);
        lowerAnimator.setCurrFrame(lowerFrame);
        if (bothAnimators) mainAnimator.setCurrFrame(mainFrame);
        return;
    }
    if (bothAnimators) mainAnimator.startAnim(wanted, nullptr);
    // Only the running motions report their key events to this body; standing and stepping have no
    // listener.
    lowerAnimator.startAnim(wanted, isRunMotion(wanted) ? this : nullptr);
}

// --- head --------------------------------------------------------------------

void FakeZibbi::dropLook() {
    lookPosition = nullptr;
    lookCountdown = kLookLinger;
    lookCreature = nullptr;
}

void FakeZibbi::clearLook() { dropLook(); }

void FakeZibbi::setLookEnded() {
    // Straight ahead is exactly zero for both angles. A countdown of 0 means that no time limit is
    // running.
    lookPosition = nullptr;
    headYaw = 0.0f;
    headPitch = 0.0f;
    lookCountdown = 0;
}

void FakeZibbi::updateLookCreature() {
    // lookPosition points into a part of the creature, so a dead one is let go before a new target
    // is chosen.
    if (lookCreature && !lookCreature->isAlive()) dropLook();
    chooseLookTarget();
}

void FakeZibbi::lookAtRandomPart(Creature* creature) {
    // Stays null when the current motion keeps no look target, or when the creature is null or has
    // no collision tree; each case ends in dropLook.
    CollPart* part = nullptr;
    if (keepsLook(motionId(mainAnimator)) && creature && creature->collTree)
        part = creature->collTree->getRandomCollPart();
    if (!part) {
        dropLook();
        return;
    }
    // The address is kept and not the value, so the head follows the part as it moves. The pointer
    // is good only while the part exists.
    lookPosition = &part->center;
    lookCountdown = 0;
    lookCreature = creature;
}

void FakeZibbi::updateLook() {
    if (!lookPosition) {
        relaxHead();
        return;
    }
    turnHeadTo(*lookPosition);
    // The countdown runs only from a nonzero value and in game ticks; a look begun with 0 lasts
    // until it is dropped.
    if (gameTick() && lookCountdown != 0 && --lookCountdown == 0) setLookEnded();
}

void FakeZibbi::turnHeadTo(const Vector3f& target) {
    const Vector3f from = getPosition();
    const float dx = target.x - from.x;
    const float dy = target.y - from.y;
    const float dz = target.z - from.z;
    const float yawTarget = tableAtan2(dx, dz);
    const float horizontal = std::sqrt(dx * dx + dz * dz);
    // A target exactly above or below has no horizontal distance and gets a level pitch.
    const float pitchTarget = horizontal == 0.0f ? 0.0f : tableAtan2(dy, horizontal);

    // The target yaw is measured from the body's facing, as headYaw is, in the range from 0 to a
    // full turn.
    const float r = normalizeAngle(yawTarget - faceDir);
    const float y = headYaw;
    float step;
    if (r >= kPi && y <= kPi) {
        step = -kHeadGain * (kTwoPi - (y - r));
        if (std::fabs(step) > kHeadMaxStep) step = -kHeadMaxStep;
    } else if (r < kPi && y > kPi) {
        // The head is on one side and the target on the other, so the way leads through straight
        // ahead. From 350 to 10 degrees the gap is 20 and the step 1; from 240 to 120 it is 240
        // and the step 12, where the shorter way would pass behind the back.
        step = headStep(kTwoPi - (y - r));
    } else {
        step = headStep(angleDifference(yawTarget, normalizeAngle(y + faceDir)));
    }
    // normalizeAngle must come first, because limitTurn expects an angle between 0 and a full
    // turn. The head stays within 120 degrees sideways and 60 up or down.
    headYaw = limitTurn(normalizeAngle(y + step), kTwoPi / 3.0f);
    headPitch = limitTurn(normalizeAngle(headPitch + headStep(angleDifference(pitchTarget, headPitch))), kPi / 3.0f);
}

void FakeZibbi::relaxHead() {
    // Each call takes off a fifth of what is left, the short way round: 0.5 radians becomes 0.4,
    // then 0.32.
    headYaw = normalizeAngle(headYaw + kHeadRelaxGain * angleDifference(0.0f, headYaw));
    headPitch = normalizeAngle(headPitch + kHeadRelaxGain * angleDifference(0.0f, headPitch));
    // Near zero can also mean just below a full turn, so both ends are tested. Once both angles
    // are within 0.1 radians they are set to exactly zero, which the easing alone would never
    // reach.
    const bool yawDone = headYaw < kHeadRelaxDone || headYaw > kTwoPi - kHeadRelaxDone;
    const bool pitchDone = headPitch < kHeadRelaxDone || headPitch > kTwoPi - kHeadRelaxDone;
    if (yawDone && pitchDone) setLookEnded();
}

void FakeZibbi::headJointCallback(Q3DJoint* joint, int pass) {
    // Acts on the first pass only, so the turn is applied once per joint.
    if (pass != 0 || !joint || !Q3DMtxCalc::sMtxBuffer) return;
    if (optimiseController && !optimiseController->mZibbiNeck.value) return;
    const float a = publishedHeadPitch;
    const float b = publishedHeadYaw;
    const float sa = tableSin(a), ca = tableCos(a), sb = tableSin(b), cb = tableCos(b);
    const pc_mtx34 turn = {{ca, sa, 0.0f, 0.0f}, {-sa * cb, ca * cb, -sb, 0.0f}, {-sa * sb, ca * sb, cb, 0.0f}};
    pc_mtx34& world = Q3DMtxCalc::sMtxBuffer->jointMatrices[joint->index];
    pc_mtx34 turned;
    // The turn stands on the right of the product and so acts in the joint's own space, on top of
    // the pose the animation gave it.
    pc_mtx_concat(world, turn, turned);
    pc_mtx_copy(turned, world);
    // The current matrix has to match the stored one, so that joints below the head build on the
    // turned matrix.
    pc_mtx_copy(turned, Q3DMtxCalc::sCurrentMtx);
}

// --- draw entry --------------------------------------------------------------

void FakeZibbi::enterDrawLists() {
    beforeDrawEntry();
    if (!model) return;
    if (lodFlags & kLODVisible) {
        model->show();
    } else {
        // In one-player play no other view may see the body.
        const int mode = gameSystemMode();
        const bool otherViews = mode == GAME_MODE_VERSUS || mode == GAME_MODE_CHALLENGE_2P || rules_coop_two_captains();
        if (!otherViews) return;
        // The model is hidden but still entered below, since another view may need it in the
        // lists.
        model->hide();
    }
    if (model->q3dModel) model->q3dModel->entry();
}

} // namespace Game
