// The spider's object and manager: its scale and nest at birth, the walk
// home with its sway and pauses, the body tilted to the walls and slopes it
// runs over, its effects and the rules of what may hurt it.
#include "Game/Fauna/Jigumo.h"

#include <cfloat>
#include <cmath>

#include "FrameTiming.h"
#include "Game/Zibbi/AIConstants.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Map/MapMgr.h"
#include "Game/Fauna/Nest.h"
#include "Game/Sections/SingleGameSection.h"
#include "Game/Map/seaMgr.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "efx/Arg.h"
#include "efx/TEnemyGeneral.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "sysMath.h"

namespace Game::Jigumo {

namespace {

// Converts the sway and the turn limit from degrees to radians, the unit that faceDir and the
// table functions use.
constexpr float kJgmDegToRad = kPi / 180.0f;
constexpr float kNoAngle = -1000.0f;
constexpr float kMinMouthRadius = 25.0f;
constexpr float kAirborneHeight = 100.0f;
constexpr int kAirborneTicks = 30;
constexpr float kProbeOffset = 2.0f;
constexpr float kTraceThreshold = 0.6f;
constexpr float kLiftDecay = 0.95f;
constexpr float kLiftSnap = 1.1f;
constexpr float kBlendStep = 0.1f;
constexpr int kCheckpointTicks = 60;
// Squared, to match distance2XZ: the spider counts as stuck when it has moved less than 20 units
// between checkpoints.
constexpr float kStuckDistance2 = 400.0f;
constexpr float kNudge = 2.0f;
constexpr float kShadowLift = 2.0f;
constexpr float kShadowDistance = 80.0f;
constexpr float kShadowSize = 15.0f;
constexpr float kGaugeRadius = 10.0f;
constexpr float kSmokeScale = 1.625f;
constexpr float kPetrifiedBodyRadius = 30.0f;
constexpr uint32_t kLoaderFlags = 0x240030u;
constexpr uint32_t kMtxMask = 0xF000u;
constexpr uint32_t kMtxMode2 = 0x2000u;
constexpr const char* kBodyJoint = "body_joint1";
constexpr const char* kBiteJoint = "kamu_joint1";

float dt() { return Creature::frameTime(); }
// Tick counters in this file step only on frames where this holds, so their lengths are in ticks,
// while continuous motion is scaled by dt() or EnemyFunc::frameRatio().
bool tickFrame() { return frame_timing::tickDue(); }

float seaLevelOr(Obj& o, float otherwise) { return o.waterBox ? o.waterBox->getSeaLevel() : otherwise; }

float distance2XZ(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// A steep wall tilts the body no further than an up component of `minY`:
// the horizontal part is scaled so that the normal stays of unit length.
void limitTilt(Vector3f& normal, float minY) {
    // With minY 0.6 the horizontal part must be 0.8 long, since 0.64 + 0.36 = 1, so (1, 0, 0)
    // becomes (0.8, 0.6, 0). A normal with no horizontal part has no direction to tilt in and
    // becomes straight up. minY must lie within -1 to 1, or the square root is not a number.
    const float horizontal = std::sqrt(normal.x * normal.x + normal.z * normal.z);
    const float wanted = std::sqrt(1.0f - minY * minY);
    const float k = horizontal > 0.0f ? wanted / horizontal : 0.0f;
    normal = Vector3f(normal.x * k, horizontal > 0.0f ? minY : 1.0f, normal.z * k);
}

// The states in which the spider is neither alive nor collidable once petrification ends.
// clearTargetVelocity and doFinishStoneState must agree on this set, because one undoes what the
// other switched on.
bool hiddenState(StateID id) { return id == kWait || id == kAppear || id == kHide || id == kSearch; }

// Falls back to the object's own position when the tree or the part is missing, so distance
// comparisons still get a usable point.
Vector3f partCentre(Obj& o, uint32_t tag) {
    CollPart* part = o.collTree ? o.collTree->getCollPart(tag) : nullptr;
    return part ? part->center : o.position;
}

} // namespace

ProperParms::ProperParms()
    : Parameters("JigumoParms"),
      carrySpeed(this, makeID32("fp01"), "運搬速度", 100.0f, 0.0f, 300.0f),
      returnSpeed(this, makeID32("fp02"), "帰還速度", 100.0f, 0.0f, 300.0f),
      scaleMin(this, makeID32("fp03"), "最小スケール", 1.0f, 0.0f, 3.0f),
      scaleMax(this, makeID32("fp04"), "最大スケール", 1.2f, 0.0f, 3.0f),
      whiteDamage(this, makeID32("fp05"), "白ゾビ毒ダメージ", 300.0f, 0.0f, 1000.0f),
      hideTicks(this, makeID32("ip01"), "潜伏時間", 30, 0, 120) {}

// The spider's own parameters follow the base ones in the same stream, so the two reads must keep
// this order.
void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// Passes a living Zibbi that is not stuck to anything, not held in a mouth and not already heading
// for this owner, and whose height lies between minY and maxY with both ends included.
bool ConditionHeightCheckZibbi::satisfy(Zibbi* zibbi) {
    if (!zibbi || zibbi->isStickTo() || !zibbi->isAlive() || zibbi->stickTarget == owner || zibbi->isStickToMouth())
        return false;
    const float y = zibbi->getPosition().y;
    return minY <= y && y <= maxY;
}

// --- life ------------------------------------------------------------------------------

Obj::Obj() {
    animator = &properAnimator;
    mouthSlots.alloc(1);
    quakeStunnable = 1;
    orientation = targetOrientation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    setFSM(new FSM);
}

Obj::~Obj() {
    delete fsm;
    delete[] mouthSlots.slots;
    // The pointer refers to properAnimator, a member that is destroyed before the base destructor
    // runs, so it is cleared here.
    animator = nullptr;
}

// The object owns the machine from here on and the destructor deletes it. No state is current
// until onInit starts kAppear.
void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

// Small spiders keep a workable bite: a factor of 20 at scale 1.2 gives 24, which is raised to 25.
// The result depends on scaleFactor, so the slots must be given it again whenever the scale
// changes.
float Obj::mouthRadius() const { return std::fmax(kMinMouthRadius, spiderParms().mouthRadiusFactor * scaleFactor); }

float Obj::biteJointFactor() const { return biteJointShrunk ? 0.01f : spiderParms().biteJointScale; }

void Obj::initMouthSlots() {
    if (model && model->getJoint(kBiteJoint)) mouthSlots.setup(0, model, kBiteJoint);
    // mouthRadius() reads the parameters, so without them the slot keeps the radius it had.
    if (!parms) return;
    if (MouthCollPart* part = mouthSlots.getSlot(0)) part->radius = part->baseRadius = mouthRadius();
}

void Obj::onBirth(const Vector3f& birthPosition, float birthFaceDir) {
    EnemyBase::onBirth(birthPosition, birthFaceDir);
    nest = nullptr;
    EnemyMgrBase* nests = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(Nest::kType) : nullptr;
    // The nest is optional: with no nest manager the spider lives without one and the other
    // methods test for null. If the manager exists, though, a failed birth stops the program.
    if (nests) {
        EnemyBirthArg at;
        at.position = birthPosition;
        at.faceDir = birthFaceDir;
        EnemyBase* born = generalEnemyMgr->birth(Nest::kType, at);
        if (!born) QUTException::panic(kSource, 86, "Z2Assert");
        born->init(nullptr);
        nest = static_cast<Nest::Obj*>(born);
        nest->setOwnerType(kType);
        scaleNest();
    }
    for (int i = 0; i < mouthSlots.count; ++i) mouthSlots.slots[i].radius = mouthRadius();
}

// The scale is stored three times on the nest: the factor, the model's scale and the root of the
// collision tree. Changing one alone would let the visible nest and its collision drift apart.
// Without a nest this does nothing, so setParameters may call it at any time.
void Obj::scaleNest() {
    if (!nest) return;
    nest->scaleFactor = scaleFactor;
    nest->scale = Vector3f(scaleFactor, scaleFactor, scaleFactor);
    if (nest->collTree && nest->collTree->root) nest->collTree->root->setScale(scaleFactor);
}

void Obj::setParameters() {
    EnemyBase::setParameters();
    const ProperParms& p = own();
    // Picks one of five evenly spaced sizes, given a pc_rand() from 0 to 32767. With limits 1.0
    // and 1.2 the sizes are 1.0, 1.04, 1.08, 1.12 and 1.16. A draw of 20000 gives 3.05, cut to
    // step 3, hence 1.12.
    const int k = int(float(pc_rand()) / 32768.0f * 5.0f);
    const float s = p.scaleMin.value + float(k) * (p.scaleMax.value - p.scaleMin.value) / 5.0f;
    scaleFactor = s;
    scale = Vector3f(s, s, s);
    scaleNest();
    // Everything derived from the scale is refreshed here: the mouth, the culling sphere and the
    // body radius. A new value that depends on the size belongs in this group.
    for (int i = 0; i < mouthSlots.count; ++i) mouthSlots.slots[i].radius = mouthRadius();
    lodSphere.radius = general().lodRadius.value * s;
    bodyRadius = general().zibbiCollRadius.value * s;
}

void Obj::onInit(CreatureInitArg* arg) {
    // Gives the machine a current state while the base initialisation runs; setFSM left it with
    // none.
    fsm->start(this, kAppear, nullptr);
    EnemyBase::onInit(arg);
    finishWaterEffect();
    baseHeading = faceDir;
    surfaceHoldTimer = 0;
    targetSurfaceNormal = surfaceNormal = Vector3f(0.0f, 1.0f, 0.0f);
    carryTimer = carryInterval = 0.0f;
    // Starting as paused with a zero interval means that the first key event 1 of a carry, once a
    // tick has passed, switches to the walking motion.
    carryPaused = 1;
    orientation = targetOrientation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    orientationBlend = 0.0f;
    biteJointShrunk = 0;
    checkpoint = homePosition;
    slideStart = Vector3f();
    wobbleRamp = 0.0f;
    keepAttackTags = 0;
    checkpointTimer = 0;
    effectPos = position;
    liftFactor = 1.0f;
    airborneTimer = 0;
    bodyJoint = model ? model->getJoint(kBodyJoint) : nullptr;
    if (!bodyJoint) QUTException::panic(kSource, 151, "Z2Assert");
    // Its entry actions hold over the base's defaults.
    fsm->start(this, kAppear, nullptr);
    if (!model) QUTException::panic(kSource, 158, "Z2Assert");
    if (model->getJointIndex(kBiteJoint) == 0) QUTException::panic(kSource, 163, "Z2Assert");
    // The callback receives only the joint and the pass, not the spider, so calcModelMatrix hands
    // the object over through the static biteOwner.
    if (SysShape::Joint* bite = model->getJoint(kBiteJoint))
        if (bite->q3dJoint) bite->q3dJoint->callback = &Obj::biteJointCallback;
    bodyRadius = general().zibbiCollRadius.value * scaleFactor;
    // The effects keep pointers into this object and follow it without further calls. The water
    // effects and the smoke use effectPos, which moveStep puts at sea level in water.
    attackEffect.setPosPtr(&position);
    backEffect.setPosPtr(&position);
    smokeEffect.setPosPtr(&effectPos);
    for (efx::TChasePosYRot& e : attackWaterEffect.mItems) e.mPosition = &effectPos, e.mAngle = &faceDir;
    for (efx::TChasePosYRot& e : backWaterEffect.mItems) e.mPosition = &effectPos, e.mAngle = &faceDir;
}

void Obj::onKill(CreatureKillArg* arg) {
    EnemyBase::onKill(arg);
    // The nest fades out by itself after this, so the pointer is dropped and must not be used
    // again.
    if (nest) nest->startFade();
    nest = nullptr;
}

float Obj::getCellRadius() { return general().mapPolygonRadius.value * scaleFactor; }

void Obj::doUpdate() {
    // Petrification freezes the state machine in its current state, which doFinishStoneState later
    // reads to decide what to restore.
    if (!(statusFlags & Petrified)) fsm->exec(this);
}

// --- the body ----------------------------------------------------------------------------

Vector3f Obj::getCollisionOffset() {
    if (isStationaryOrConstrained()) return Vector3f();
    // Shifts the probe two units along the heading, or two units behind it while calmHide is set:
    // for faceDir 0 the offset is (0, 0, 2) or (0, 0, -2).
    const float sign = calmHide ? -kProbeOffset : kProbeOffset;
    return Vector3f(tableSin(faceDir) * sign, 0.0f, tableCos(faceDir) * sign);
}

// Chooses between two rules. The wall rule follows a touched wall and stays in force until
// surfaceHoldTimer runs out, so a brief loss of contact does not drop the spider. The floor rule
// takes over when the hold has ended, and at once during an attack or while airborneTimer runs.
// Null pointers, and a wall normal of zero, mean no contact.
void Obj::updateSurfaceNormal(const Vector3f* wallContact, const Vector3f* floorContact) {
    const Parms& p = spiderParms();
    const bool attacking = getStateID() == kAttack;
    bool floorRule = attacking || airborneTimer > 0;
    if (!floorRule) {
        if (wallContact && (wallContact->x != 0.0f || wallContact->y != 0.0f || wallContact->z != 0.0f)) {
            targetSurfaceNormal = *wallContact;
            surfaceHoldTimer = p.surfaceHoldFrames;
        } else if (surfaceHoldTimer == 0) {
            floorRule = true;
        }
    }
    if (!floorRule) {
        if (!(targetSurfaceNormal == surfaceNormal)) orientationBlend = 0.0f;
        if (targetSurfaceNormal.y < p.minSurfaceNormalY) limitTilt(targetSurfaceNormal, p.minSurfaceNormalY);
        surfaceNormal = targetSurfaceNormal;
        // Raises the spider a little on each update while the wall rule holds, which carries it up
        // the wall. moveStep doubles liftFactor when the spider is stuck.
        if (!isStationaryOrConstrained()) position.y += p.surfaceLift * liftFactor;
    } else {
        // With no floor contact the last target normal is kept, so the body does not snap upright
        // in mid-air. A constrained spider is set upright whatever it touches.
        Vector3f wanted = floorContact ? *floorContact : targetSurfaceNormal;
        if (isStationaryOrConstrained()) wanted = Vector3f(0.0f, 1.0f, 0.0f);
        if (!(wanted == targetSurfaceNormal)) orientationBlend = 0.0f;
        targetSurfaceNormal = wanted;
        surfaceNormal = wanted;
        if (tickFrame()) liftFactor *= std::pow(kLiftDecay, EnemyFunc::frameRatio());
    }
    // Ends the decay: at a frame ratio of 1, a factor of 2 falls to about 1.08 after twelve ticks
    // and becomes 1. It also brings 0.95 back to 1, so the lift does not fade away over a long
    // walk on the floor.
    if (liftFactor < kLiftSnap) liftFactor = 1.0f;
    if (tickFrame() && surfaceHoldTimer > 0) --surfaceHoldTimer;
}

void Obj::updateBodyOrientation() {
    const EnemyParmsBase::Parms& g = general();
    // More than 100 units above the lowest ground in a cave, the wall hold is cancelled and the
    // floor rule is forced. The 30 ticks start afresh on each update at that height, so they run
    // out only after the spider has come down.
    if (isInCave() && mapMgr && position.y - mapMgr->getMinY(position) > kAirborneHeight) {
        surfaceHoldTimer = 0;
        airborneTimer = kAirborneTicks;
    }
    if (airborneTimer > 0 && tickFrame()) --airborneTimer;

    collisionOffset = getCollisionOffset();
    const Vector3f* wall = nullptr;
    const Vector3f* floor = nullptr;
    MoveInfo info;
    if (mapMgr) {
        // The sphere's centre sits one radius above the position, so that its lowest point is at
        // the spider's feet.
        Sys::Sphere sphere(position + collisionOffset + Vector3f(0.0f, g.mapCollRadius.value, 0.0f),
                           g.mapCollRadius.value);
        // The probe asks for contacts only: the real move is the simulation's.
        Vector3f probeVelocity = velocity;
        info.sphere = &sphere;
        info.velocity = &probeVelocity;
        info.bounceFactor = enemyParms()->property.wallReflection.value;
        info.creature = this;
        info.wallLimit = kTraceThreshold;
        info.floorLimit = tableSin(kPi / 4.0f);
        mapMgr->traceMove(info, dt());
        if (info.wallTriangle) wall = &info.wallNormal;
        if (info.floorTriangle) floor = &info.floorNormal;
    }
    updateSurfaceNormal(wall, floor);

    // Builds a right-angled frame from the surface normal and the heading: s is the side axis and
    // f2 the heading laid onto the surface. On flat ground with faceDir 0, s is (1, 0, 0) and f2
    // is (0, 0, 1), giving no rotation. The normal must not be parallel to the heading, or the
    // cross product vanishes; a positive minSurfaceNormalY ensures this for walls.
    Vector3f f(tableSin(faceDir), 0.0f, tableCos(faceDir));
    f.normalise();
    Vector3f u = surfaceNormal;
    Vector3f s = u.cross(f);
    s.normalise();
    Vector3f f2 = s.cross(u);
    f2.normalise();
    Matrix34f rot;
    rot.m[0][0] = s.x, rot.m[1][0] = s.y, rot.m[2][0] = s.z;
    rot.m[0][1] = u.x, rot.m[1][1] = u.y, rot.m[2][1] = u.z;
    rot.m[0][2] = f2.x, rot.m[1][2] = f2.y, rot.m[2][2] = f2.z;
    rot.setTranslation(Vector3f());
    targetOrientation.fromMatrix(rot);
    // Each update turns from the current orientation, not from a fixed start, by a growing share:
    // 0.1, then 0.2 of what is left, and so on at a frame ratio of 1. The turn thus begins softly
    // and closes fast. updateSurfaceNormal resets the blend when the target normal changes.
    if (orientationBlend < 1.0f) {
        const float p = EnemyFunc::frameRatio();
        float step = std::fmin(1.0f, orientationBlend + kBlendStep * p);
        if (p != 1.0f) step = 1.0f - std::pow(1.0f - step, p);
        orientationBlend = step;
        Quat a = orientation;
        Quat b = targetOrientation;
        // A quaternion and its negative describe the same rotation. Flipping the sign when the dot
        // product is negative makes the blend take the shorter way round.
        if (a.dot(b) < 0.0f) b = Quat(-b.w, -b.x, -b.y, -b.z);
        Quat::slerp(a, b, step, orientation);
    } else {
        orientationBlend = 0.0f;
        orientation = targetOrientation;
    }
    orientation.normalise();
    baseMatrix.makeQ(orientation);
    // Scaling the columns applies the scale along the body's own axes, after the tilt. The
    // rotation must be written first, because makeQ would overwrite the scale.
    for (int row = 0; row < 3; ++row) {
        baseMatrix.m[row][0] *= scale.x;
        baseMatrix.m[row][1] *= scale.y;
        baseMatrix.m[row][2] *= scale.z;
    }
    baseMatrix.setTranslation(position);
}

Obj* Obj::biteOwner = nullptr;

// Sets the bite joint to a fixed size in world space while prey is held. Each column's length is
// the joint's scale along one axis, so multiplying by s / length replaces that scale and keeps the
// direction: a length of 1.2 with s 0.6 gives k 0.5. A column of zero length stays zero.
void Obj::biteJointCallback(Q3DJoint* joint, int pass) {
    if (pass != 0 || !joint || !biteOwner || !Q3DMtxCalc::sMtxBuffer) return;
    const float s = biteOwner->biteJointFactor();
    pc_mtx34& world = Q3DMtxCalc::sMtxBuffer->jointMatrices[joint->index];
    for (int column = 0; column < 3; ++column) {
        const float length = std::sqrt(world[0][column] * world[0][column] + world[1][column] * world[1][column] +
                                       world[2][column] * world[2][column]);
        const float k = length > 0.0f ? s / length : 0.0f;
        for (int row = 0; row < 3; ++row) world[row][column] *= k;
    }
    // The current matrix must match the stored joint matrix, so that calculations continuing from
    // it use the new scale.
    pc_mtx_copy(world, Q3DMtxCalc::sCurrentMtx);
}

void Obj::calcModelMatrix() {
    MouthCollPart* slot = mouthSlots.getSlot(0);
    // Set only for the duration of this spider's own calculation and only with prey in the mouth.
    // Left set, it would make the callback resize another model's joint with this spider's factor.
    biteOwner = slot && slot->stuckCreature ? this : nullptr;
    EnemyBase::calcModelMatrix();
    biteOwner = nullptr;
}

void Obj::calcBaseMatrix() {
    // This way out also skips the surface probe and the countdown of surfaceHoldTimer and
    // airborneTimer, which take place in updateBodyOrientation.
    if (isCarcass() || !spiderParms().tiltToSurface) {
        EnemyBase::calcBaseMatrix();
        return;
    }
    updateBodyOrientation();
}

// On a wall all three components follow the target velocity and gravity is left out, so the spider
// can climb. On the floor, or when stunned, only X and Z follow it and gravity pulls on Y. A stun
// therefore makes a climbing spider fall.
void Obj::updateVelocity(float frameTime) {
    const Parms& p = spiderParms();
    const bool stunned = (physicsFlags & (EarthquakeStun | FitStun)) != 0;
    if (surfaceHoldTimer >= 1 && !stunned) {
        const float k = frameTime / enemyParms()->property.accel.value;
        velocity += (targetVelocity - velocity) * k;
        return;
    }
    const float k = frameTime / enemyParms()->property.accel.value;
    velocity.x += (targetVelocity.x - velocity.x) * k;
    velocity.z += (targetVelocity.z - velocity.z) * k;
    const bool attacking = getStateID() == kAttack;
    if (surfaceNormal.y != 1.0f) {
        const float h = attacking ? 0.0f : p.slopePush;
        // The normal's horizontal part points away from the slope, so subtracting it presses the
        // spider against the slope.
        velocity.x -= surfaceNormal.x * h;
        velocity.z -= h * surfaceNormal.z;
    }
    // An earthquake or a fall takes precedence over an attack: with both, gravity is tripled, not
    // multiplied by 2.5. FitStun alone does not change it.
    const float m = (physicsFlags & (EarthquakeStun | FallImpact)) ? 3.0f : attacking ? 2.5f : 1.0f;
    velocity.y -= frameTime * aiGravity() * m;
}

// --- walking -----------------------------------------------------------------------------

void Obj::turnToward(const Vector3f& point) {
    EnemyFunc::turnToward(this, point, general().turnSpeedRate.value, general().turnSpeedMax.value,
                          EnemyFunc::frameRatio());
}

void Obj::moveStep() {
    const Parms& p = spiderParms();
    const EnemyParmsBase::Parms& g = general();
    effectPos = position;
    if (waterBox) effectPos.y = seaLevelOr(*this, position.y);
    const StateID id = getStateID();
    float speed = g.moveSpeed.value;
    if (id == kCarry) speed = own().carrySpeed.value;
    if (id == kMiss || id == kReturn) speed = own().returnSpeed.value;
    if (id == kEat) speed = 0.0f;
    // An attack runs straight along faceDir without turning, so the direction must be right before
    // the state begins.
    if (id == kAttack) {
        targetVelocity.x = tableSin(faceDir) * speed;
        targetVelocity.z = tableCos(faceDir) * speed;
        return;
    }
    const bool homeWalk = id == kMiss || id == kReturn;
    // The spider's own walk below serves kCarry, and also kMiss and kReturn when walkHomeMode is
    // off. Other states use the common walk, including kEat, whose speed is zero.
    if ((homeWalk && p.walkHomeMode) || (!homeWalk && id != kCarry)) {
        EnemyFunc::walkToPosition(this, goalPos, speed, g.turnSpeedRate.value, g.turnSpeedMax.value);
        return;
    }
    const float ratio = EnemyFunc::frameRatio();
    const float d = std::sqrt(distance2XZ(position, goalPos));
    float w = 0.0f;
    if (p.headingWobble)
        w = std::sin(360.0f * d * p.wobbleFrequency / g.territoryRadius.value + 180.0f) * p.wobbleAmplitude;
    // The old ramp value is used for this step, so the sway starts from nothing after
    // startStateEffects resets it for a carry and reaches full strength over about ten frames at a
    // ratio of 1.
    const float r = wobbleRamp;
    wobbleRamp = std::fmin(1.0f, wobbleRamp + kBlendStep * ratio);
    if (id == kCarry && p.carryPause) {
        if (tickFrame()) carryTimer += 1.0f;
        if (keyEvent(1) && carryTimer > carryInterval) {
            // Pauses are allowed only on the floor. On a wall the event ends a pause or lets the
            // walk go on.
            if (surfaceHoldTimer <= 0) {
                carryPaused = carryPaused ? 0 : 1;
            } else {
                carryPaused = 0;
            }
            if (carryPaused) {
                startMotion(Motion::kCarryPause, nullptr);
                fadeAllEffects();
            } else {
                startMotion(Motion::kCarry, nullptr);
                startStateEffects();
            }
            carryInterval = float(pc_rand()) / 32768.0f * p.carryPauseMaxInterval;
            carryTimer = 0.0f;
        }
        // The pause slows down steadily: 10 ticks into an interval of 40 with a carryPauseSpeed of
        // 0.5, the factor is 0.75 * 0.5 = 0.375. The comparison also keeps a zero interval out of
        // the division.
        if (carryPaused && carryTimer < carryInterval) speed *= (1.0f - carryTimer / carryInterval) * p.carryPauseSpeed;
    }
    // Each attached Zibbi takes off a fifth of the speed: three leave 40 percent, and four or more
    // leave 20 percent.
    if (id == kCarry && p.slowByStuck) speed *= 1.0f - std::fmin(0.8f, 0.2f * float(stuckZibbiCount));
    // Restores the true walking direction. The previous call left faceDir with the sway and, in a
    // carry, a half turn added for display; steering from that value would send the spider the
    // wrong way.
    faceDir = baseHeading;
    if (tickFrame()) ++checkpointTimer;
    if (checkpointTimer > kCheckpointTicks) {
        // Too little progress since the last checkpoint: the spider is moved two units along its
        // heading, backwards unless calmHide is set. On a wall it also gets double lift; on the
        // floor the wall hold is started, so that it tries to climb over the obstacle.
        if (distance2XZ(position, checkpoint) < kStuckDistance2) {
            const float sign = calmHide ? kNudge : -kNudge;
            position.x += tableSin(baseHeading) * sign;
            position.z += tableCos(baseHeading) * sign;
            if (surfaceHoldTimer > 0) {
                liftFactor = 2.0f;
            } else {
                liftFactor = 1.0f;
                surfaceHoldTimer = p.surfaceHoldFrames;
            }
        }
        checkpoint = position;
        checkpointTimer = 0;
    }
    const float angle = tableAtan2(goalPos.x - position.x, goalPos.z - position.z);
    const float turn = EnemyFunc::frameTurn(angleDifference(angle, faceDir), g.turnSpeedRate.value,
                                            g.turnSpeedMax.value * kJgmDegToRad, ratio);
    faceDir = normalizeAngle(faceDir + turn);
    const float sway = r * w * kJgmDegToRad;
    targetVelocity.x = speed * tableSin(faceDir + sway);
    targetVelocity.z = speed * tableCos(faceDir + sway);
    // Saved before the sway and the half turn are added, since the next call steers from this
    // value.
    baseHeading = faceDir;
    const float limit = g.turnSpeedMax.value;
    const float swayLimited = std::fmax(-limit, std::fmin(limit, sway));
    // In a carry the body faces away from its path: with a heading of 0 the spider moves along +Z
    // while faceDir is about pi, so it drags its prey home backwards.
    faceDir = normalizeAngle(faceDir + (id == kCarry ? kPi : 0.0f) + swayLimited);
    rotation.y = faceDir;
    // Clearing velocity as well as its target stops the spider at once; otherwise updateVelocity
    // would let it glide to a halt.
    if (carryPaused && p.carryPauseSpeed == 0.0f) velocity = targetVelocity = Vector3f();
}

void Obj::boostStartVelocity() {
    // Covers the first tenth of the motion: of 40 frames, frame 3 is still boosted and frame 4 is
    // not.
    if (getMotionFrame() < getMotionFrameMax() / 10.0f) {
        velocity.x *= 2.0f;
        velocity.z *= 2.0f;
    }
}

Creature* Obj::findTarget(float angleDegrees, float range) {
    // The distances bound the searches as well: each starts unbounded.
    float zibbiDistance2 = FLT_MAX;
    float naviDistance2 = FLT_MAX;
    Zibbi* zibbi = EnemyFunc::getNearestZibbi(this, angleDegrees, range, &zibbiDistance2);
    Navi* navi = EnemyFunc::getNearestNavi(this, angleDegrees, range, &naviDistance2);
    // The Zibbi wins only if it is strictly nearer, so at equal distance the Navi is taken. The
    // result is null when neither is found.
    if (zibbi && (!navi || naviDistance2 > zibbiDistance2)) return zibbi;
    return reinterpret_cast<Creature*>(navi);
}

void Obj::slideToHome(float t) {
    // slideStart must be set before the first call, with t then rising from 0. Past 1 the position
    // is set to home exactly, so a late step cannot overshoot.
    if (t > 1.0f) {
        position = homePosition;
        return;
    }
    position = slideStart + (homePosition - slideStart) * t;
}

// --- effects -----------------------------------------------------------------------------

void Obj::startStateEffects() {
    efx::ArgScale arg(position, scaleFactor);
    switch (getStateID()) {
    case kAttack:
        if (waterBox) {
            effectPos = position;
            effectPos.y = seaLevelOr(*this, position.y);
            attackWaterEffect.create(&arg);
        } else {
            attackEffect.create(&arg);
        }
        break;
    case kCarry:
        wobbleRamp = 0.0f;
        if (waterBox)
            backWaterEffect.create(&arg);
        else
            backEffect.create(&arg);
        break;
    case kReturn:
        if (!waterBox) {
            efx::ArgScale smoke(position, kSmokeScale * scaleFactor);
            smokeEffect.create(&smoke);
        }
        break;
    default: break;
    }
}

void Obj::fadeAllEffects() {
    attackEffect.fade();
    attackWaterEffect.fade();
    backEffect.fade();
    backWaterEffect.fade();
    smokeEffect.fade();
}

void Obj::hideEffects() {
    attackEffect.hide();
    attackWaterEffect.hide();
    backEffect.hide();
    backWaterEffect.hide();
    smokeEffect.hide();
}

void Obj::showEffects() {
    attackEffect.show();
    attackWaterEffect.show();
    backEffect.show();
    backWaterEffect.show();
    smokeEffect.show();
}

void Obj::createMouthDiveEffect() {
    MouthCollPart* slot = mouthSlots.getSlot(0);
    if (!slot || !slot->stuckCreature) return;
    Vector3f at = slot->stuckCreature->getPosition();
    at.y = seaLevelOr(*this, at.y);
    efx::ArgScale arg(at, scaleFactor);
    efx::TEnemyDive().create(&arg);
}

// Swaps the running effect for its water form as the spider enters water; outWaterCallback does
// the reverse. kReturn has no water form, so its smoke just fades.
void Obj::inWaterCallback(WaterBox* box) {
    EnemyBase::inWaterCallback(box);
    efx::ArgScale arg(position, scaleFactor);
    switch (getStateID()) {
    case kReturn: smokeEffect.fade(); break;
    case kCarry:
        backWaterEffect.create(&arg);
        backEffect.fade();
        break;
    case kAttack:
        effectPos = position;
        effectPos.y = seaLevelOr(*this, position.y);
        attackWaterEffect.create(&arg);
        attackEffect.fade();
        break;
    default: break;
    }
}

void Obj::outWaterCallback() {
    EnemyBase::outWaterCallback();
    efx::ArgScale arg(position, scaleFactor);
    switch (getStateID()) {
    case kAttack:
        attackEffect.create(&arg);
        attackWaterEffect.fade();
        break;
    case kReturn: smokeEffect.create(&arg); break;
    case kCarry:
        backEffect.create(&arg);
        backWaterEffect.fade();
        break;
    default: break;
    }
}

// --- reactions ---------------------------------------------------------------------------

bool Obj::damageCallBack(Creature* source, float damage, CollPart* part) {
    if (statusFlags & Petrified) {
        EnemyBase::damageCallBack(source, damage, part);
        return true;
    }
    const StateID id = getStateID();
    if (id != kCarry && id != kReturn) return false;
    if (source) {
        const Vector3f from = source->getPosition();
        const float toHead = from.distance(partCentre(*this, makeID32("head")));
        const float toBody = from.distance(partCentre(*this, makeID32("body")));
        if (toBody > toHead) return false;
    }
    EnemyBase::damageCallBack(source, damage, part);
    return true;
}

// Touching a nest clears the probe offset before the base handles the event. While petrified, each
// contact with a Zibbi also deals one point of damage.
void Obj::collisionCallback(CollEvent& event) {
    Creature* other = event.other;
    if (other && other->isLivingThing() && static_cast<EnemyBase*>(other)->getEnemyTypeID() == Nest::kType)
        collisionOffset = Vector3f();
    EnemyBase::collisionCallback(event);
    if ((statusFlags & Petrified) && other && other->isZibbi()) damageCallBack(other, 1.0f, nullptr);
}

// When pressKills is on, a Zibbi landing on a part during kCarry or kReturn kills at once,
// whatever the damage value. A petrified spider takes ordinary damage instead.
bool Obj::pressCallBack(Creature* source, float damage, CollPart* part) {
    if (statusFlags & Petrified) {
        damageCallBack(source, damage, part);
        return true;
    }
    const StateID id = getStateID();
    if ((id != kCarry && id != kReturn) || !part || !spiderParms().pressKills) return false;
    if (!source || !source->isZibbi() || id == kDead) return false;
    statusFlags |= LifeGauge;
    life = 0.0f;
    transitTo(kDead);
    return true;
}

bool Obj::eatWhiteZibbiCallBack(Creature* source, float) {
    // The incoming amount is ignored in favour of the spider's own parameter.
    return EnemyBase::eatWhiteZibbiCallBack(source, own().whiteDamage.value);
}

bool Obj::earthquakeCallBack(Creature* source, float power) {
    // A spider holding to a wall, or in kFlick, is not shaken off by an earthquake.
    if (!quakeStunnable || getStateID() == kFlick || surfaceHoldTimer > 0) return false;
    return EnemyBase::earthquakeCallBack(source, power);
}

void Obj::setTags(uint32_t body, uint32_t head) {
    if (!collTree) return;
    if (CollPart* part = collTree->getCollPart(makeID32("body"))) part->specialTag = ID32(body);
    if (CollPart* part = collTree->getCollPart(makeID32("head"))) part->specialTag = ID32(head);
}

// Goes well beyond stopping the spider: it makes even a hidden one alive, collidable and wide
// enough to be hit while petrified. doFinishStoneState undoes this.
void Obj::clearTargetVelocity() {
    targetVelocity = Vector3f();
    setTags(makeID32("st__"), makeID32("_t__"));
    fadeAllEffects();
    statusFlags |= LifeGauge;
    setAlive(true);
    setCollisionActive(true);
    if (hiddenState(getStateID())) bodyRadius = kPetrifiedBodyRadius * scaleFactor;
}

void Obj::doFinishStoneState() {
    // keepAttackTags leaves the tags in place for a state that still needs them.
    if (!keepAttackTags) setTags(makeID32("____"), makeID32("____"));
    if (hiddenState(getStateID())) {
        statusFlags &= ~uint32_t(LifeGauge);
        setAlive(false);
        setCollisionActive(false);
    }
    bodyRadius = general().zibbiCollRadius.value * scaleFactor;
    startStateEffects();
}

bool Obj::needShadow() {
    if (!EnemyBase::needShadow()) return false;
    // A constrained spider normally casts no shadow, but in kHide it keeps one.
    return !isStationaryOrConstrained() || getStateID() == kHide;
}

void Obj::getShadowParam(ShadowParam& out) {
    const Vector3f body =
        bodyJoint ? reinterpret_cast<Matrix34f*>(bodyJoint->getWorldMatrix())->getTranslation() : position;
    // The shadow follows the body joint across the ground but takes its height from the object, so
    // the animation's rise and fall does not move it vertically.
    out.position = Vector3f(body.x, position.y + kShadowLift, body.z);
    out.up = Vector3f(baseMatrix.m[0][1], baseMatrix.m[1][1], baseMatrix.m[2][1]);
    out.height = kShadowDistance;
    out.radius = kShadowSize * scaleFactor;
}

void Obj::fillLifeGaugeParam(LifeGaugeParam& out) {
    out.position =
        Vector3f(position.x, position.y + general().lifeGaugeHeight.value + spiderParms().lifeGaugeHeight * scaleFactor,
                 position.z);
    // A maximum life of zero gives an empty gauge instead of a division by zero.
    out.ratio = maxLife > 0.0f ? life / maxLife : 0.0f;
    out.radius = kGaugeRadius;
    out.shown = (statusFlags & LifeGauge) && isViewCalcNeeded();
}

// --- the manager -------------------------------------------------------------------------

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "ジグモマネージャ"; }
Mgr::~Mgr() {}
void Mgr::doAlloc() { init(new Parms); }

Q3DModelData* Mgr::loadBmd(void* resource) { return loadModelFile(resource, kLoaderFlags); }

void Mgr::loadModelData() {
    EnemyMgrBase::loadModelData();
    if (!modelData) return;
    // Every material loads its matrices in mode 2.
    Q3DMaterialTable& table = modelData->materialTable;
    // Only the four bits of the mask are replaced: 0x1004 becomes 0x2004, and the other mode bits
    // stay.
    for (uint16_t i = 0; i < table.count; ++i)
        if (Q3DMaterial* m = table.getMaterial(i)) m->materialMode = (m->materialMode & ~kMtxMask) | kMtxMode2;
}

// Returns null for any other type. The caller owns the new manager, whose parameters are created
// later in doAlloc.
EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::Jigumo
