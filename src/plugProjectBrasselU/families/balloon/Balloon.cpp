/*
 * Flies, steers and blows for the balloon creatures, whose differences are held in a constant Kind
 * record. onInit looks up the joints, ties the effects to the mouth's matrix and starts the
 * machine in kWait; from then on doUpdate runs the state and afterwards renews the time with
 * clingers and the wind's origin and direction. Those two wind values feed startBlowing and
 * blowWind, which therefore work from the last refresh. The searches and the wind share one
 * scratch list that each of them refills, so its contents do not outlast the call. A model without
 * the needed joints still works, with the wind off or the shadow and collision kept at the body.
 */
#include "Game/Fauna/Balloon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "Stream.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Balloon {

namespace {

constexpr float kTwoPi = 2.0f * kPi;
constexpr float kDegToRad = kPi / 180.0f;
// The wind leaves the mouth forward and down, about 40 degrees below the
// horizontal, and grows to its whole length in a third of a second.
constexpr float kWindDrop = -0.85f;
constexpr float kWindGrowth = 3.0f;
// Colour index of the Zibbis that weigh it down: a single clinger of this colour makes
// getFallState answer kFall.
constexpr int kHeavyColour = 3;
// A target this far above or below is never lost for its distance (the
// height band of the test is as wide as this).
constexpr float kLostHeightBand = 12800.0f;
constexpr float kMatAnimSpeed = 30.0f;
constexpr float kDropAbove = 500.0f;
constexpr float kCollisionDrop = -10.0f;
constexpr float kShadowFlyExtra = 100.0f;
constexpr float kShadowGroundLength = 50.0f;
constexpr uint16_t kDeadIDs[2] = {113, 114};
constexpr uint16_t kBreathID = 115;

EnemyParmsBase::Parms& common(Obj& o) { return o.enemyParms()->general; }
ProperParms& own(Obj& o) { return o.balloonParms().proper; }

// A zero vector comes back unchanged, which avoids dividing by its length.
Vector3f unitOrAsIs(Vector3f v) {
    if (v.length() > 0.0f) v.normalise();
    return v;
}

} // namespace

// The Hanachirashi's wind effects are its own ("hAir", emitters 594-598),
// the Mar's the plain ones (108-112).
const Kind kHanachirashi{55,
                         "フウセンハナチラシマネージャ",
                         "Hanachirashi",
                         "HanachirashiParms",
                         "plugProjectBrasselU/HanachirashiMgr",
                         "/enemy/data/Hanachirashi/hanachirashi_model.btk",
                         "/enemy/data/Hanachirashi/hanachirashi_model.brk",
                         13,
                         true,
                         true,
                         true,
                         -5.0f,
                         5.0f,
                         20.0f,
                         1.0f,
                         {45.0f, 60.0f},
                         0.7f,
                         {1.0f, 0.2f},
                         {5.0f, 1.0f},
                         {50.0f, 10.0f},
                         {594, 595},
                         {596, 597, 598}};

// The values are matched by position, so a member added to Kind needs its value at the same place
// in both records.
const Kind kMar{29,
                "フウセンドックリマネージャ",
                "Mar",
                "MarParms",
                "plugProjectBrasselU/MarMgr",
                "/enemy/data/Mar/fuusen_model.btk",
                "/enemy/data/Mar/fuusen_model.brk",
                12,
                false,
                false,
                false,
                -10.0f,
                10.0f,
                40.0f,
                1.5f,
                {45.0f, 45.0f},
                1.15f,
                {10.0f, 1.0f},
                {15.0f, 1.5f},
                {500.0f, 50.0f},
                {108, 109},
                {110, 111, 112}};

ProperParms::ProperParms(const char* groupName)
    : Parameters(groupName),
      hoverHeight(this, makeID32("fp01"), "基準飛行高さ", 90.0f, 0.0f, 150.0f),
      riseGain(this, makeID32("fp02"), "上昇係数", 1.0f, 0.0f, 10.0f),
      airWaitTime(this, makeID32("fp03"), "空中ウェイト時間", 3.0f, 0.0f, 10.0f),
      groundWaitTime(this, makeID32("fp10"), "地上ウェイト時間", 3.0f, 0.0f, 10.0f),
      clingFallTime(this, makeID32("fp04"), "振払落下時間", 3.0f, 0.0f, 10.0f),
      sinkCount(this, makeID32("ip01"), "落下最低ジビ数", 10, 1, 50),
      swaySpeed(this, makeID32("fp05"), "上下の揺れ速度", 2.5f, 0.0f, 10.0f),
      swayAmplitude(this, makeID32("fp06"), "上下の揺れ幅", 5.0f, 0.0f, 10.0f) {}

Parms::Parms(const Kind& kind) : proper(kind.parmsGroup) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// The wind's hit effect receives the addresses of windHitPosition and faceDir, so it depends on
// this object staying where it is. The other effects start without a matrix and get theirs in
// onInit.
Obj::Obj(const Kind& kind_)
    : kind(kind_),
      deadEffect(nullptr, kDeadIDs),
      windHitEffect(&windHitPosition, &faceDir, kind_.windHitIDs),
      windEffect(nullptr, kind_.windIDs),
      breathEffect(nullptr, kBreathID) {
    animator = &properAnimator;
    placeMtx.makeT(position);
    fsm = new FSM(kind);
    setFSM(fsm);
}

// A balloon freed with its effects running takes them along: they follow
// its mouth and its wind.
Obj::~Obj() {
    deadEffect.forceKill();
    windHitEffect.forceKill();
    windEffect.forceKill();
    breathEffect.forceKill();
    delete fsm;
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::setFlying(bool on) {
    if (on)
        statusFlags |= Underground;
    else
        statusFlags &= ~uint32_t(Underground);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    shadowSize = kind.shadowSize;
    isBlowing = false;
    swayPhase = 0.0f;
    statusFlags &= ~uint32_t(LeaveCarcass);
    setFlying(true);
    // The marker for no chosen state.
    nextState = noStateId<StateID>();
    stateTimer = 0.0f;
    stuckTime = 0.0f;
    shadowOffsetY = kind.shadowAir;
    windRamp = 0.0f;

    // The data must have the mouth, chest and head joints; one without them
    // gets no wind, or keeps its shadow and collision at its body, and says
    // so once.
    Vector3f unused;
    windOff = !jointPosition("hana3", unused);
    if (windOff) std::printf("[%s] no \"hana3\" joint: the wind is off for this one\n", kind.logName);
    const bool chest = jointPosition("mune", unused);
    const bool head = jointPosition("head", unused);
    // One missing joint of the two switches off the use of both, so later code never mixes a found
    // chest with a lost head.
    lookOff = !chest || !head;
    if (lookOff)
        std::printf("[%s] no \"%s\" joint: its shadow and collision stay at its body\n", kind.logName,
                    chest ? "head" : "mune");
    SysShape::Joint* mouth = model ? model->getJoint("hana3") : nullptr;
    placeMtx.makeT(position);
    // Without a mouth the effects follow placeMtx, which doUpdate renews from the position. The
    // pointer goes straight to the joint's matrix, so the effects move with the animation without
    // further calls.
    windJoint = mouth ? reinterpret_cast<Matrix34f*>(mouth->getWorldMatrix()) : &placeMtx;
    deadEffect.setMtxPtr(windJoint);
    windEffect.setMtxPtr(windJoint);
    breathEffect.setMtxPtr(windJoint);
    // Fills the wind's origin and direction before the first state starts.
    updateWindDirection();

    fsm->start(this, kWait, nullptr);
    if (auto* mgr = static_cast<MgrBase*>(manager)) {
        if (mgr->texAnimation.getAnimation()) matAnimators[0].start(&mgr->texAnimation);
        if (mgr->colourAnimation.getAnimation()) matAnimators[1].start(&mgr->colourAnimation);
    }
}

void Obj::onKill(CreatureKillArg* arg) {
    // The effects are faded before the base class handles the kill.
    fadeEffects();
    EnemyBase::onKill(arg);
}

void Obj::doUpdate() {
    // Renewed before the state runs, so an effect tied to it starts at this frame's position.
    placeMtx.makeT(position);
    fsm->exec(this);
    // Counted after the state has run, so during exec the time is that of the frame before. It
    // falls back to zero as soon as nothing clings.
    stuckTime = stuckZibbiCount > 0 ? stuckTime + Creature::frameTime() : 0.0f;
    updateWindDirection();
}

void Obj::onEnterDrawLists() {
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    if (!q3d) return;
    // The animators' frames go into the materials before they are
    // calculated; each material's own list then takes this frame's values.
    for (Sys::MatLoopAnimator& m : matAnimators)
        if (m.animation && m.animation->getAnimation()) m.animate(kMatAnimSpeed);
    q3d->calcMaterial();
    FamilyTexOverlay::rewriteOwnLists(*q3d);
}

// Reads the translation column of the joint's world matrix. On failure it returns false and leaves
// out untouched.
bool Obj::jointPosition(const char* name, Vector3f& out) {
    SysShape::Joint* j = model ? model->getJoint(name) : nullptr;
    if (!j) return false;
    const pc_mtx34& m = *j->getWorldMatrix();
    out = Vector3f(m[0][3], m[1][3], m[2][3]);
    return true;
}

float Obj::floorBelow(const Vector3f& at) { return mapMgr ? mapMgr->getMinY(at) : 0.0f; }

// The shadow follows the body parts sideways only; its height comes from the position and
// shadowOffsetY. In flight, or with no floor triangle, the length is 100 plus the hover height,
// 190 with the default of 90.
void Obj::getShadowParam(ShadowParam& out) {
    Vector3f at = position;
    Vector3f chest;
    Vector3f head;
    if (!lookOff && jointPosition("mune", chest) && jointPosition("head", head))
        at = kind.shadowBetweenChestHead ? (chest + head) * 0.5f : chest;
    out.position = Vector3f(at.x, position.y + shadowOffsetY, at.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = (flying() || !floorTriangle) ? kShadowFlyExtra + own(*this).hoverHeight.value : kShadowGroundLength;
    out.radius = shadowSize;
}

// Sideways this is the way from the position to the head, while the drop is a fixed 10 units.
Vector3f Obj::getCollisionOffset() {
    Vector3f head;
    if (lookOff || !jointPosition("head", head)) return Vector3f(0.0f, kCollisionDrop, 0.0f);
    return Vector3f(head.x - position.x, kCollisionDrop, head.z - position.z);
}

void Obj::getThrowupItemPosition(Vector3f& out) {
    if (statusFlags & Petrified)
        EnemyBase::getThrowupItemPosition(out);
    else
        out = Vector3f(position.x, position.y + kDropAbove, position.z);
}

void Obj::getThrowupItemVelocity(Vector3f& out) {
    if (statusFlags & Petrified)
        EnemyBase::getThrowupItemVelocity(out);
    else
        out = Vector3f(0.0f, 0.0f, 0.0f);
}

// Besides stopping, this fades the effects and sets the shadow straight to its ground offset,
// without the gradual steps.
void Obj::clearTargetVelocity() {
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    fadeEffects();
    shadowOffsetY = kind.shadowGround;
}

// A balloon whose stone ends in the air flies on from the take-off.
void Obj::doFinishStoneState() {
    const StateID id = getStateID();
    const bool airborne =
        (id >= kWait && id <= kFall) || id == kTakeOff || id == kFlyFlick || (kind.laughs && id == kLaugh);
    if (airborne) transitTo(kTakeOff);
}

void Obj::startStationaryMode() {
    EnemyBase::startStationaryMode();
    showEffects();
}

// --- effects ---------------------------------------------------------------------------

void Obj::fadeEffects() {
    deadEffect.fade();
    windHitEffect.fade();
    windEffect.fade();
    breathEffect.fade();
}

void Obj::hideEffects() {
    deadEffect.hide();
    windHitEffect.hide();
    windEffect.hide();
    breathEffect.hide();
}

void Obj::showEffects() {
    deadEffect.show();
    windHitEffect.show();
    windEffect.show();
    breathEffect.show();
}

void Obj::createLandEffect() { createBounceEffect(position + getCollisionOffset(), kind.downSmoke); }

// Uses the origin and direction left by updateWindDirection. The hit point is worked out first
// because both the effect's start and the effect's followed position need it.
void Obj::startBlowing() {
    windHitPosition = getWindHitPosition();
    breathEffect.fade();
    efx::Arg at(windOrigin);
    windEffect.create(&at);
    efx::Arg hit(windHitPosition);
    windHitEffect.create(&hit);
}

// --- flight ----------------------------------------------------------------------------

float Obj::updateFlightHeight() {
    const ProperParms& p = own(*this);
    const float ground = floorBelow(position);
    const float height = position.y - ground;
    float target = p.hoverHeight.value;
    // Within the sway band the target swings round the base height; below
    // it the balloon rises straight.
    if (height > p.hoverHeight.value - p.swayAmplitude.value) {
        swayPhase += Creature::frameTime() * p.swaySpeed.value;
        // One turn is taken off to keep the phase small; at the default speed of 2.5 a whole swing
        // lasts about 2.5 seconds.
        if (swayPhase > kTwoPi) swayPhase -= kTwoPi;
        target += p.swayAmplitude.value * tableSin(swayPhase);
    }
    velocity.y = (target + ground - position.y) * p.riseGain.value;
    return height;
}

// The new point lies between the home and territory radii, on the far side of home: 90 to 270
// degrees round from the present bearing. With radii of 50 and 150 a draw of 0.5 gives 100. The
// height is that of home.
void Obj::chooseMoveTarget() {
    const EnemyParmsBase::Parms& p = common(*this);
    const float r = p.homeRadius.value + pc_rand_fraction() * (p.territoryRadius.value - p.homeRadius.value);
    const float a =
        tableAtan2(position.x - homePosition.x, position.z - homePosition.z) + kHalfPi + pc_rand_fraction() * kPi;
    moveTarget = Vector3f(homePosition.x + r * tableSin(a), homePosition.y, homePosition.z + r * tableCos(a));
}

void Obj::turnTo(const Vector3f& aim) {
    const EnemyParmsBase::Parms& p = common(*this);
    EnemyFunc::turnToward(this, aim, p.turnSpeedRate.value, p.turnSpeedMax.value, EnemyFunc::frameRatio());
}

// The shadow's offset moves by 1 per call towards its ground or air value and is clamped there.
// The step is not scaled by the frame time.
void Obj::shadowStepUp() { shadowOffsetY = std::min(kind.shadowGround, shadowOffsetY + 1.0f); }
void Obj::shadowStepDown() { shadowOffsetY = std::max(kind.shadowAir, shadowOffsetY - 1.0f); }
void Obj::shadowShrink() {
    // Clamped at 1: from 1.5, a shrink of 0.7 would give 0.8 and ends at 1. A size already at or
    // below 1 is left alone.
    if (shadowSize > 1.0f) shadowSize = std::max(1.0f, shadowSize - kind.shadowShrink);
}

// --- clingers and targets ----------------------------------------------------------------

int Obj::heavyClingers() { return EnemyFunc::getStickZibbiNum(this, kHeavyColour); }

// The tests go from strongest to weakest: no life, a heavy clinger, then the time and the number.
// With the defaults, 4 clingers change nothing for 3 seconds and then give kFlyFlick, while 10
// give kFall at once. The result can be the no-state marker, which the caller must check for.
StateID Obj::getFallState() {
    if (life <= 0.0f) return kDead;
    if (heavyClingers() > 0) return kFall;
    const bool few = stuckZibbiCount < own(*this).sinkCount.value;
    if (stuckTime > own(*this).clingFallTime.value) return few ? kFlyFlick : kFall;
    return few ? noStateId<StateID>() : kFall;
}

// Lists the occupied slots of the pool in slot order, dead ones included. The pointers lead into
// the pool itself and are not owned; without a manager the list is empty.
void Obj::gatherZibbis(std::vector<Creature*>& out) {
    out.clear();
    if (!zibbiMgr) return;
    for (int i = 0; i < zibbiMgr->capacity; ++i)
        if (zibbiMgr->freeFlags[i] == 0) out.push_back(&zibbiMgr->objects[i]);
}

void Obj::gatherCaptains(std::vector<Creature*>& out) {
    out.clear();
    if (!naviMgr) return;
    for (void* c = naviMgr->getStart(); c != naviMgr->getEnd(); c = naviMgr->getNext(c))
        if (Navi* captain = naviMgr->getObject(c)) out.push_back(captain);
}

// Leaves out what is in a mouth and what already clings to this balloon; one clinging to something
// else can still be chosen.
bool Obj::mayTarget(Creature& c) {
    return c.isAlive() && c.isAttackable() && !c.isStickToMouth() && c.stickTarget != this;
}

float Obj::horizontalDistance2(const Vector3f& p) const {
    const float dx = p.x - position.x;
    const float dz = p.z - position.z;
    return dx * dx + dz * dz;
}

Creature* Obj::searchTargetInView() {
    const EnemyParmsBase::Parms& p = common(*this);
    // With clingers on it the balloon looks all round, as the half angle becomes 180 degrees.
    const float half = stuckZibbiCount > 0 ? kPi : p.sightAngle.value * kDegToRad;
    const float range2 = p.sightRadius.value * p.sightRadius.value;
    gatherZibbis(scratch);
    for (Creature* c : scratch) {
        if (!mayTarget(*c) || !c->floorTriangle) continue;
        const Vector3f at = c->getPosition();
        const float direction = tableAtan2(at.x - position.x, at.z - position.z);
        if (std::fabs(angleDifference(direction, faceDir)) > half) continue;
        // The first match in pool order is taken, not the nearest one. Distances are compared
        // squared, which saves the root.
        if (horizontalDistance2(at) < range2) return c;
    }
    return nullptr;
}

bool Obj::isTargetLost() {
    Creature* t = targetCreature;
    if (!t || !t->isAlive() || t->isStickToMouth() || t->stickTarget == this) return true;
    const EnemyParmsBase::Parms& p = common(*this);
    const Vector3f at = t->getPosition();
    const float d2 = horizontalDistance2(at);
    const float privateRange = p.privateRadius.value;
    const float view = p.sightRadius.value;
    // Both radii must be exceeded: with a private radius of 50 and a sight radius of 200, a target
    // at 100 is kept and one at 201 is lost. The angle test below applies at any distance.
    if (d2 > privateRange * privateRange && d2 > view * view && std::fabs(at.y - position.y) < kLostHeightBand)
        return true;
    const float limit = stuckZibbiCount > 0 ? kPi : p.sightAngle.value * kDegToRad;
    return std::fabs(angleDifference(tableAtan2(at.x - position.x, at.z - position.z), faceDir)) > limit;
}

// The attack-angle parameter serves as the radius of the circle in front of
// the mouth; no height or ground test.
Creature* Obj::searchTargetInFront() {
    const EnemyParmsBase::Parms& p = common(*this);
    // With an attack range of 100 and a radius of 30, targets straight ahead are caught from 70 to
    // 130 units away.
    const Vector3f front = position + Vector3f(tableSin(faceDir), 0.0f, tableCos(faceDir)) * p.attackRange.value;
    const float radius2 = p.attackAngle.value * p.attackAngle.value;
    gatherZibbis(scratch);
    for (Creature* c : scratch) {
        if (!mayTarget(*c)) continue;
        const Vector3f at = c->getPosition();
        const float dx = at.x - front.x;
        const float dz = at.z - front.z;
        if (dx * dx + dz * dz < radius2) return c;
    }
    return nullptr;
}

// --- the wind ----------------------------------------------------------------------------

void Obj::updateWindDirection() {
    if (windOff || !jointPosition("hana3", windOrigin)) windOrigin = position;
    // Before it is made a unit vector the horizontal part has length 1 and the drop is 0.85;
    // afterwards they are about 0.76 and 0.65.
    windDirection = unitOrAsIs(Vector3f(tableSin(faceDir), kWindDrop, tableCos(faceDir)));
}

// Uses the whole hit range, not the part the growing wind has reached so far.
Vector3f Obj::getWindHitPosition() {
    return windGroundPoint(windOrigin, windDirection, common(*this).attackHitRange.value,
                           [this](const Vector3f& at) { return floorBelow(at); });
}

namespace {

// The cone of a frame: its axis, its basis and its reach.
struct Cone {
    // across is level, up is at right angles to it and the axis, and heading is the axis flattened
    // to the ground. All are meant to be unit vectors, otherwise the offsets are not in world
    // units.
    Vector3f origin, axis, across, up, heading;
    float length, tanHalf;

    // Whether `p` is inside; its offset ratio and its offsets along up and
    // across when it is.
    bool holds(const Vector3f& p, float& q, float& k, float& s) const {
        const Vector3f v = p - origin;
        const float a = v.dot(axis);
        if (!(a > 0.0f && a < length)) return false;
        k = v.dot(up);
        s = v.dot(across);
        // The rim is the cone's radius at that depth. With tanHalf 0.5, a point 40 along the axis
        // has a rim of 20; offsets of 6 and 8 are 10 from the axis, so q is 0.5. A zero rim fails
        // the test and so never reaches the division.
        const float rim = a * tanHalf;
        const float off2 = k * k + s * s;
        if (!(off2 < rim * rim)) return false;
        q = std::sqrt(off2) / rim;
        return true;
    }
    // The offset along up is turned into a push along the heading. With a positive share, targets
    // above the axis are driven onward and those below it back towards the balloon. The y part
    // stays zero, so lift is added separately.
    Vector3f sideways(float k, float s, float share) const {
        return Vector3f((heading.x * k + across.x * s) * share, 0.0f, (heading.z * k + across.z * s) * share);
    }
};

} // namespace

bool Obj::blowWind() {
    if (windOff) return false;
    const EnemyParmsBase::Parms& p = common(*this);
    // With a frame time of 1/30 s the ramp grows by 0.1 a call and is full after about 10. It
    // scales only the length; the opening angle is full from the start.
    if (windRamp < 1.0f) windRamp = std::min(1.0f, windRamp + kWindGrowth * Creature::frameTime());
    Cone cone;
    cone.origin = windOrigin;
    cone.axis = windDirection;
    cone.length = windRamp * p.attackHitRange.value;
    cone.tanHalf = std::tan(p.attackHitAngle.value * kDegToRad);
    // Level and at right angles to the wind. up is built from it, so this line has to come first.
    cone.across = unitOrAsIs(Vector3f(-windDirection.z, 0.0f, windDirection.x));
    cone.up = unitOrAsIs(cone.across.cross(windDirection));
    cone.heading = unitOrAsIs(Vector3f(windDirection.x, 0.0f, windDirection.z));
    const float power = p.attackPower.value;

    // Filled in by holds. They are valid only after it returned true, as it may write k and s
    // before it rejects a point.
    float q = 0.0f, k = 0.0f, s = 0.0f;
    gatherCaptains(scratch);
    for (Creature* c : scratch) {
        if (!c->isAlive() || !cone.holds(c->getPosition(), q, k, s)) continue;
        // Captains are pushed sideways but not lifted, with their own strength curve over the
        // offset ratio q.
        InteractWind wind(this, power, cone.sideways(k, s, kind.captainPush.at(q)));
        if (c->stimulate(wind)) EnemyFunc::noteFirstAttack(this);
    }

    bool blownAway = false;
    // Refills the list the captains were in; that loop must be finished by now.
    gatherZibbis(scratch);
    for (Creature* c : scratch) {
        if (!c->isAlive() || !c->isAttackable() || !cone.holds(c->getPosition(), q, k, s)) continue;
        Vector3f push = cone.sideways(k, s, kind.zibbiPush.at(q));
        // The lift depends on q too and replaces the zero that sideways leaves in y.
        push.y = kind.zibbiLift.at(q);
        if (kind.stripsFlowers) {
            InteractHanaChirashi wind(this, power, push);
            blownAway = c->stimulate(wind);
        } else {
            InteractWind wind(this, power, push);
            blownAway = c->stimulate(wind);
        }
        if (blownAway) EnemyFunc::noteFirstAttack(this);
    }
    // Renewed on each call, because the hit effect follows this member while the balloon moves and
    // turns.
    windHitPosition = getWindHitPosition();
    return blownAway;
}

} // namespace Game::Balloon
