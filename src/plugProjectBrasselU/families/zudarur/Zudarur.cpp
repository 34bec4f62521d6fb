/*
 * Drives a family of bugs that hunt for free pellets, carry them pinned to a model joint, run from
 * Navis and Zibbis and discharge an element around themselves. The state machine run from doUpdate
 * calls the searching, walking and taking methods, while updateDamageAnimation ticks the discharge
 * and calcModelMatrix keeps the cargo on its joint. Taking a pellet changes heldTreasure,
 * heldLift, bodyRadius and the collision parts together, and resetTreasure undoes all of them
 * together. The bomb kind keeps its bomb in targetCreature instead, so that field means either a
 * sought pellet or a carried bomb. The kinds at the end supply the element, the sounds and the
 * bomb's reactions.
 */
#include "Game/Fauna/Zudarur.h"

#include <cmath>
#include <iterator>

#include "CollInfo.h"
#include "Condition.h"
#include "Game/Fauna/Bomb.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Navi/Navi.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Pellets/PelletState.h"
#include "Game/Zibbi/Zibbi.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "efx/TEnemy.h"
#include "sysMath.h"

namespace Game::ZudarurBase {

namespace {

constexpr float kZudarurDegToRad = kPi / 180.0f;
constexpr float kFacingLimit = 1.0471976f; // 60 degrees
// Passed to flickStickZibbi as its angle where no particular direction is wanted.
constexpr float kNoAngle = -1000.0f;
// The collision parts' shapes: empty-handed, and the bomb kind's.
constexpr float kBodyRadius = 10.0f;
constexpr float kRootRadius = 20.0f;
constexpr float kBombLift = 10.0f;
constexpr float kBombBodyRadius = 25.0f;
constexpr float kBombPartRadius = 15.0f;
constexpr float kReachFloor = 50.0f;
constexpr float kReachMargin = 20.0f;
constexpr float kPopSpeed = 100.0f;
constexpr float kPartsOffScale = 0.0285f;
constexpr float kBombFuse = 1.5f;
constexpr float kMoveSoundPeriod = 3.0f;
constexpr uint32_t kMoveSound = 22768;
constexpr uint32_t kPartsOffSound = 22887;
constexpr uint32_t kBodyTag = 0x626f6479; // 'body'

EnemyParmsBase::Parms& general(const Obj& o) { return o.enemyParms()->general; }
ProperParms& own(const Obj& o) { return o.zudarurParms().proper; }
float dt() { return Creature::frameTime(); }

// A missing part is skipped, so callers can pass the result of getCollPart without testing it. The
// offset is replaced, not added to, so calling again with the same values changes nothing.
void shapePart(CollPart* part, float radius, float offsetY) {
    if (!part) return;
    part->radius = radius;
    part->offset = Vector3f(0.0f, offsetY, 0.0f);
}

float distanceXZ(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Alive and not clinging to the bug or to the treasure it carries.
template <class T>
class NotStuckToBugOrTreasure final : public Condition<T> {
public:
    NotStuckToBugOrTreasure(Creature* bug_, Creature* treasure_) : bug(bug_), treasure(treasure_) {}
    bool satisfy(T* c) override {
        // The null test on treasure matters: a creature clinging to nothing has a null
        // stickTarget, so comparing it with a null treasure would reject exactly the creatures
        // that are free.
        return c->isAlive() && c->stickTarget != bug && (!treasure || c->stickTarget != treasure);
    }
    Creature* bug;
    Creature* treasure;
};

} // namespace

ProperParms::ProperParms()
    : Parameters("ZudarurBaseParms"),
      treasureLife(this, makeID32("fp01"), "オタカラライフ", 100.0f, 0.0f, 10000.0f),
      flickCharge(this, makeID32("fp10"), "ノーマルアタック", 1.0f, 0.0f, 10.0f),
      itemCharge(this, makeID32("fp11"), "オタカラアタック", 1.25f, 0.0f, 10.0f),
      catchDelay(this, makeID32("fp21"), "オタカラキャッチ", 2.5f, 0.0f, 10.0f) {}

void Parms::read(Stream& stream) {
    // The family's own values follow the shared enemy values in the stream, so the two reads must
    // keep this order.
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// If the shared part fails, the family's part is not read at all and keeps the values it had.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

Obj::Obj() {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
}

Obj::~Obj() {
    delete fsm;
    // The animator points at properAnimator, a member of this object that is destroyed before the
    // base destructor runs, so the base must not find the pointer still set.
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

// Returns null when there is no model or no such joint, so every caller tests the result. The
// translation sits in the last column: m[0][3], m[1][3] and m[2][3] are x, y and z.
Matrix34f* Obj::jointMatrix(const char* name) {
    SysShape::Joint* joint = model ? model->getJoint(name) : nullptr;
    return joint ? reinterpret_cast<Matrix34f*>(joint->getWorldMatrix()) : nullptr;
}

// Brings a bug to its empty-handed shape and idle timers before its first state starts. The state
// machine is started last in both branches, since the first state may already read these fields.
void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    nextState = noStateId<StateID>();
    chargeTimer = 0.0f;
    treasureLife = 0.0f;
    heldLift = 0.0f;
    heldTreasure = nullptr;
    bodyRadius = general(*this).mapPolygonRadius.value;
    if (collTree) {
        shapePart(collTree->getCollPart(kBodyTag), kBodyRadius, 0.0f);
        shapePart(collTree->root, kRootRadius, 0.0f);
    }
    EnemyFunc::flickStickZibbi(this, 1.0f, 0.0f, 0.0f, kNoAngle);
    charging = false;
    dischargeTimer = kTimerIdle;
    moveSoundTimer = 0.0f;
    setupEffect();
    if (!isBombKind()) {
        catchTimer = kTimerIdle;
        fsm->start(this, kWait, nullptr);
        return;
    }
    statusFlags &= ~uint32_t(LifeGauge | LeaveCarcass);
    // Cleared before createBomb, which asks heldBomb first: a pointer left from an earlier life
    // would otherwise be followed there.
    targetCreature = nullptr;
    // Other birth types get no bomb here; startStationaryMode also calls createBomb, which does
    // nothing when a bomb is already held.
    if (birthType == kBirthNormal) createBomb();
    fsm->start(this, kBombWait, nullptr);
}

void Obj::onKill(CreatureKillArg* arg) {
    // The treasure is released while the joint it follows and the bug's position are still usable,
    // so this must come before the base class's onKill.
    dropTreasure(Release::Popped);
    // A bomb still held would follow a joint matrix that is gone with the
    // bug: it is let go where it is.
    if (Bomb::Obj* bomb = heldBomb()) {
        bomb->endCapture();
        bomb->carrier = nullptr;
        targetCreature = nullptr;
    }
    finishChargeEffect();
    EnemyBase::onKill(arg);
}

void Obj::doUpdate() { fsm->exec(this); }

// The kinds can share one set of model data, so the texture that tells them apart is put on each
// time the bug enters the draw lists. Without a kind texture or model data the model is left as it
// is.
void Obj::onEnterDrawLists() {
    auto* kindMgr = static_cast<Mgr*>(manager);
    uint8_t* kindTexture = kindMgr ? kindMgr->getChangeTexture() : nullptr;
    if (!kindTexture || !kindMgr->modelData) return;
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    if (q3d) q3d->calcMaterial();
    FamilyTexOverlay::apply(*kindMgr->modelData, q3d, kindTexture);
}

void Obj::getShadowParam(ShadowParam& out) {
    Vector3f at = position;
    // The shadow follows the animated joint, and falls back to the creature's position if the
    // joint cannot be found.
    if (Matrix34f* m = jointMatrix("zudarur")) at = Vector3f(m->m[0][3], m->m[1][3], m->m[2][3]);
    out.position = Vector3f(at.x, at.y - 5.0f, at.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    const bool stunned = (physicsFlags & EarthquakeStun) != 0;
    if (isHolding())
        out.radius = stunned ? 55.0f : 30.0f;
    else
        out.radius = stunned ? 75.0f : 50.0f;
    out.height = isBombKind() ? 12.5f : 5.0f;
}

// --- damage routing ------------------------------------------------------------

void Obj::routeDamage(float damage) {
    if (isHolding())
        treasureLife = std::max(0.0f, treasureLife - damage);
    else
        addDamage(damage, 1.0f);
}

bool Obj::damageCallBack(Creature*, float damage, CollPart* part) {
    // A hit that names no collision part is refused; bombCallBack has no part to check and accepts
    // every blast.
    if (!part) return false;
    routeDamage(damage);
    return true;
}

bool Obj::bombCallBack(Creature*, const Vector3f&, float damage) {
    routeDamage(damage);
    return true;
}

bool Obj::hipdropCallBack(Creature* source, float damage, CollPart* part) {
    if (part) {
        // Subtracts the full starting value instead of the damage, so one stomp uses up the grip
        // whatever was left. From 70 of 100 this gives -30; unlike routeDamage it does not clamp,
        // so the value can be negative.
        if (isHolding())
            treasureLife -= own(*this).treasureLife.value;
        else
            addDamage(damage, 1.0f);
    }
    return EnemyBase::hipdropCallBack(source, damage, part);
}

bool Obj::earthquakeCallBack(Creature* source, float power) {
    // A quake also costs the full starting value, whatever its power, and is taken off before the
    // base class reacts.
    if (isHolding()) treasureLife -= own(*this).treasureLife.value;
    return EnemyBase::earthquakeCallBack(source, power);
}

// Does more than zero the velocity: it also makes the bug lose its treasure and ends the charge
// effect. Do not call it just to halt a bug that should keep its load.
void Obj::clearTargetVelocity() {
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    dropTreasure(Release::Popped);
    finishChargeEffect();
}

void Obj::doStartEarthquakeState(float power) {
    EnemyBase::doStartEarthquakeState(power);
    dropTreasure(Release::Popped);
    finishChargeEffect();
}

void Obj::doStartFitState() {
    dropTreasure(Release::Popped);
    finishChargeEffect();
}

void Obj::startStationaryMode() {
    EnemyBase::startStationaryMode();
    showEffect();
    if (isBombKind()) createBomb();
}

// --- the frame ---------------------------------------------------------------------

void Obj::updateDamageAnimation() {
    EnemyBase::updateDamageAnimation();
    if (dischargeTimer < 1.0f) {
        dischargeTimer += dt();
        playDischargeSound();
        attackArea();
    }
    if (isBombKind()) checkBomb();
}

void Obj::calcModelMatrix() {
    EnemyBase::calcModelMatrix();
    if (!heldTreasure) return;
    // The pellet can die while carried, so this is tested before its matrix is updated. Quiet
    // differs from Popped only in giving no upward speed; the effect and the reset still happen.
    if (!heldTreasure->isAlive()) {
        dropTreasure(Release::Quiet);
        return;
    }
    Matrix34f local;
    // Raises the pellet by half its height relative to the joint, the same lift takeTreasure gave
    // the collision parts.
    local.m[1][3] = heldLift;
    heldTreasure->updateCapture(local);
}

// --- treasure --------------------------------------------------------------------------

bool Obj::isFreeTreasure(Pellet& pellet) {
    // A capture matrix that is already set means something else is holding the pellet, so two bugs
    // cannot take the same one.
    return pellet.isAlive() && !pellet.captureMatrix && pellet.getStateID() == PelletStateID::Normal;
}

// Two circles limit the choice: the pellet must lie within the territory around home and within
// sight of the bug itself. Since best starts at the sight radius, anything at or beyond it is
// never picked, and on equal distances the earlier pellet stays.
Pellet* Obj::findNearestTreasure() {
    if (!pelletMgr) return nullptr;
    const float territory = general(*this).territoryRadius.value;
    float best = general(*this).sightRadius.value;
    Pellet* nearest = nullptr;
    for (PelletIterator it; !it.isDone(); it.next()) {
        Pellet* pellet = *it;
        if (!isFreeTreasure(*pellet)) continue;
        const Vector3f at = pellet->getPosition();
        if (!(distanceXZ(at, homePosition) < territory)) continue;
        const float d = distanceXZ(at, position);
        if (d < best) {
            best = d;
            nearest = pellet;
        }
    }
    return nearest;
}

// Picks a point one moveSpeed's length directly away from the threat, then pulls it back to the
// territory's edge if it falls outside. With home at x 0, the bug at 90, the threat at 80, a speed
// of 30 and a territory of 100, the point 120 is scaled by 100/120 and lands on 100.
Vector3f Obj::getFleePosition(Creature* threat) {
    const Vector3f from = threat->getPosition();
    Vector3f away(position.x - from.x, 0.0f, position.z - from.z);
    const float length = std::sqrt(away.x * away.x + away.z * away.z);
    // A threat at the very same spot gives no direction; the zero vector then leaves the bug's own
    // position as the starting point and avoids a division by zero.
    away = length > 0.0f ? Vector3f(away.x / length, 0.0f, away.z / length) : Vector3f(0.0f, 0.0f, 0.0f);
    const float speed = general(*this).moveSpeed.value;
    Vector3f point(position.x + speed * away.x, position.y, position.z + speed * away.z);
    const float territory = general(*this).territoryRadius.value;
    const float out = distanceXZ(point, homePosition);
    if (out > territory) {
        const float s = territory / out;
        point = Vector3f(homePosition.x + (point.x - homePosition.x) * s, homePosition.y,
                         homePosition.z + (point.z - homePosition.z) * s);
    }
    return point;
}

// Creatures clinging to the bug or its load are filtered out, because running cannot increase the
// distance to them.
Creature* Obj::findThreat() {
    NotStuckToBugOrTreasure<Navi> navis(this, heldTreasure);
    NotStuckToBugOrTreasure<Zibbi> zibbis(this, heldTreasure);
    return EnemyFunc::getNearestZibbiOrNavi(this, general(*this).sightAngle.value, general(*this).sightRadius.value,
                                            nullptr, &navis, &zibbis);
}

// Chooses between hunting and fleeing. True with targetCreature set means a pellet to fetch; true
// with it null means targetPosition is a point to flee to. Treasure comes before threats, so a
// ready, empty-handed bug goes for a pellet even with a Navi in sight.
bool Obj::searchTarget(bool holding) {
    if (!holding && catchTimer > own(*this).catchDelay.value) {
        if (Pellet* treasure = findNearestTreasure()) {
            targetPosition = treasure->getPosition();
            targetCreature = treasure;
            return true;
        }
    } else {
        // The delay runs while the bug is holding or still waiting. Once past catchDelay it is
        // left alone, so a search that finds no pellet can be repeated on the next call.
        catchTimer += dt();
    }
    if (Creature* threat = findThreat()) {
        targetPosition = getFleePosition(threat);
        targetCreature = nullptr;
        return true;
    }
    targetCreature = nullptr;
    return false;
}

bool Obj::isTreasureInReach() {
    if (!targetCreature) return false;
    auto* pellet = targetCreature->isPellet() ? static_cast<Pellet*>(targetCreature) : nullptr;
    const float carrierRadius = pellet ? pellet->getPRadius() : 0.0f;
    const Vector3f d = targetCreature->getPosition() - position;
    // Uses the full distance, height included, unlike the flat distance of the search. A pellet of
    // radius 20 gives 40, so the floor of 50 applies; radius 45 gives a reach of 65.
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < std::max(kReachFloor, carrierRadius + kReachMargin);
}

bool Obj::takeTreasure() {
    Creature* target = targetCreature;
    if (!target || !target->isAlive() || !target->isPellet()) return false;
    auto* pellet = static_cast<Pellet*>(target);
    // Tested again at the moment of taking, since another carrier may have claimed the pellet
    // after searchTarget chose it.
    if (!isFreeTreasure(*pellet) || !isTreasureInReach()) return false;
    heldTreasure = pellet;
    treasureLife = own(*this).treasureLife.value;
    heldLift = pellet->getHeight() * 0.5f;
    const float carrierRadius = pellet->getPRadius();
    // The 10 added here is taken off again in partsOffScale to get back the pellet's radius, so
    // the two must change together.
    bodyRadius = carrierRadius + 10.0f;
    if (collTree) {
        shapePart(collTree->getCollPart(kBodyTag), carrierRadius, heldLift);
        shapePart(collTree->root, carrierRadius + 10.0f, heldLift);
    }
    if (Matrix34f* joint = jointMatrix("zudarur")) pellet->startCapture(joint);
    return true;
}

// Does nothing with empty hands, so the many paths that end a carry can all call it. The effect is
// made before the reset because its size comes from bodyRadius, which resetTreasure overwrites.
void Obj::dropTreasure(Release release) {
    if (!heldTreasure) return;
    heldTreasure->endCapture();
    if (release == Release::Popped) heldTreasure->setVelocity(Vector3f(0.0f, kPopSpeed, 0.0f));
    createPartsOffEffect();
    resetTreasure();
}

// Scales the effect by the pellet's radius, softening small results halfway towards 1. Radius 50
// (bodyRadius 60) gives 1.425 as is; radius 20 gives 0.57, which becomes 0.785. Both branches meet
// at 1, so there is no jump.
float Obj::partsOffScale(float bodyRadius) {
    const float s = (bodyRadius - 10.0f) * kPartsOffScale;
    return s < 1.0f ? (s + 1.0f) * 0.5f : s;
}

void Obj::createPartsOffEffect() {
    Vector3f at = position;
    if (Matrix34f* m = jointMatrix("center")) at = Vector3f(m->m[0][3], m->m[1][3], m->m[2][3]);
    efx::ArgScale arg(at, partsOffScale(bodyRadius));
    efx::TOtaPartsoff().create(&arg);
    if (soundObj) soundObj->startSound(kPartsOffSound);
}

void Obj::resetTreasure() {
    treasureLife = 0.0f;
    heldLift = 0.0f;
    heldTreasure = nullptr;
    bodyRadius = general(*this).mapPolygonRadius.value;
    if (collTree) {
        shapePart(collTree->getCollPart(kBodyTag), kBodyRadius, 0.0f);
        shapePart(collTree->root, kRootRadius, 0.0f);
    }
    EnemyFunc::flickStickZibbi(this, 1.0f, 0.0f, 0.0f, kNoAngle);
}

// In versus mode the bug's own life running out also ends the carry; in other modes only the
// treasure's life counts.
bool Obj::isTreasureGone() {
    if (isTreasureLifeEmpty()) return true;
    return gameSystemMode() == GAME_MODE_VERSUS && life <= 0.0f;
}

// --- the discharge -------------------------------------------------------------------------

bool Obj::inDischargeArea(const Vector3f& at, const Vector3f& p, float radius, float above, float below) {
    if (!(p.y > at.y - below && p.y < at.y + above)) return false;
    return distanceXZ(p, at) < radius;
}

float Obj::elementDamage(Creature& target) const {
    return EnemyFunc::elementFrameDamage(general(*this).attackPower.value, target);
}

// Fills the fixed nearby array and drops whatever does not fit. Without a cell pyramid the count
// stays 0, so callers simply loop over nothing.
void Obj::gatherNearby(const Vector3f& centre, float radius) {
    nearbyCount = 0;
    if (!cellPyramid) return;
    CellIteratorArg arg(Sys::Sphere(centre, radius));
    CellIterator it(arg);
    // The iterator gives each creature once.
    for (it.first(); !it.isDone() && nearbyCount < int(std::size(nearby)); it.next()) {
        auto* c = static_cast<Creature*>(*it);
        if (c != this) nearby[nearbyCount++] = c;
    }
}

void Obj::attackArea() {
    const EnemyParmsBase::Parms& p = general(*this);
    const float radius = p.attackHitRange.value;
    // The targets are collected first, so the iteration is finished before any of them is made to
    // react.
    gatherNearby(position, radius);
    for (int i = 0; i < nearbyCount; ++i) {
        Creature* c = nearby[i];
        if (!c->isAlive() || !(c->isNavi() || c->isZibbi())) continue;
        // The parameters' names mislead here: attackHitRange is the radius, attackRange the height
        // above the bug and attackAngle the depth below it, a length and not an angle.
        if (!inDischargeArea(position, c->getPosition(), radius, p.attackRange.value, p.attackAngle.value)) continue;
        interactCreature(c);
        EnemyFunc::noteFirstAttack(this);
    }
}

void Obj::startDischarge() {
    charging = false;
    // Zero opens the one-second window in updateDamageAnimation, which does the actual striking.
    dischargeTimer = 0.0f;
    finishChargeEffect();
    createDischargeEffect();
}

void Obj::updateMoveSound() {
    // Silent while a pellet is being sought; the timer also pauses, so it resumes where it
    // stopped.
    if (targetCreature) return;
    if (moveSoundTimer > kMoveSoundPeriod) {
        if (soundObj) soundObj->startSound(kMoveSound);
        moveSoundTimer = 0.0f;
    } else {
        moveSoundTimer += dt();
    }
}

// --- the bomb kind --------------------------------------------------------------------------

Bomb::Obj* Obj::heldBomb() {
    if (!targetCreature || !isBombKind()) return nullptr;
    auto* bomb = static_cast<Bomb::Obj*>(static_cast<EnemyBase*>(targetCreature));
    // The pool reuses a bomb for whoever births it next: it is ours only
    // while alive with this bug as its carrier.
    if (!bomb->isAlive() || bomb->carrier != this) {
        targetCreature = nullptr;
        return nullptr;
    }
    return bomb;
}

void Obj::createBomb() {
    if (heldBomb()) return;
    EnemyMgrBase* bombs = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kBombEnemyType) : nullptr;
    if (!bombs) return;
    EnemyBirthArg arg;
    arg.position = position;
    arg.faceDir = faceDir;
    auto* bomb = static_cast<Bomb::Obj*>(bombs->birth(arg));
    if (!bomb) return;
    bomb->init(nullptr);
    if (Matrix34f* joint = jointMatrix("zudarur")) bomb->startCapture(joint);
    // heldBomb accepts the bomb only with this link in place; without it the next checkBomb would
    // treat the bomb as lost and end the bug's life.
    bomb->carrier = this;
    targetCreature = bomb;
    heldLift = kBombLift;
    bodyRadius = kBombBodyRadius;
    if (collTree) {
        shapePart(collTree->getCollPart(kBodyTag), kBombPartRadius, kBombLift);
        shapePart(collTree->root, kBombBodyRadius, kBombLift);
    }
}

// The bomb kind cannot outlive its bomb: losing it sets life to zero. If the bomb reports that it
// is stuck to something, it is let go first, with both links cleared, and the bug ends the same
// way.
void Obj::checkBomb() {
    Bomb::Obj* bomb = heldBomb();
    if (!bomb) {
        life = 0.0f;
        return;
    }
    if (bomb->isStickTo()) {
        bomb->endCapture();
        bomb->carrier = nullptr;
        targetCreature = nullptr;
        life = 0.0f;
    }
}

// Only Navis count by sight here. A Zibbi raises the alarm by clinging or through the damage and
// collision flags, although searchBombTarget does accept one in sight.
bool Obj::isAlarmed() {
    if (statusFlags & (Damaged | CollisionEventSet)) return true;
    if (stuckZibbiCount != 0) return true;
    return EnemyFunc::getNearestNavi(this, general(*this).sightAngle.value, general(*this).sightRadius.value) !=
           nullptr;
}

Creature* Obj::searchBombTarget() {
    return EnemyFunc::getNearestZibbiOrNavi(this, general(*this).sightAngle.value, general(*this).sightRadius.value);
}

void Obj::updateBombTimer() {
    catchTimer += dt();
    if (catchTimer <= kBombFuse) return;
    if (Bomb::Obj* bomb = heldBomb()) {
        statusFlags &= ~uint32_t(ViewCulling);
        if (bomb->isIdle()) bomb->igniteNow();
    }
}

// --- the states' vocabulary -----------------------------------------------------------------

bool Obj::facesPoint(const Vector3f& p) const {
    // With x first and z second, angle 0 points along +z, matching faceDir. The limit applies to
    // either side, so a point 45 degrees to the left or right counts as faced and one at 70 does
    // not.
    const float wanted = normalizeAngle(tableAtan2(p.x - position.x, p.z - position.z));
    return std::fabs(angleDifference(wanted, faceDir)) <= kFacingLimit;
}

float Obj::turnToPoint(const Vector3f& p) {
    const EnemyParmsBase::Parms& g = general(*this);
    return EnemyFunc::turnToward(this, p, g.turnSpeedRate.value, g.turnSpeedMax.value, EnemyFunc::frameRatio());
}

void Obj::walkToPoint(const Vector3f& p) {
    const EnemyParmsBase::Parms& g = general(*this);
    EnemyFunc::walkToPosition(this, p, g.moveSpeed.value, g.turnSpeedRate.value, g.turnSpeedMax.value);
}

// Works in two steps with transitOnEnd: the next state is only noted here, and the change waits
// until the motion reports its end. A negative nextState holds the change back.
void Obj::finishWith(StateID next) {
    nextState = next;
    stopMotion();
}

void Obj::transitOnEnd() {
    if (endEvent() && nextState >= 0) transitTo(nextState);
}

} // namespace Game::ZudarurBase

// --- the kinds ------------------------------------------------------------------------------------

namespace Game {

namespace {
constexpr uint32_t kWaterDischargeSound = 20837;
constexpr uint32_t kElecDischargeSound = 20838;
constexpr uint32_t kFireDischargeSound = 20723;
constexpr uint32_t kGasDischargeSound = 20836;
constexpr uint32_t kBombMoveSound = 0x58f0;
constexpr float kBombMovePeriod = 2.5f;

void playKindSound(EnemyBase& e, uint32_t id) {
    if (e.soundObj) e.soundObj->startSound(id);
}
} // namespace

// Called by attackArea for each creature struck on each frame of the discharge, so the damage is a
// per-frame share from elementDamage. The other elements differ in the interaction they send.
void FireZudarur::Obj::interactCreature(Creature* c) {
    InteractFire fire(this, elementDamage(*c));
    c->stimulate(fire);
}
void FireZudarur::Obj::playDischargeSound() { playKindSound(*this, kFireDischargeSound); }

void WaterZudarur::Obj::interactCreature(Creature* c) {
    InteractBubble bubble(this, elementDamage(*c));
    c->stimulate(bubble);
}
void WaterZudarur::Obj::playDischargeSound() { playKindSound(*this, kWaterDischargeSound); }

void GasZudarur::Obj::interactCreature(Creature* c) {
    InteractGas gas(this, elementDamage(*c));
    c->stimulate(gas);
}
void GasZudarur::Obj::playDischargeSound() { playKindSound(*this, kGasDischargeSound); }

// Builds a push away from the bug whose flat length is along, whatever the distance. From (0, 0)
// to (3, 4) in x and z, with along 100 and up 50, it gives (60, 50, 80). Two creatures at the same
// spot get the upward part alone.
Vector3f ElecZudarur::Obj::knockBack(const Vector3f& from, const Vector3f& to, float along, float up) {
    float dx = to.x - from.x;
    float dz = to.z - from.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length > 0.0f) {
        dx /= length;
        dz /= length;
    }
    return Vector3f(dx * along, up, dz * along);
}

void ElecZudarur::Obj::interactCreature(Creature* c) {
    const EnemyParmsBase::Parms& p = enemyParms()->general;
    // searchRadius and searchHeight serve as push strengths here, not search limits; Navis get no
    // lift.
    const float up = c->isZibbi() ? p.searchHeight.value : 0.0f;
    InteractDenki denki(this, elementDamage(*c), knockBack(position, c->getPosition(), p.searchRadius.value, up));
    c->stimulate(denki);
}
void ElecZudarur::Obj::playDischargeSound() { playKindSound(*this, kElecDischargeSound); }

// Hits go to the bomb, not to the bug's life. Normally any hit lights the bomb at once; while
// petrified, the bomb takes the damage through its own callback instead. Without a bomb the hit is
// refused.
bool BombZudarur::Obj::damageCallBack(Creature* source, float damage, CollPart* part) {
    Bomb::Obj* bomb = heldBomb();
    if (!bomb) return false;
    if (statusFlags & Petrified) {
        bomb->damageCallBack(source, damage, part);
        return true;
    }
    bomb->igniteNow();
    return true;
}

bool BombZudarur::Obj::earthquakeCallBack(Creature* source, float power) {
    if (Bomb::Obj* bomb = heldBomb()) bomb->igniteNow();
    return EnemyBase::earthquakeCallBack(source, power);
}

// Unlike the shared version this ignores targetCreature, which holds the carried bomb and would
// keep the bug silent.
void BombZudarur::Obj::updateMoveSound() {
    moveSoundTimer += Creature::frameTime();
    if (moveSoundTimer <= kBombMovePeriod) return;
    playKindSound(*this, kBombMoveSound);
    moveSoundTimer = 0.0f;
}

} // namespace Game
