/*
 * Holds what the Sokkuri's states act with: the choice of the next leg, its speed on land or in
 * water, the tests for targets and for hiding, and its effects. hidden, timer, nextState,
 * moveTarget and moveSpeed carry over between calls. It starts concealed in kStay without a life
 * gauge; a press by a Zibbi sends it to kPress, and a wall or the territory's edge can replace
 * moveTarget in mid-leg.
 */
#include "Game/Fauna/Sokkuri.h"

#include <cmath>

#include "Game/Bosses/BossMgrs.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/seaMgr.h"
#include "ID32.h"
#include "SysShape/Model.h"
#include "efx/Arg.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Sokkuri {

namespace {

// Each leg heads for a point this far off.
constexpr float kLegReach = 1000.0f;
constexpr float kWaterLift = 5.0f;
constexpr float kWaterStep = 10.0f;
constexpr float kLandStep = 25.0f;
// A splash only where the surface lies this close above it; a bubble only
// where it is deeper than this.
constexpr float kSplashDepth = 22.0f;
constexpr float kBubbleDepth = 10.0f;

} // namespace

Obj::Obj() {
    animator = &properAnimator;
    setFSM(new FSM);
}

Obj::~Obj() {
    delete fsm;
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    hidden = true;
    timer = 0.0f;
    nextState = noStateId<StateID>();
    statusFlags &= ~uint32_t(LifeGauge);
    resetMoveSpeed();
    fsm->start(this, kStay, nullptr);
    calcModelMatrix();
}

// Hidden, appearing or dead, it casts a shadow of just 0.1. The stun from an earthquake widens the
// normal one from 7.5 to 50.
void Obj::getShadowParam(ShadowParam& out) {
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    if (isAlive() && !hidden && getStateID() != kAppear) {
        out.position = Vector3f(position.x, position.y + 2.5f, position.z);
        out.radius = (physicsFlags & EarthquakeStun) ? 50.0f : 7.5f;
        out.height = 10.0f;
        return;
    }
    out.position = position;
    out.radius = 0.1f;
    out.height = 0.1f;
}

// Dead, its body lies where its leaf is.
Vector3f Obj::getCollisionOffset() {
    if (isAlive()) return Vector3f(0.0f, 0.0f, 0.0f);
    SysShape::Joint* leaf = model ? model->getJoint(kLeafJoint) : nullptr;
    if (!leaf) return Vector3f(0.0f, 0.0f, 0.0f);
    // Just x and z are used, so the offset shifts the body sideways and leaves its height.
    const Vector3f at = reinterpret_cast<Matrix34f*>(leaf->getWorldMatrix())->getTranslation();
    return Vector3f(at.x - position.x, 0.0f, at.z - position.z);
}

// A Zibbi crushes it wherever it is, hidden too, but not twice.
bool Obj::pressCallBack(Creature* presser, float, CollPart*) {
    if (!presser || !presser->isZibbi() || (statusFlags & Petrified)) return false;
    const StateID s = getStateID();
    if (s == kDead || s == kPress) return false;
    transitTo(kPress);
    return true;
}

void Obj::clearTargetVelocity() {
    // Stopping this way also brings it out of hiding and turns the life gauge on, undoing what
    // onInit set.
    EnemyBase::clearTargetVelocity();
    hidden = false;
    statusFlags |= LifeGauge;
}

// A wall turns the rest of the leg away from it at once.
void Obj::wallCallback(const MoveInfo& info) {
    // The normal is flattened and scaled to length 1, so a slanted wall still gives a full-length
    // leg. A normal with no sideways part leaves moveTarget at the present position.
    Vector3f away(info.wallNormal.x, 0.0f, info.wallNormal.z);
    const float length = away.length();
    away = length > 0.0f ? away * (1.0f / length) : Vector3f(0.0f, 0.0f, 0.0f);
    moveTarget = Vector3f(position.x + kLegReach * away.x, position.y, position.z + kLegReach * away.z);
}

void Obj::chooseMoveTarget() {
    const ProperParms& p = proper();
    timer = pc_rand_fraction() * (p.legMax.value - p.legMin.value);
    // With the defaults the turn is 45 to 90 degrees to either side, so a fraction of 0.5 gives
    // 67.5. The target is 1000 off and serves as a direction.
    const float turn = (pc_rand_fraction() * (p.turnMax.value - p.turnMin.value) + p.turnMin.value) * kPi / 180.0f;
    const float heading = pc_rand_fraction() < 0.5f ? faceDir + turn : faceDir - turn;
    moveTarget =
        Vector3f(position.x + kLegReach * tableSin(heading), position.y, position.z + kLegReach * tableCos(heading));
}

void Obj::updateMoveSpeed() {
    const float dx = position.x - homePosition.x;
    const float dz = position.z - homePosition.z;
    const float territory = general().territoryRadius.value;
    // Outside the territory, home overrides the leg's own target.
    if (dx * dx + dz * dz > territory * territory) moveTarget = homePosition;
    const float f = EnemyFunc::frameRatio();
    float stepSize = kLandStep * f;
    float aim = general().moveSpeed.value;
    if (waterBox) {
        velocity.y += kWaterLift * f;
        stepSize = kWaterStep * f;
        aim = proper().swimSpeed.value;
    }
    // The speed moves by a fixed step and snaps once closer than a step, so it does not swing
    // around the aim. From 100 toward 25 in water at the base rate it goes 90, 80 and so on to 30,
    // then 25.
    if (std::fabs(moveSpeed - aim) < stepSize) {
        moveSpeed = aim;
    } else {
        moveSpeed += moveSpeed < aim ? stepSize : -stepSize;
    }
}

// Jumps straight to the full speed for land or water, which updateMoveSpeed approaches by steps.
void Obj::resetMoveSpeed() { moveSpeed = waterBox ? proper().swimSpeed.value : general().moveSpeed.value; }

void Obj::resetWaitTimer() { timer = pc_rand_fraction() * (proper().pauseMax.value - proper().pauseMin.value); }

bool Obj::isTargetInView() {
    const float angle = general().sightAngle.value;
    const float range = general().sightRadius.value;
    // In the encyclopedia a Zibbi counts as the target; elsewhere a captain does.
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA) return EnemyFunc::getNearestZibbi(this, angle, range) != nullptr;
    return EnemyFunc::getNearestNavi(this, angle, range) != nullptr;
}

bool Obj::shouldHide() {
    const float dx = position.x - homePosition.x;
    const float dz = position.z - homePosition.z;
    // The distance test comes first and spares the search for a target when it is too far from
    // home.
    return std::sqrt(dx * dx + dz * dz) < general().homeRadius.value && !isTargetInView();
}

void Obj::createGroundEffect(float smoke, float splash) {
    // Smoke belongs to land and the splash to water, so one call does not make both. A size of 0
    // turns either off.
    if (!waterBox) {
        if (smoke > 0.0f) createDownSmokeEffect(position, smoke);
        return;
    }
    const float surface = waterBox->getSeaLevel();
    if (splash > 0.0f && surface - position.y < kSplashDepth)
        createDropEffect(Vector3f(position.x, surface, position.z), splash);
}

void Obj::createBubbleEffect() {
    // Bubbles need more than 10 of water above it and splashes less than 22, so between the two
    // depths both can appear.
    if (!waterBox || !(waterBox->getSeaLevel() - position.y > kBubbleDepth)) return;
    efx::Arg at(position);
    bubbleEffect.create(&at);
}

bool Obj::shakeOffDue() { return EnemyFunc::shouldFlick(this, false); }

// Records the next state and lets the motion run out; the change itself is not made here.
void Obj::finishWith(StateID next) {
    nextState = next;
    stopMotion();
}

ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      legMax(this, makeID32("fp01"), "移動時間最大", 1.0f, 0.0f, 10.0f),
      legMin(this, makeID32("fp02"), "移動時間最小", 0.0f, 0.0f, 10.0f),
      turnMax(this, makeID32("fp03"), "移動角度最大", 90.0f, 0.0f, 180.0f),
      turnMin(this, makeID32("fp04"), "移動角度最小", 45.0f, 0.0f, 180.0f),
      pauseChance(this, makeID32("fp11"), "待機確率", 0.25f, 0.0f, 1.0f),
      pauseMax(this, makeID32("fp12"), "待機時間最大", 2.0f, 0.0f, 10.0f),
      pauseMin(this, makeID32("fp13"), "待機時間最小", 1.0f, 0.0f, 10.0f),
      swimSpeed(this, makeID32("fp21"), "水中移動速度", 25.0f, 0.0f, 1000.0f),
      swimTurnRate(this, makeID32("fp22"), "水中回転速度率", 0.05f, 0.0f, 1.0f),
      swimTurnLimit(this, makeID32("fp23"), "水中回転最大速度", 1.0f, 0.0f, 360.0f) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

Mgr::Mgr(int count, uint8_t views) : EnemyMgrBase(count, views) { name = "ソックリマネージャ"; }

// Its shapes draw with the shape field 2, as the bosses' do.
void Mgr::loadModelData() {
    // The base load must run first, as the shapes are reached through modelData.
    EnemyMgrBase::loadModelData();
    setBossShapeField(modelData);
}

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::Sokkuri
