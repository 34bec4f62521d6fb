// The body every Derede colour shares: its parameters, birth and entry, the
// collision filter and touches, damage, shadow, mouths and walk smoke, the
// body slam, the caution and prey search and the turn its states use.
#include <cmath>
#include <cstdio>

#include "Condition.h"
#include "Game/CellPyramid.h"
#include "Game/Fauna/Derede.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/Pellets/Pellet.h"
#include "Game/RumbleMgr.h"
#include "Game/Map/seaMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "efx/TEnemyGeneral.h"
#include "sysMath.h"

namespace Game::DeredeBase {

namespace {

constexpr float kDeredeDegToRad = kPi / 180.0f;
constexpr float kAllRound = 180.0f;
constexpr float kLodNear = 0.2f;
constexpr float kLodMiddle = 0.075f;
// Used by getShadowParam: the drop is taken off the jaw's height, and the floor is the least
// height above the body's place that may result.
constexpr float kShadowDrop = 17.5f;
constexpr float kShadowFloor = 5.0f;
constexpr float kShadowDistance = 100.0f;
constexpr float kShadowSize = 32.0f;
constexpr float kWalkSmokeSize = 10.0f;
constexpr float kPartDamageShare = 0.25f;
constexpr float kPartlessHits = 0.2f;
constexpr float kLandSlamScale = 0.75f;
constexpr int kSlamRumble = 11;
constexpr int kCarcassMotion = 5;
// Every tenth of these at its feet takes a tenth of the turn.
constexpr int kFootCrowd = 10;
constexpr float kFootCrowdSlowing = 0.9f;
constexpr int kJawNoteTypes = 128;

// The enemy kinds a Derede passes through without a thought, unless they
// are cautious (battle state 2) or steal pellets.
constexpr int kIgnoredKinds[] = {0, 1, 2, 37, 42, 43, 44, 45, 77};
constexpr int kPanModoki = 38;
constexpr int kOoPanModoki = 40;

// Slot i of the mouth sits on joint i of this table, in the order initMouthSlots walks it.
constexpr const char* kMouthJoints[Obj::kMouthSlotCount] = {"kamu1", "kamu2", "kamu3", "kamu4", "kamu5"};

EnemyParmsBase::Parms& general(const Obj& o) { return o.enemyParms()->general; }
ProperParms& own(const Obj& o) { return o.deredeParms().proper; }

float distanceXZ2(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

bool isIgnoredKind(int type) {
    for (int kind : kIgnoredKinds)
        if (kind == type) return true;
    return false;
}

// Alive and clinging to nothing.
class FreeZibbi final : public Condition<Zibbi> {
public:
    // A Zibbi already stuck to something is left out, so only those on the loose count towards the
    // crowd that slows the turn.
    bool satisfy(Zibbi* zibbi) override { return zibbi->isAlive() && !zibbi->isStickTo(); }
};

} // namespace

// Returns null without a word when there is no model. With a model but no such joint it prints a
// note, though only for type numbers from 0 to 127, which index the table. Users of the jaw have
// to allow for null.
SysShape::Joint* findJaw(EnemyBase& enemy, const char* jointName) {
    SysShape::Joint* joint = enemy.model ? enemy.model->getJoint(jointName) : nullptr;
    if (joint || !enemy.model) return joint;
    // The shadow and the map collision then stay at the body's place; said
    // once per species.
    static bool said[kJawNoteTypes] = {};
    const int type = enemy.getEnemyTypeID();
    if (type >= 0 && type < kJawNoteTypes && !said[type]) {
        said[type] = true;
        std::printf("[Enemy] %s (%d): no joint \"%s\"; the body's place stands in\n", enemy.getCreatureName(), type,
                    jointName);
    }
    return nullptr;
}

ProperParms::ProperParms()
    : Parameters("DeredeParms"),
      footRange(this, makeID32("fp01"), "足元範囲", 50.0f, 0.0f, 100.0f),
      whitePoison(this, makeID32("fp02"), "白ジビ毒", 300.0f, 0.0f, 1000.0f),
      wakeRange(this, makeID32("fp03"), "起きる距離", 400.0f, 0.0f, 1000.0f) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// Stops at the first failure: if the base's part can't be read, the Derede's own part is not
// touched.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// The animator is a member of this object, not an allocation, whereas the state machine is owned
// and deleted in the destructor. No state is current until onInit starts the sleep state.
Obj::Obj() {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
}

Obj::~Obj() {
    sleepBubble->forceKill();
    delete fsm;
    // The animator member is gone by the time the base destructor runs, so the pointer to it is
    // cleared first.
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

// Returns the joint's own matrix and not a copy, so whoever keeps the pointer depends on the model
// staying alive. Null when the model or the joint is missing.
Matrix34f* Obj::jointMatrix(const char* name) {
    SysShape::Joint* joint = model ? model->getJoint(name) : nullptr;
    return joint ? reinterpret_cast<Matrix34f*>(joint->getWorldMatrix()) : nullptr;
}

// --- birth and entry ---------------------------------------------------------------

void Obj::onBirth(const Vector3f& birthPosition, float birthFaceDir) {
    EnemyBase::onBirth(birthPosition, birthFaceDir);
    jaw = findJaw(*this, "ago");
    cautionTimer = 0.0f;
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    lodParm.nearThreshold = kLodNear;
    lodParm.middleThreshold = kLodMiddle;
    lodParm.cylinderTest = false;
    // The sleep bubble gets the head's matrix before the sleep state is started.
    setupEffects();
    SleepArg born{SleepStart::JustBorn};
    fsm->start(this, kSleep, &born);
}

void Obj::doUpdate() { fsm->exec(this); }

void Obj::setupEffects() { sleepBubble->setMtxPtr(jointMatrix("head")); }

void Obj::initMouthSlots() {
    mouthSlots.alloc(kMouthSlotCount);
    for (int i = 0; i < kMouthSlotCount; ++i) {
        mouthSlots.setup(i, model, kMouthJoints[i]);
        mouthSlots.getSlot(i)->radius = kMouthRadius;
    }
}

void Obj::initWalkSmokeEffect() {
    walkSmoke.alloc(2);
    walkSmoke.setup(0, model, "asiL", kWalkSmokeSize);
    walkSmoke.setup(1, model, "asiR", kWalkSmokeSize);
}

void Obj::startCarcassMotion(SysShape::AnimInfo*) { startMotion(kCarcassMotion, nullptr); }

// --- the body's place --------------------------------------------------------------------

Vector3f Obj::getCollisionOffset() {
    if (!jaw) return Vector3f(0.0f, 0.0f, 0.0f);
    const Matrix34f* m = reinterpret_cast<Matrix34f*>(jaw->getWorldMatrix());
    if (!m) return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(m->m[0][3] - position.x, 0.0f, m->m[2][3] - position.z);
}

void Obj::getShadowParam(ShadowParam& out) {
    Vector3f centre = position;
    const Matrix34f* m = jaw ? reinterpret_cast<Matrix34f*>(jaw->getWorldMatrix()) : nullptr;
    if (m) {
        centre = Vector3f(m->m[0][3], m->m[1][3] - kShadowDrop, m->m[2][3]);
        // Keeps the shadow's start above the ground when the head hangs low. With the body at
        // height 0, a jaw at 30 gives 12.5, while a jaw at 20 would give 2.5 and is raised to 5.
        if (centre.y < position.y + kShadowFloor) centre.y = position.y + kShadowFloor;
    }
    out.position = centre;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = kShadowDistance;
    out.radius = kShadowSize;
}

// --- touches, collisions and damage ------------------------------------------------------

bool Obj::reactsTo(Creature* other) {
    if (!other) return false;
    if (!other->isLivingThing()) return !other->isPellet() || static_cast<Pellet*>(other)->isTouchable();
    auto* enemy = static_cast<EnemyBase*>(other);
    const int type = enemy->getEnemyTypeID();
    // Asked before acceptsCollision, so a cautious enemy or one of these two kinds gets a reaction
    // even if it would refuse the collision.
    if (enemy->battleState == kBattleCautious || type == kPanModoki || type == kOoPanModoki) return true;
    if (!enemy->acceptsCollision(getEnemyTypeID())) return false;
    return !isIgnoredKind(type);
}

void Obj::collisionCallback(CollEvent& event) {
    if (reactsTo(event.other)) EnemyBase::collisionCallback(event);
}

// A dead or untouchable pellet's event is dropped before the base can record it.
void Obj::setCollisionEvent(CollEvent& event) {
    Creature* other = event.other;
    if (other && other->isPellet()) {
        auto* pellet = static_cast<Pellet*>(other);
        if (!pellet->isAlive() || !pellet->isTouchable()) return;
    }
    EnemyBase::setCollisionEvent(event);
}

// A hit on a collision part counts in full. One without a part does a quarter of the damage, so 20
// becomes 5, and passes 0.2 instead of 1 as the second value. Both report the hit as taken.
bool Obj::damageCallBack(Creature*, float damage, CollPart* part) {
    if (part)
        addDamage(damage, 1.0f);
    else
        addDamage(damage * kPartDamageShare, kPartlessHits);
    return true;
}

// Also ends the sleep effect if the body is asleep at the time.
void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    if (getStateID() == kSleep) finishSleepEffect();
}

// --- the family's hooks ------------------------------------------------------------------

bool Obj::isPreyWithinWakeRange() {
    if (!cellPyramid) return false;
    const float range = own(*this).wakeRange.value;
    CellIteratorArg arg(Sys::Sphere(position, range));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        auto* c = static_cast<Creature*>(*it);
        if (!c->isAlive() || !(c->isNavi() || c->isZibbi())) continue;
        // The cell search only gathers candidates around the sphere, so the distance is tested
        // again here, on the ground plane and with squares to spare the root. Exactly at the range
        // does not count.
        if (distanceXZ2(c->getPosition(), position) < range * range) return true;
    }
    return false;
}

// Blue wakes to prey coming near and ignores being touched or hurt here; the other colours wake
// only to damage or a recorded collision.
bool Obj::shouldWakeUp() {
    if (isBlue()) return isPreyWithinWakeRange();
    return (statusFlags & (Damaged | CollisionEventSet)) != 0;
}

void Obj::flickStickingZibbi() {
    const EnemyParmsBase::Parms& p = general(*this);
    EnemyFunc::flickStickZibbi(this, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, faceDir);
}

// Shakes off those clinging to the body first, then throws back the Zibbi and Navi standing within
// the shake range.
void Obj::flickAround() {
    flickStickingZibbi();
    const EnemyParmsBase::Parms& p = general(*this);
    EnemyFunc::flickNearbyZibbi(this, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, faceDir);
    EnemyFunc::flickNearbyNavi(this, p.shakeRange.value, p.shakeForce.value, p.shakeDamage.value, faceDir);
}

void Obj::createDownEffect() {
    // The slam lands under the jaw, not under the body's origin. In water the height becomes the
    // sea level, and the rumble below starts from that same raised point.
    Vector3f at = position + collisionOffset;
    if (waterBox) {
        at.y = waterBox->getSeaLevel();
        efx::ArgScale splash(at, 1.0f);
        efx::TEnemyDownWat().create(&splash);
    } else {
        efx::Arg place(at);
        efx::TEnemyDownSmoke(kLandSlamScale).create(&place);
    }
    RumbleMgr::startRumbleAt(kSlamRumble, at, RumbleMgr::kBothPlayers);
}

int Obj::swallowTargets() { return EnemyFunc::swallowZibbi(this); }

// --- the states' vocabulary --------------------------------------------------------------

bool Obj::hasCautionReason() {
    const float range = isBlue() ? own(*this).wakeRange.value : general(*this).privateRadius.value;
    if (EnemyFunc::isThereNavi(this, range) || EnemyFunc::isThereZibbi(this, range)) return true;
    return life < general(*this).alertLife.value;
}

// Any reason sets the timer back to 0, and the wide angles then last until it has run for
// alertTime. Since onBirth also zeroes the timer, a newborn begins with the wide angles.
// searchPrey and isTargetLost use the angles set here, so this has to run for them to be current.
void Obj::updateCaution() {
    if (hasCautionReason()) cautionTimer = 0.0f;
    const EnemyParmsBase::Parms& p = general(*this);
    if (cautionTimer < p.alertTime.value) {
        cautionTimer += Creature::frameTime();
        sightAngle = kAllRound;
        searchAngle = kAllRound;
        return;
    }
    sightAngle = p.sightAngle.value;
    searchAngle = p.searchAngle.value;
}

Creature* Obj::searchPrey() {
    // Replaces the target even when nothing is found, so a failed search also forgets the old
    // prey.
    targetCreature = EnemyFunc::getNearestZibbiOrNavi(this, searchAngle, general(*this).searchRadius.value);
    return targetCreature;
}

// The signed turn in radians from the present facing to the target; x comes before z in the
// arctangent because a facing of 0 looks along +z. With no target it returns 0, which reads as
// straight ahead, so callers check for a target first.
float Obj::targetAngleDifference() {
    if (!targetCreature) return 0.0f;
    const Vector3f at = targetCreature->getPosition();
    const float wanted = normalizeAngle(tableAtan2(at.x - position.x, at.z - position.z));
    return angleDifference(wanted, faceDir);
}

bool Obj::isTargetInBitePosition() {
    if (!targetCreature) return false;
    const EnemyParmsBase::Parms& p = general(*this);
    const Vector3f d = targetCreature->getPosition() - position;
    const float range = p.attackRange.value;
    // Distance here includes height, unlike the ground-plane tests elsewhere. Writing the
    // comparison negated also turns down a distance that is not a number.
    if (!(d.x * d.x + d.y * d.y + d.z * d.z < range * range)) return false;
    return std::fabs(targetAngleDifference()) <= p.attackAngle.value * kDeredeDegToRad;
}

bool Obj::isTargetLost() {
    if (!targetCreature) return true;
    const EnemyParmsBase::Parms& p = general(*this);
    const Vector3f at = targetCreature->getPosition();
    const float h = distanceXZ2(at, position);
    const float privateDistance = p.privateRadius.value;
    const float sight = p.sightRadius.value;
    // Far means beyond both radii, in effect the larger one: with 100 and 300, a target at 200 is
    // not far and one at 350 is.
    const bool far = h > privateDistance * privateDistance && h > sight * sight;
    if (far && std::fabs(at.y - position.y) < p.sightHeight.value) return true;
    // Applies at any distance. While updateCaution holds the angle at 180 degrees, a target behind
    // the body is not lost by this test.
    return std::fabs(targetAngleDifference()) > sightAngle * kDeredeDegToRad;
}

int Obj::countFreeZibbiNear() {
    FreeZibbi free;
    return EnemyFunc::getNearbyZibbiNum(this, own(*this).footRange.value, &free);
}

float Obj::turnLimit(int freeZibbis, float maxDegrees, float ratio) {
    const int crowd = freeZibbis < kFootCrowd ? freeZibbis : kFootCrowd;
    const float share = 1.0f - float(crowd) * kFootCrowdSlowing / float(kFootCrowd);
    return share * maxDegrees * kDeredeDegToRad * ratio;
}

bool Obj::turnToPoint(const Vector3f& point) {
    const EnemyParmsBase::Parms& p = general(*this);
    const float ratio = EnemyFunc::frameRatio();
    // The crowd's cap is given as the step of one base frame; the shared
    // turn scales it by the ratio again.
    const float limit = turnLimit(countFreeZibbiNear(), p.turnSpeedMax.value, 1.0f);
    const float wanted = normalizeAngle(tableAtan2(point.x - position.x, point.z - position.z));
    const float difference = angleDifference(wanted, faceDir);
    faceDir = normalizeAngle(faceDir + EnemyFunc::frameTurn(difference, p.turnSpeedRate.value, limit, ratio));
    rotation.y = faceDir;
    // Judges the difference from before this step's turn, so a turn that brings the point within
    // the attack angle is reported on the next call.
    return std::fabs(difference) <= p.attackAngle.value * kDeredeDegToRad;
}

float Obj::homeDistance() const {
    const Vector3f d = homePosition - position;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// --- the colour's textures ---------------------------------------------------------------

void Obj::onEnterDrawLists() {
    auto* colourMgr = static_cast<Mgr*>(manager);
    if (!colourMgr || !colourMgr->modelData) return;
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    // The materials are calculated before the images are laid and the model's own lists rewritten.
    if (q3d) q3d->calcMaterial();
    // A colour whose file was missing keeps that image of the shared model.
    bool laid = false;
    if (uint8_t* body = colourMgr->getBodyTexture())
        laid |= FamilyTexOverlay::overlayEntry(*colourMgr->modelData, 0, body);
    if (uint8_t* swallow = colourMgr->getSwallowTexture())
        laid |= FamilyTexOverlay::overlayEntry(*colourMgr->modelData, 1, swallow);
    // The lists are rewritten once, after both images, and left alone when neither was laid.
    if (laid && q3d) FamilyTexOverlay::rewriteOwnLists(*q3d);
}

} // namespace Game::DeredeBase
