/*
 * Gives the flyer its senses and actions, which the state machine drives: height control, wander
 * points, sight, the grab, the shake-off roll and the slam. doUpdate runs the current state and
 * then updates the mouth slots, and the states call back into the helpers here. What hangs on the
 * flyer is read from stuckZibbiCount and from the slots' stuckCreature, and climb rate, wander
 * radius and reaction follow from those. Demon::Obj makes captains the prey with a search and a
 * catch of its own.
 */
#include "Game/Fauna/Sarai.h"

#include <algorithm>
#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "ID32.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {

// Picks a point on the half circle facing away from the enemy, so the flight crosses over home.
// Bearings run from +z toward +x, hence sine for x and cosine for z. With the enemy due +z of home
// the bearing is 0, the angle falls between 90 and 270 degrees, and the point lies on the -z side.
Vector3f farSideOfHome(EnemyBase& enemy, float radius) {
    const Vector3f& home = enemy.homePosition;
    const float away = tableAtan2(enemy.position.x - home.x, enemy.position.z - home.z);
    const float angle = away + kHalfPi + pc_rand_fraction() * kPi;
    return Vector3f(home.x + radius * tableSin(angle), home.y, home.z + radius * tableCos(angle));
}

namespace Sarai {

namespace {

constexpr const char* kMouthJoints[kMouths] = {"rkamujnt", "lkamujnt"};
constexpr const char* kBodyJoint = "bodyjnt";
// The flick that lets go of what a mouth holds.
constexpr float kReleaseKnockback = 10.0f;
constexpr float kAwayFromEnemy = -1000.0f;
// A wandering flyer in a cave stays this near home.
constexpr float kCaveWanderMin = 50.0f;
constexpr float kCaveWanderSpread = 50.0f;
constexpr int kMostClingers = 5;

float horizontalDistance(const Vector3f& a, const Vector3f& b) { return distance2D(a.x, a.z, b.x, b.z); }

} // namespace

// climbFree and climbLoaded are the ends of a blend over 0 to 5 attached creatures, shakeChanceOne
// and shakeChanceFive the ends of one over 1 to 5 clingers.
ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      flightHeight(this, makeID32("fp01"), "通常飛行高さ", 100.0f, 0.0f, 300.0f),
      carryHeight(this, makeID32("fp02"), "掴み飛行高さ", 80.0f, 0.0f, 300.0f),
      reactHeight(this, makeID32("fp03"), "状態遷移高さ", 50.0f, 0.0f, 300.0f),
      wanderSpeed(this, makeID32("fp04"), "通常移動速度", 100.0f, 0.0f, 300.0f),
      carrySpeed(this, makeID32("fp05"), "掴み移動速度", 75.0f, 0.0f, 300.0f),
      waitTime(this, makeID32("fp06"), "ウェイト時間", 3.0f, 0.0f, 10.0f),
      climbFree(this, makeID32("fp11"), "上昇係数(0)", 1.5f, 0.0f, 5.0f),
      climbLoaded(this, makeID32("fp12"), "上昇係数(5)", 1.0f, 0.0f, 5.0f),
      shakeChanceOne(this, makeID32("fp21"), "振払確率(1)", 0.1f, 0.0f, 1.0f),
      shakeChanceFive(this, makeID32("fp22"), "振払確率(5)", 0.7f, 0.0f, 1.0f),
      struggleTime(this, makeID32("fp23"), "もがき時間", 3.0f, 0.0f, 10.0f),
      swoopDescent(this, makeID32("fp31"), "ハント下降係数", 0.3f, 0.0f, 1.0f),
      swoopDamping(this, makeID32("fp32"), "ハント後減衰率", 0.95f, 0.0f, 1.0f),
      fallMeckSpeed(this, makeID32("fp41"), "Fall Meck 速度", 200.0f, 0.0f, 1000.0f) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// --- the object ------------------------------------------------------------------

Obj::Obj() {
    animator = &properAnimator;
    mouths.alloc(kMouths);
    fsm = new FSM;
    setFSM(fsm);
}

// Frees the machine and the slot array made by the constructor. animator points at a member of
// this object, so it is cleared before that member goes.
Obj::~Obj() {
    delete fsm;
    delete[] mouths.slots;
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags |= Underground;
    stateTimer = 0.0f;
    setSearchWait(kSearchAtOnce);
    fsm->start(this, kMove, nullptr);
}

void Obj::initMouthSlots() {
    for (int i = 0; i < kMouths; ++i) {
        if (model && model->getJoint(kMouthJoints[i])) mouths.setup(i, model, kMouthJoints[i]);
        MouthCollPart* part = mouths.getSlot(i);
        part->radius = part->baseRadius = kMouthRadius;
    }
}

void Obj::doUpdate() {
    fsm->exec(this);
    mouths.update();
}

// Stopping through this call also drops what the mouths hold. A state that must stop without
// letting go writes targetVelocity directly.
void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    releaseHeld();
}

void Obj::doFinishStoneState() {
    // Relies on the order of StateID: a state numbered up to kDamage carries on, and a later one
    // restarts from take-off.
    if (getStateID() > kDamage) transitTo(kTakeOff);
}

// Takes x and z from the body joint, so the shadow follows the animated body; without a joint it
// uses position. The depth in flight is 100 plus the flight height, 200 at the default.
void Obj::getShadowParam(ShadowParam& out) {
    SysShape::Joint* joint = model ? model->getJoint(kBodyJoint) : nullptr;
    const Vector3f at = joint ? reinterpret_cast<Matrix34f*>(joint->getWorldMatrix())->getTranslation() : position;
    const float tall = 100.0f + proper().flightHeight.value;
    out.position = at;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.radius = 12.5f;
    const StateID id = getStateID();
    if (id == kDead) {
        out.position.y = position.y + 2.5f;
        out.height = 25.0f;
    } else if (id == kFall || id == kDamage || id == kTakeOff) {
        out.position.y = at.y - 5.0f;
        out.height = tall;
    } else if (onFloor()) {
        out.position.y = at.y - 5.0f;
        out.height = 50.0f;
    } else {
        out.position.y = at.y - 20.0f;
        out.height = tall;
    }
}

// --- counts, height and wandering ------------------------------------------------------

int Obj::getHeldCount() {
    int held = 0;
    for (int i = 0; i < kMouths; ++i) held += mouths.getSlot(i)->stuckCreature != nullptr;
    return held;
}

// stuckZibbiCount includes those in the mouths, so four attached with one held leaves three
// clingers.
int Obj::getStuckCount() { return stuckZibbiCount - getHeldCount(); }

float Obj::groundHeight() { return mapMgr ? mapMgr->getMinY(position) : 0.0f; }

float Obj::updateFlightHeight() {
    const ProperParms& p = proper();
    const float n = float(std::clamp(int(stuckZibbiCount), 0, kMostClingers));
    const float climb =
        (kMostClingers - n) / kMostClingers * p.climbFree.value + n / kMostClingers * p.climbLoaded.value;
    const float ground = groundHeight();
    const float height = isHolding() ? p.carryHeight.value : p.flightHeight.value;
    velocity.y = (height + ground - position.y) * climb;
    return position.y - ground;
}

// Holding is tested first, so a loaded flyer keeps inside the home radius in caves too. Otherwise
// a cave gives 50 to 100 from home, and open ground a point between the home and territory radii.
void Obj::setRandomTarget() {
    const EnemyParmsBase::Parms& g = general();
    const float r = pc_rand_fraction();
    float radius;
    if (isHolding()) {
        radius = r * g.homeRadius.value;
    } else if (gameSystemInCave()) {
        radius = kCaveWanderMin + r * kCaveWanderSpread;
    } else {
        radius = g.homeRadius.value + r * (g.territoryRadius.value - g.homeRadius.value);
    }
    destination = farSideOfHome(*this, radius);
}

bool Obj::withinTerritory() { return horizontalDistance(position, homePosition) < general().territoryRadius.value; }

// sightAngle is in degrees and applies to either side of faceDir, so 90 covers a half circle. The
// distance is horizontal, so height does not hide a target.
bool Obj::inSight(Creature& creature) {
    const EnemyParmsBase::Parms& g = general();
    const Vector3f at = creature.getPosition();
    const float toward = tableAtan2(at.x - position.x, at.z - position.z);
    if (std::fabs(angleDifference(toward, faceDir)) > g.sightAngle.value * kPi / 180.0f) return false;
    return horizontalDistance(position, at) < g.sightRadius.value;
}

// Returns the first match in the manager's order, not the nearest. The territory test is on the
// flyer itself. Zibbis in a mouth, clinging to this flyer or without a floor triangle are passed
// over.
Creature* Obj::searchTarget() {
    if (!withinTerritory() || !zibbiMgr) return nullptr;
    for (void* c = zibbiMgr->getStart(); c != zibbiMgr->getEnd(); c = zibbiMgr->getNext(c)) {
        Zibbi* zibbi = zibbiMgr->getObject(c);
        if (!zibbi || !zibbi->isAlive() || !zibbi->isAvailable()) continue;
        if (zibbi->isStickToMouth() || zibbi->stickTarget == this || !zibbi->floorTriangle) continue;
        if (inSight(*zibbi)) return zibbi;
    }
    return nullptr;
}

int Obj::catchTarget() {
    const int caught = EnemyFunc::swallowZibbi(this);
    if (caught > 0) EnemyFunc::noteFirstAttack(this);
    return caught;
}

// --- clingers and the held ---------------------------------------------------------------

StateID Obj::getShakeOffReaction() {
    // Zero life is tested first, so death in the air also goes through the fall.
    if (life <= 0.0f) return kFall;
    const int stuck = getStuckCount();
    if (stuck <= 0) return noStateId<StateID>();
    if (EnemyFunc::getStickZibbiNum(this, kHeavyColour) > 0) return kFall;
    // Blends the chance over one to five clingers: one gives 0.1, three give 0.5 * 0.1 + 0.5 * 0.7
    // = 0.4, five or more give 0.7. A failed roll means a fall, so a single clinger brings it down
    // about nine times in ten.
    const float m = float(std::min(stuck, kMostClingers) - 1);
    const ProperParms& p = proper();
    const float chance = (4.0f - m) * 0.25f * p.shakeChanceOne.value + m * 0.25f * p.shakeChanceFive.value;
    return chance > pc_rand_fraction() ? kFlick : kFall;
}

// Holds the reaction back until the flyer is above reactHeight or three seconds into its state. On
// true the state has already changed, so the caller must return at once.
bool Obj::checkShakeOff(float height) {
    if (!(height > proper().reactHeight.value || stateTimer > 3.0f)) return false;
    const StateID next = getShakeOffReaction();
    if (next == noStateId<StateID>()) return false;
    transitTo(next);
    return true;
}

void Obj::releaseHeld() {
    for (int i = 0; i < kMouths; ++i) {
        Creature* held = mouths.getSlot(i)->stuckCreature;
        if (!held) continue;
        InteractFlick flick(this, kReleaseKnockback, 0.0f, kAwayFromEnemy);
        held->stimulate(flick);
    }
}

void Obj::fallMeckSmash() {
    const float power = general().attackPower.value;
    const float speed = proper().fallMeckSpeed.value;
    // The slam's reactions unstick the creatures; the snapshot keeps the walk
    // whole while they go.
    Stickers stuck(this);
    for (void* c = stuck.getStart(); c != stuck.getEnd(); c = stuck.getNext(c)) {
        Creature* creature = stuck.get(c);
        // Creatures clinging to the body are left alone; the slam is for those in a mouth.
        if (!creature || !creature->isStickToMouth()) continue;
        InteractFallMeck slam(this, int(power));
        if (creature->stimulate(slam)) creature->setVelocity(Vector3f(0.0f, -speed, 0.0f));
    }
}

void Obj::createBounceEffect() { EnemyBase::createBounceEffect(position, getDownSmokeScale()); }

void Obj::turnToTarget() {
    if (!targetCreature) return;
    const EnemyParmsBase::Parms& g = general();
    EnemyFunc::turnToward(this, targetCreature->getPosition(), g.turnSpeedRate.value, g.turnSpeedMax.value,
                          EnemyFunc::frameRatio());
}

// --- the manager -------------------------------------------------------------------------

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "サライムシマネージャ"; }

Mgr::~Mgr() {}

} // namespace Sarai

namespace Demon {

Creature* Obj::searchTarget() {
    // The time is added before the other tests, so it advances whenever the wait and move states
    // search. After a slam it restarts at 0 and must exceed kHoldOff again.
    searchWait += Creature::frameTime();
    if (searchWait <= kHoldOff || !withinTerritory() || !naviMgr) return nullptr;
    for (void* c = naviMgr->getStart(); c != naviMgr->getEnd(); c = naviMgr->getNext(c)) {
        Navi* captain = naviMgr->getObject(c);
        if (!captain || !captain->isAlive() || captain->isStickToMouth()) continue;
        if (inSight(*captain)) return captain;
    }
    return nullptr;
}

int Obj::catchTarget() {
    if (!naviMgr) return 0;
    int caught = 0;
    for (void* c = naviMgr->getStart(); c != naviMgr->getEnd(); c = naviMgr->getNext(c)) {
        Navi* captain = naviMgr->getObject(c);
        if (!captain || !captain->isAlive() || captain->isStickToMouth()) continue;
        const Vector3f at = captain->getPosition();
        // A captain goes to the first empty slot whose sphere contains it, and the break keeps two
        // slots from seizing the same captain.
        for (int i = 0; i < Sarai::kMouths; ++i) {
            MouthCollPart* slot = mouths.getSlot(i);
            if (slot->stuckCreature || !(distance3D(slot->center, at) < slot->radius)) continue;
            InteractSarai seize(this, 1.0f, slot, 0);
            captain->stimulate(seize);
            ++caught;
            break;
        }
    }
    if (caught > 0) EnemyFunc::noteFirstAttack(this);
    return caught;
}

} // namespace Demon

} // namespace Game
