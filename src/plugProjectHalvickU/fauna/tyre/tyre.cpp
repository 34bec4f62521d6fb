// The rolling tyre: its states (move, land, freeze, dead), the steering and
// wheel spin in its joint callbacks, the hop over a pellet, the landing's
// press, what it does to what it runs over, its smokes, ripple, landing and
// death effects, and its two tube shadows.
#include "Game/Fauna/Tyre.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "FrameTiming.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/RumbleMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Map/seaMgr.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "efx/TEnemyBoss.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "src/plugProjectHalvickU/fauna/liveObjects.h"
#include "sysMath.h"

namespace Game {

namespace {

constexpr float kTwoPi = 2.0f * kPi;
constexpr float kLandingSphere = 80.0f;
constexpr float kPressReach = 30.0f;
constexpr float kWheelLiftProbe = 100.0f;
constexpr float kWheelClimb = 2.0f;
constexpr float kWheelSink = 5.0f;
constexpr float kWheelHold = 50.0f;
constexpr float kBombStrength = 10000.0f;
constexpr uint32_t kLandingSound = 22902;
constexpr float kSplashScale = 0.8f;
constexpr const char* kTubeFront = "tyrefront";
constexpr const char* kTubeBack = "tyreback";

float distanceXZ(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Null when the model or the joint is missing. Otherwise it points at the joint's live matrix, so
// a caller that keeps the pointer sees later poses without asking again.
Matrix34f* worldMatrixOf(SysShape::Model* model, const char* name) {
    SysShape::Joint* joint = model ? model->getJoint(name) : nullptr;
    return joint ? reinterpret_cast<Matrix34f*>(joint->getWorldMatrix()) : nullptr;
}

// The rotation is multiplied on the right and so acts in the joint's own space: the wheel turns in
// place and its position is unchanged.
void rotateY(pc_mtx34 m, float angle) {
    pc_mtx34 r;
    pc_mtx_identity(r);
    r[0][0] = std::cos(angle), r[0][2] = std::sin(angle);
    r[2][0] = -std::sin(angle), r[2][2] = std::cos(angle);
    pc_mtx_concat(m, r, m);
}

void rotateX(pc_mtx34 m, float angle) {
    pc_mtx34 r;
    pc_mtx_identity(r);
    r[1][1] = std::cos(angle), r[1][2] = -std::sin(angle);
    r[2][1] = std::sin(angle), r[2][2] = std::cos(angle);
    pc_mtx_concat(m, r, m);
}

template <typename Visit>
void forEachStuck(Creature* target, Visit visit) {
    Stickers stickers(target);
    for (void* c = stickers.getStart(); c != stickers.getEnd(); c = stickers.getNext(c)) visit(stickers.get(c));
}

// The matrix buffer is there for the calculation in progress, so the pointer is for use inside the
// joint callback and not for keeping.
pc_mtx34* jointWorld(Q3DJoint* joint) {
    if (!joint || !Q3DMtxCalc::sMtxBuffer) return nullptr;
    return &Q3DMtxCalc::sMtxBuffer->jointMatrices[joint->index];
}

void frontCallback(Q3DJoint* joint, int pass) {
    // Joint callbacks are plain functions and receive no object, so the tyre comes from the static
    // pointer set during its matrix calculation. With that pointer null, or on a later pass, the
    // joint keeps its animated pose.
    pc_mtx34* m = pass == 0 && Tyre::Obj::current ? jointWorld(joint) : nullptr;
    if (m) Tyre::Obj::current->frontWheelCallback(*m);
}

void backCallback(Q3DJoint* joint, int pass) {
    pc_mtx34* m = pass == 0 && Tyre::Obj::current ? jointWorld(joint) : nullptr;
    if (m) Tyre::Obj::current->backWheelCallback(*m);
}

// The joint callbacks act on one tyre for the length of its matrix
// calculation, and on none after it, whichever way it ends.
struct CurrentTyreScope {
    explicit CurrentTyreScope(Tyre::Obj* tyre) { Tyre::Obj::current = tyre; }
    ~CurrentTyreScope() { Tyre::Obj::current = nullptr; }
    CurrentTyreScope(const CurrentTyreScope&) = delete;
    CurrentTyreScope& operator=(const CurrentTyreScope&) = delete;
};

} // namespace

// --- the tube shadows --------------------------------------------------------------------

TyreTubeShadowNode::TyreTubeShadowNode(int viewCount) : JointShadowNode(viewCount) { mShapeIndex = kShape; }

// Builds the matrix that stretches the shadow volume over a tube. The first column is the joint's
// x axis at the tube's length, the third is the horizontal side at its radius, the second reaches
// vertically, and the last is the position.
void TyreTubeShadowNode::makeShadowSRT(const Tube& tube, const Matrix34f& m, float floorY) {
    Vector3f axis(m.m[0][0], m.m[1][0], m.m[2][0]);
    if (axis.length() > 0.0f) axis.normalise();
    const Vector3f l = axis * tube.length;
    Vector3f side = axis.cross(tube.direction);
    // A joint axis parallel to the tube's direction gives a zero cross product. It is left at zero
    // and not divided by its length.
    if (side.length() > 0.0f) side.normalise();
    const Vector3f r = side * tube.radius;
    const float top = m.m[1][3] + tube.drop;
    // The volume is five times as tall as the tube's height over the floor, so 20 above gives 100.
    // Below the floor a fixed 10 is used, as the product would be negative.
    const float height = top < floorY ? 10.0f : 5.0f * (top - floorY);
    Matrix34f& world = *mMatrix;
    world.m[0][0] = l.x, world.m[0][1] = 0.0f, world.m[0][2] = r.x, world.m[0][3] = m.m[0][3];
    world.m[1][0] = l.y, world.m[1][1] = height, world.m[1][2] = r.y, world.m[1][3] = top;
    world.m[2][0] = l.z, world.m[2][1] = 0.0f, world.m[2][2] = r.z, world.m[2][3] = m.m[2][3];
}

TyreTubeShadowSet::TyreTubeShadowSet(Tyre::Obj* owner) : tyre(owner) {}

TyreTubeShadowSet::~TyreTubeShadowSet() {
    // Without a root init() never ran, and there are no nodes to free. The root leaves its parent
    // before it is deleted, so the parent keeps no dead child.
    if (!root) return;
    root->removeFromParent();
    delete front;
    delete back;
    delete root;
}

void TyreTubeShadowSet::init() {
    // The nodes are made once and kept for the tyre's later births. The joint matrices below are
    // looked up again each time.
    if (!root) {
        root = new JointShadowRootNode(tyre);
        front = new TyreTubeShadowNode(2);
        back = new TyreTubeShadowNode(2);
        root->add(front);
        root->add(back);
    }
    frontTube = worldMatrixOf(tyre->model, kTubeFront);
    backTube = worldMatrixOf(tyre->model, kTubeBack);
}

void TyreTubeShadowSet::update() {
    // Does nothing before init(), or when the model lacks one of the two joints.
    if (!front || !back || !frontTube || !backTube) return;
    const TyreTubeShadowNode::Tube tube{tyre->position, Vector3f(0.0f, 1.0f, 0.0f), kLength * scale, kRadius * scale,
                                        kDrop};
    for (auto [node, m] : {std::pair{front, frontTube}, std::pair{back, backTube}}) {
        const Vector3f top(m->m[0][3], m->m[1][3] + kDrop, m->m[2][3]);
        node->makeShadowSRT(tube, *m, mapMgr ? mapMgr->getMinY(top) : 0.0f);
    }
}

namespace Tyre {

Obj* Obj::current = nullptr;

ProperParms::ProperParms()
    : Parameters("TyreParms"), wheelTurnRate(this, makeID32("fp01"), "回転速度", 0.5f, 0.0f, 100.0f) {}

// The tyre's own parameters follow the base block in the stream, so the base has to be read first.
void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// Gives the next steering angle for a heading difference d. A fixed steer that is not 0 overrides
// everything. Outside the dead zone the angle grows with d up to the limit on either side; inside
// it, the wheel returns toward straight.
float steerStep(const Parms& p, float steering, float d) {
    if (p.fixedSteer != 0.0f) return p.fixedSteer;
    if (d > p.steerDeadZone) return std::fmin(steering + p.steerGain * d, p.steerLimit);
    if (d < -p.steerDeadZone) return std::fmax(steering + p.steerGain * d, -p.steerLimit);
    // The return stops at 0 and does not swing past: with a steerReturn of 0.02, an angle of 0.05
    // goes to 0.03, 0.01 and then 0.
    if (steering > 0.0f) return std::fmax(steering - p.steerReturn, 0.0f);
    return std::fmin(steering + p.steerReturn, 0.0f);
}

Obj::Obj() : shadows(this) {
    animator = &properAnimator;
    setFSM(new FSM);
}

Obj::~Obj() {
    delete fsm;
    animator = nullptr;
    // The static pointer must not outlive the tyre it names.
    if (current == this) current = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags &= ~uint32_t(LeaveCarcass | DeathPop | DamageWobble | ViewCulling);
    setBattleStateCalm();
    constraintOn();
    current = nullptr;
    // The joints looked up below and the tube shadows need the model, so its absence stops the
    // game here.
    if (!model) QUTException::panic(kTyreSource, 96, "Z2Assert");
    frontJoint = int16_t(model->getJointIndex(kTubeFront));
    backJoint = int16_t(model->getJointIndex(kTubeBack));
    if (SysShape::Joint* j = model->getJoint(kTubeFront); j && j->q3dJoint) j->q3dJoint->callback = frontCallback;
    if (SysShape::Joint* j = model->getJoint(kTubeBack); j && j->q3dJoint) j->q3dJoint->callback = backCallback;
    frontLeftJoint = int16_t(model->getJointIndex("tyreFL"));
    frontRightJoint = int16_t(model->getJointIndex("TyreFR"));
    // The heading at birth is where steering starts from: frontWheelCallback() steers by the
    // difference between the facing and this value.
    referenceHeading = faceDir;
    steering = wheelAngle = wheelSpeed = bounceSpeed = 0.0f;
    bounceTicks = 0;
    groundHeight = position.y;
    // Damage stays off until startMoving() has been called, so a tyre that has just landed cannot
    // be hurt although it stands still.
    damageEnabled = 0;
    held = false;
    ripplePosition = position;
    shadows.init();
    // A tyre begins in the landing state. After the first touch of the floor it is frozen, and
    // startMoving() sets it rolling.
    fsm->start(this, kLand, nullptr);
}

void Obj::getShadowParam(ShadowParam& out) {
    out.position = Vector3f(position.x, position.y + 2.0f, position.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 20.0f;
    out.radius = 10.0f;
}

bool Obj::isStopped() {
    const StateID id = getStateID();
    return id == kFreeze || id == kDead;
}

// Starts a stopped tyre. One that is still landing keeps its state, but damage is enabled and the
// hold released in either case.
void Obj::startMoving() {
    damageEnabled = 1;
    if (isStopped()) transitTo(kMove);
    releaseHoldStill();
}

void Obj::pressCreature(Creature& c) {
    InteractPress press(this, enemyParms()->general.attackPower.value);
    c.stimulate(press);
}

// Crushes what lies within 30 on the ground plane, then flicks the Zibbis nearby and those
// clinging to the tyre. A Zibbi has to stand on the floor to be crushed, while a captain is
// pressed even without one.
void Obj::landingPress() {
    CameraMgr::startVibration(15, position, 2);
    RumbleMgr::startRumbleAt(13, position, 2);
    forEachLive(zibbiMgr, [&](Zibbi& z) {
        if (z.isAlive() && z.floorTriangle && distanceXZ(z.getPosition(), position) < kPressReach) pressCreature(z);
    });
    forEachLive(naviMgr, [&](Navi& n) {
        if (n.isAlive() && distanceXZ(n.getPosition(), position) < kPressReach) pressCreature(n);
    });
    const EnemyParmsBase::Parms& g = enemyParms()->general;
    EnemyFunc::flickNearbyZibbi(this, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f, nullptr);
    EnemyFunc::flickStickZibbi(this, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f, nullptr);
}

void Obj::createLandingEffect(const Vector3f& at) {
    if (soundObj) soundObj->startSound(kLandingSound);
    // Wet when the tyre is in a water box or when water lies within 80 of the landing point. Dust
    // is shown on dry ground and a splash otherwise, never both.
    const bool wet = waterBox || (mapMgr && mapMgr->findWater(Sys::Sphere(at, kLandingSphere)));
    if (!wet) {
        efx::Arg dust(at);
        efx::TKageRecov().create(&dust);
        return;
    }
    efx::ArgRotYScale splash(at, faceDir, kSplashScale);
    efx::TKchApWat().create(&splash);
}

void Obj::startSmokes() {
    for (efx::TKageTyresmoke& smoke : smokes) smoke.create(nullptr);
}

void Obj::fadeSmokes() {
    for (efx::TKageTyresmoke& smoke : smokes) smoke.fade();
}

void Obj::inWaterCallback(WaterBox* box) {
    EnemyBase::inWaterCallback(box);
    fadeSmokes();
}

void Obj::outWaterCallback() {
    // The framework lets go of its water box after this call.
    EnemyBase::outWaterCallback();
    // Smoke belongs to rolling on dry ground, so a tyre that leaves the water while frozen or dead
    // gets none.
    if (getStateID() == kMove) startSmokes();
}

// Keeps one ripple for each stay in the water. It is created when water is first found and faded
// when none is found any more; in between, only the position and the water box are updated.
void Obj::followWater(const Vector3f& at) {
    ripplePosition = at;
    if (!mapMgr) return;
    WaterBox* found = mapMgr->findWater(Sys::Sphere(at, kLandingSphere));
    if (rippleWater) {
        if (!found) ripple.fade();
        rippleWater = found;
        return;
    }
    if (!found) return;
    rippleWater = found;
    efx::ArgEnemyType ring(ripplePosition, kType, scaleFactor);
    ripple.create(&ring);
    ripplePosition.y = found->getSeaLevel();
}

void Obj::createDeathEffects() {
    for (const char* wheel : {kTubeBack, kTubeFront}) {
        const Matrix34f* m = worldMatrixOf(model, wheel);
        // A wheel whose joint is missing shows its effect at the tyre's own position.
        efx::Arg at(m ? Vector3f(m->m[0][3], m->m[1][3], m->m[2][3]) : position);
        efx::TKageTyredead().create(&at);
    }
}

// Grows with the frame time and stops at full size; calcModelMatrix() passes the value on to the
// tubes.
void Obj::growShadow() { shadowScale = std::fmin(shadowScale + Creature::frameTime(), 1.0f); }

// Switches the tags of the collision parts tyr1 to tyr6, which decides whether creatures can stick
// to them. A part the tree does not have is skipped.
void Obj::setClingable(bool on) {
    if (!collTree) return;
    for (char n = '1'; n <= '6'; ++n) {
        const char tag[5] = {'t', 'y', 'r', n, 0};
        if (CollPart* part = collTree->getCollPart(makeID32(tag)))
            part->specialTag = on ? makeID32("st__") : makeID32("____");
    }
}

// A rate of 1 and no damage: the clinging Zibbis are thrown off without being hurt.
void Obj::shakeOffClingers() {
    EnemyFunc::flickStickZibbi(this, 1.0f, enemyParms()->general.shakeForce.value, 0.0f, -1000.0f, nullptr);
}

void Obj::spinWheels() {
    const float x = drivingSpeed * tyreParms().proper.wheelTurnRate.value;
    // The wheels turn in one of two ways: through the angle that the joint callbacks apply, or
    // through the speed of the animation.
    if (tyreParms().spinWheelJoints) {
        wheelSpeed = 0.2f * std::fabs(x - wheelSpeed);
        wheelAngle += wheelSpeed;
        if (wheelAngle > kTwoPi) wheelAngle -= kTwoPi;
    } else {
        setAnimSpeed(x * 30.0f);
    }
    // Damage is refused while rolling, so this catches a tyre whose life had already run out when
    // it was set moving.
    if (life <= 0.0f && (statusFlags & Invincible)) transitTo(kDead);
}

// The whole rise is the pellet's height times the factor, spread over the ticks. A height of 30
// over 10 ticks at factor 1 gives 3 per frame. Since hopTicks divides, it must not be 0.
void Obj::startHop(float pelletHeight) {
    // Here the flag means that a hop is under way. stepHop() clears it, and backWheelCallback()
    // reads it to let the back wheel follow.
    statusFlags |= Underground;
    bounceTicks = tyreParms().hopTicks;
    bounceSpeed = pelletHeight / float(tyreParms().hopTicks) * tyreParms().hopHeightFactor;
    bouncing = 1;
}

// The rise is per frame, the count per game tick: the rise is scaled to the
// frame so that a hop is as high at any frame rate.
void Obj::stepHop(bool tick, float ratio) {
    // Turning to stone ends the hop at once: the remaining ticks are dropped and not resumed.
    if (bounceTicks > 0 && !(statusFlags & Petrified)) {
        position.y += bounceSpeed * ratio;
        if (tick) --bounceTicks;
        return;
    }
    bounceTicks = 0;
    statusFlags &= ~uint32_t(Underground);
}

void Obj::calcModelMatrix() {
    // The hop moves the position and so has to come before the matrices are built from it.
    stepHop(frame_timing::tickDue(), EnemyFunc::frameRatio());
    {
        // With spinWheelJoints off no tyre is current, so both wheel callbacks are skipped with
        // all they do: steering, the back wheel's height, the ripple and the pending landing
        // effect.
        CurrentTyreScope scope(tyreParms().spinWheelJoints ? this : nullptr);
        EnemyBase::calcModelMatrix();
    }
    // The tubes read the joint matrices, which are new only after the calculation above.
    if (shadowOn) {
        shadows.scale = shadowScale;
        shadows.update();
    }
}

void Obj::frontWheelCallback(pc_mtx34& m) {
    // The axle is moved to the grip's position before the rotations, which leave that position as
    // it is.
    if (gripOverride) {
        m[0][3] = gripPosition.x, m[1][3] = gripPosition.y, m[2][3] = gripPosition.z;
    }
    steering = steerStep(tyreParms(), steering, angleDifference(faceDir, referenceHeading));
    for (auto [joint, end] : {std::pair{frontLeftJoint, &frontLeft}, std::pair{frontRightJoint, &frontRight}})
        if (joint >= 0 && Q3DMtxCalc::sMtxBuffer) {
            const pc_mtx34& at = Q3DMtxCalc::sMtxBuffer->jointMatrices[joint];
            *end = Vector3f(at[0][3], at[1][3], at[2][3]);
        }
    // Steering first, rolling second: the wheel then rolls about the axle that has already been
    // steered. In the other order the steering axis would roll along with the wheel.
    rotateY(m, steering);
    rotateX(m, wheelAngle);
    // The current matrix is what child joints are built on, so they would miss the rotation
    // without this copy.
    pc_mtx_copy(m, Q3DMtxCalc::sCurrentMtx);
}

// Gives the back wheel a height of its own, so that the tyre climbs a pellet front first. The
// floor is looked up from 100 above the joint.
void Obj::backWheelCallback(pc_mtx34& m) {
    const Vector3f probe(m[0][3], m[1][3] + kWheelLiftProbe, m[2][3]);
    const float g = mapMgr ? mapMgr->getMinY(probe) : position.y;
    if (statusFlags & Underground) {
        // The wheel trails the body by about 10. With the body held at 30 over a floor at 0 it
        // climbs 2 per call and stops at 20; when the hop is over it sinks by 5 per call until it
        // meets the floor.
        if (position.y > groundHeight + 10.0f) groundHeight += kWheelClimb;
    } else {
        groundHeight -= kWheelSink;
    }
    // While landing, the wheel already snaps to the floor from 2 above it.
    const float floorAt = getStateID() == kLand ? g + 2.0f : g;
    if (groundHeight <= floorAt) groundHeight = g;
    if (position.y < g + 50.0f && landingPending) {
        createLandingEffect(Vector3f(m[0][3], g, m[2][3]));
        // Cleared at once, so the effect appears a single time although the condition holds for
        // many frames.
        landingPending = 0;
    }
    if (floorTriangle) followWater(Vector3f(m[0][3], g, m[2][3]));
    // The difference from the body, limited to 50 either way. A wheel height of 4 with the body at
    // 30 lowers the joint by 26.
    float lift = groundHeight - position.y;
    lift = lift < -kWheelHold ? -kWheelHold : lift > kWheelHold ? kWheelHold : lift;
    m[1][3] += lift;
    rotateX(m, wheelAngle);
    pc_mtx_copy(m, Q3DMtxCalc::sCurrentMtx);
}

void Obj::collisionCallback(CollEvent& event) {
    Creature* other = event.other;
    // Cleared before the base handles the contact, so that living things do not shove the tyre off
    // its course.
    if (other && other->isLivingThing()) collisionPush = Vector3f();
    EnemyBase::collisionCallback(event);
    const StateID id = getStateID();
    // A tyre that is frozen, dead or petrified harms nothing it touches.
    if (id == kFreeze || id == kDead || (statusFlags & Petrified) || !other) return;
    if (other->isZibbi() || other->isNavi()) {
        // Creatures in the air are spared; one that stands on the floor or clings to something is
        // pressed.
        if (other->floorTriangle || other->isStickTo()) pressCreature(*other);
        return;
    }
    if (auto* enemy = dynamic_cast<EnemyBase*>(other)) {
        // Other enemies are hit as by a bomb, but the rider's species is excepted, or the tyre
        // would blast its own rider.
        if (enemy->getEnemyTypeID() != kRiderType) {
            InteractBomb bomb(this, kBombStrength, Vector3f());
            enemy->stimulate(bomb);
        }
    }
    if (other->isPellet()) startHop(static_cast<Pellet*>(other)->mConfigHeight);
    // What was hit may have Zibbis holding on to it. Those within 30 of the tyre's centre are
    // crushed along with the contact.
    forEachStuck(other, [&](Creature* c) {
        if (c->isZibbi() && distanceXZ(c->getPosition(), position) < kPressReach) pressCreature(*c);
    });
}

// The tyre can be hurt only while frozen or dead, after startMoving() has enabled damage, and not
// as stone. In other cases the hit is reported as not taken.
bool Obj::damageCallBack(Creature* source, float damage, CollPart* part) {
    if (!isStopped() || !damageEnabled || (statusFlags & Petrified)) return false;
    return EnemyBase::damageCallBack(source, damage, part);
}

// An earthquake halts a rolling tyre and has no effect in the other states. The result is false
// either way.
bool Obj::earthquakeCallBack(Creature*, float) {
    if (getStateID() == kMove) transitTo(kFreeze);
    return false;
}

// Brings the tyre to a full halt: the current velocity, the collision push and the driving speed
// go too, the hop flag is cleared, and Zibbis may cling again.
void Obj::clearTargetVelocity() {
    targetVelocity = velocity = collisionPush = Vector3f();
    drivingSpeed = 0.0f;
    statusFlags &= ~uint32_t(Underground);
    setClingable(true);
    fadeSmokes();
}

void Obj::doFinishStoneState() {
    // The parts refuse clingers before the present ones are thrown off, so that those cannot catch
    // hold again.
    setClingable(false);
    shakeOffClingers();
    if (getStateID() == kMove && !waterBox) startSmokes();
}

// --- the states ------------------------------------------------------------------------

namespace {

Obj& tyreOf(EnemyBase* e) { return *static_cast<Obj*>(e); }

// Rolling. The smokes belong to this state: init() starts them on dry ground, and cleanup() fades
// them whichever state comes next.
struct StateMove : EnemyState<StateID> {
    StateMove() : EnemyState(kMove, "move") {}
    void init(EnemyBase* e, void*) override {
        Obj& t = tyreOf(e);
        t.startMotion(0, nullptr);
        t.setClingable(false);
        t.shakeOffClingers();
        if (!t.waterBox) t.startSmokes();
    }
    void exec(EnemyBase* e) override { tyreOf(e).spinWheels(); }
    void cleanup(EnemyBase* e) override { tyreOf(e).fadeSmokes(); }
};

struct StateLand : EnemyState<StateID> {
    StateLand() : EnemyState(kLand, "land") {}
    void init(EnemyBase* e, void*) override {
        Obj& t = tyreOf(e);
        t.startMotion(0, nullptr);
        // The shadow is forced visible while the tyre falls, and the setting is taken back at the
        // touchdown.
        if (shadowMgr) shadowMgr->setForceVisible(&t, true);
    }
    void exec(EnemyBase* e) override {
        Obj& t = tyreOf(e);
        if (!t.floorTriangle) return;
        t.landingPress();
        t.createLandingEffect(t.position);
        if (shadowMgr) shadowMgr->setForceVisible(&t, false);
        EnemyFunc::noteFirstAttack(&t);
        t.transitTo(kFreeze);
    }
};

// Standing still, open to clingers and, once enabled, to damage. It ends through startMoving() or
// through death.
struct StateFreeze : EnemyState<StateID> {
    StateFreeze() : EnemyState(kFreeze, "freeze") {}
    void init(EnemyBase* e, void*) override {
        Obj& t = tyreOf(e);
        t.finishMotion();
        t.freezeTicks = 0;
        t.statusFlags |= EnemyBase::HoldStill;
        t.velocity = t.targetVelocity = Vector3f();
        t.setClingable(true);
    }
    void exec(EnemyBase* e) override {
        Obj& t = tyreOf(e);
        // Repeated each frame, so that a push received in the meantime does not set the tyre
        // sliding.
        t.velocity = t.targetVelocity = Vector3f();
        if (frame_timing::tickDue()) ++t.freezeTicks;
        if (t.life <= 0.0f && (t.statusFlags & EnemyBase::Invincible)) {
            t.transitTo(kDead);
            return;
        }
        // With a rider, the hold follows the rider: it is released while an earthquake has the
        // rider stunned and set again afterwards. Without one, the flag stays as it is.
        if (!t.rider) return;
        if (t.rider->physicsFlags & EnemyBase::EarthquakeStun)
            t.releaseHoldStill();
        else
            t.statusFlags |= EnemyBase::HoldStill;
    }
};

struct StateDead : EnemyState<StateID> {
    StateDead() : EnemyState(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& t = tyreOf(e);
        t.startMotion(1, nullptr);
        t.becomeCarcass();
        t.createDeathEffects();
        // The tube shadows are no longer updated once the wheels have burst.
        t.shadowOn = 0;
    }
    void exec(EnemyBase* e) override {
        Obj& t = tyreOf(e);
        // The tyre is removed when event 1000 of the death motion arrives, not when the state
        // begins.
        if (t.animKeyEvent->pending && t.animKeyEvent->type == 1000) t.kill(nullptr);
    }
};

} // namespace

FSM::FSM() {
    machineName = "Tyre::FSM";
    owned[kMove] = new StateMove;
    owned[kLand] = new StateLand;
    owned[kFreeze] = new StateFreeze;
    owned[kDead] = new StateDead;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // Sizes the table before the states made in the constructor are registered. They remain owned
    // by the machine, whose destructor deletes them.
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Tyre
} // namespace Game
