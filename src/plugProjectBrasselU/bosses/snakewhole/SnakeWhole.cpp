// The SnakeWhole's object: its zones and shadow joints, the surfacing point
// that avoids pits, walking in steps toward prey or home, standing fast on
// level ground and the dust of its feet.
#include "Game/Fauna/SnakeWhole.h"

#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Map/MapMgr.h"
#include "Game/ShadowMgr.h"
#include "Sys/Triangle.h"
#include "SysShape/Model.h"
#include "sysMath.h"

namespace Game::SnakeWhole {

namespace {

// Equals the 90 degree limit divided by the 22 in stepToward, so the capped turn and the
// proportional one meet at that angle without a jump.
constexpr float kTurnPerFrame = 0.07139984f; // pi / 44
constexpr float kWalkWithin = 0.5235988f;    // 30 degrees
constexpr float kStrideShare = 0.73333335f;
constexpr float kLevelFloor = 0.5f;

const EnemyParmsBase::Parms& general(const Obj& e) { return e.enemyParms()->general; }

float flatDistance(const Vector3f& a, const Vector3f& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A floor under the point between the highest and lowest heights.
bool floorUnder(const Vector3f& at, float& height) {
    // On false the height is left as it was, so callers must test the result before they use it.
    if (!mapMgr) return false;
    CurrTriInfo info;
    info.position = at;
    info.lowestHeight = 128000.0f;
    info.highestHeight = -128000.0f;
    mapMgr->getCurrTri(info);
    if (!info.triangle) return false;
    height = info.highestHeight;
    return true;
}

} // namespace

const SnakeTable kTable = {
    {{60, 0, 0, 120, -30, 30},
     {150, 0, 120, 180, -30, 30},
     {220, 0, 180, 260, -30, 30},
     {120, 80, 80, 160, 50, 110},
     {120, -80, 80, 160, -110, -50}},
    9,
    {"foot_joint1", "leg_joint2", "leg_joint1", "bodyjnt4", "bodyjnt5", "bodyjnt6", "bodyjnt7", "bodyjnt8", "kutijnt1"},
    {7.5f, 7.5f, 20.0f, 27.5f, 22.5f, 15.0f, 9.0f, 8.0f},
    {7.5f, 7.5f, 20.0f, 30.0f, 25.0f, 17.5f, 11.0f, 8.0f},
    100.0f,
    10.0f,
    22.5f,
};

// Past 90 degrees either way it turns on the spot at the full rate. Within that the turn is 1/22
// of the angle left, and it walks only when the angle is at most 30 degrees. For d 0.44, distance
// 300 and top speed 90 the result is turn 0.02 and speed 66; at distance 30 the speed falls to 22,
// so it slows near its goal.
Step stepToward(float d, float distance, float maxSpeed) {
    if (d > kHalfPi) return {kTurnPerFrame, 0.0f};
    if (d < -kHalfPi) return {-kTurnPerFrame, 0.0f};
    const float speed = std::fabs(d) <= kWalkWithin ? kStrideShare * std::fmin(maxSpeed, distance) : 0.0f;
    return {d / 22.0f, speed};
}

Obj::Obj() : SnakeBase(*findBossKind(70), kTable) {
    animator = &properAnimator;
    setFSM(&machine);
}

Obj::~Obj() {
    deadEffect.forceKill();
    animator = nullptr;
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    if (shadowMgr) shadowMgr->delNormalShadow(this);
    pendingState = noStateId<StateID>();
    moving = false;
    turnStepAngle = 0.0f;
    initSnake();
    deadEffect.setMtxPtr(bossEffectJointMatrix(model, "foot_joint1"));
    headPos = headPosition();
    // The init of kStay sends the snake under ground, so initSnake and the resets above come
    // first.
    machine.start(this, kStay, nullptr);
    calcModelMatrix();
}

void Obj::doUpdate() {
    // The states run first because they set moving, which the hold below reads in the same frame.
    machine.exec(this);
    updateHoldStill();
    if (mouthOn) mouth.update();
}

// It stands fast between steps only on a floor level enough; on a slope it
// may slide.
void Obj::updateHoldStill() {
    const bool level = floorTriangle && floorTriangle->trianglePlane.normal.y > kLevelFloor;
    if (getLifeStateID() > 4 && !moving && level)
        statusFlags |= HoldStill;
    else
        releaseHoldStill();
}

Vector3f* Obj::getStunEffectPosition() {
    headPos = headPosition();
    return &headPos;
}

void Obj::doFinishStoneState() { EnemyFunc::flickStickZibbi(this, 1.0f, 10.0f, 0.0f, -1000.0f, nullptr); }

void Obj::setWholeAppearPoint(Creature* target) {
    Vector3f at;
    float angle;
    pickAppearPoint(target, at, angle);
    float height;
    if (floorUnder(at, height)) {
        at.y = height;
    } else {
        // With no floor at the picked point it tries 120 units short of the target on the line
        // from home: home (0, 0) and target (300, 0) give (180, 0), facing the target. With no
        // floor there either it surfaces at home with the same angle. The target must not be null
        // here.
        const Vector3f t = target->getPosition();
        angle = tableAtan2(t.x - homePosition.x, t.z - homePosition.z);
        at = t - Vector3f(tableSin(angle), 0.0f, tableCos(angle)) * 120.0f;
        if (floorUnder(at, height))
            at.y = height;
        else
            at = homePosition;
    }
    onSetPosition(at);
    faceDir = rotation.y = normalizeAngle(angle);
}

bool Obj::isOutsideTerritory() const {
    // Walking home starts beyond this radius and ends inside homeRadius; keeping homeRadius the
    // smaller stops the snake from switching back and forth at one border.
    return flatDistance(position, homePosition) > general(*this).territoryRadius.value;
}

bool Obj::isInsideHomeRange() const { return flatDistance(position, homePosition) < general(*this).homeRadius.value; }

Creature* Obj::findPrey() {
    // While anything is counted as stuck to it, the sight angle is 180 in place of the parameter.
    const float angle = stuckZibbiCount != 0 ? 180.0f : general(*this).sightAngle.value;
    return EnemyFunc::getNearestZibbiOrNavi(this, angle, general(*this).sightRadius.value);
}

// Called as a foot lifts: the velocity is fixed for that stride, while turnStep applies the stored
// turn on each frame until the foot comes down.
void Obj::startStepTowards(const Vector3f& at) {
    const float d = angleDifference(tableAtan2(at.x - position.x, at.z - position.z), faceDir);
    const Step step = stepToward(d, flatDistance(at, position), general(*this).moveSpeed.value);
    turnStepAngle = step.turn;
    Vector3f v(0.0f, 0.0f, 0.0f);
    if (step.speed > 0.0f) {
        const float l = flatDistance(at, position);
        if (l > 0.0f) v = Vector3f((at.x - position.x) / l, 0.0f, (at.z - position.z) / l) * step.speed;
    }
    setVelocity(v);
    targetVelocity = v;
}

// The step's turn is per 1/30-second frame: scaled by the frame time so the
// snake turns as fast at any rate.
void Obj::turnStep() {
    if (!moving) {
        targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        return;
    }
    faceDir = rotation.y = normalizeAngle(faceDir + turnStepAngle * frameTime() * 30.0f);
}

void Obj::kickUpDust(float size) {
    if (waterBox)
        createDropEffect(position, size);
    else
        createDownSmokeEffect(position, size);
}

} // namespace Game::SnakeWhole
