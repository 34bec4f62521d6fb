// The body every small Derede shares: parameters, birth and entry, the
// stillness before the story lets it walk, the squash of a Zibbi's hip drop,
// the shadow, mouth and walk smoke, and the searches and the turn of its
// states; then the catfish's changes.
#include <cmath>

#include "Game/Fauna/Derede.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Fauna/Koderede.h"
#include "Game/PlayData/PlayData.h"
#include "SysShape/Model.h"
#include "sysMath.h"

namespace Game::KoderedeBase {

namespace {

constexpr float kKoderedeDegToRad = kPi / 180.0f;
// Degrees to either side of the facing. The turn state compares it with an absolute angle
// difference, so 180 takes in the whole circle.
constexpr float kKoderedeAllRound = 180.0f;
constexpr float kKoderedeShadowLift = 2.0f;
constexpr float kKoderedeShadowDistance = 100.0f;
constexpr float kKoderedeShadowSize = 10.0f;
constexpr float kKoderedeWalkSmokeSize = 4.0f;
constexpr int kKoderedeCarcassMotion = 5;

EnemyParmsBase::Parms& general(const Obj& o) { return o.enemyParms()->general; }

// Horizontal distance squared, with height ignored. Compare it with a squared radius: offsets of
// 30 and 40 give 2500, which is exactly a radius of 50.
float groundDistance2(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The argument lives on this stack frame, so the wait state has to read it while it is being
// entered and must not keep the pointer. Its init does just that.
void startWaiting(Obj& o) {
    WaitArg randomly{WaitStart::RandomFrame};
    o.fsm->start(&o, kWait, &randomly);
}

} // namespace

// turnEnd is kept in degrees; the wait and turn states convert it to radians before comparing it
// with a turn difference.
ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      idleTime(this, makeID32("fp01"), "待機時間", 2.0f, 0.0f, 100.0f),
      whitePoison(this, makeID32("fp02"), "白ジビ毒", 300.0f, 0.0f, 1000.0f),
      turnEnd(this, makeID32("fp03"), "回転終了角度", 90.0f, 0.0f, 180.0f) {}

// Both blocks come from one stream, so the base parameters must be read before the small Derede's
// own.
void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// When the base block fails, the && stops there and the second block is not read at all.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

Obj::Obj() {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
}

// The animator pointer refers to a member of this object, so it is cleared before the base
// destructor runs and sees it.
Obj::~Obj() {
    delete fsm;
    animator = nullptr;
}

// The object owns the machine from here on, because the destructor deletes it. The states are
// registered first, then the current state is emptied, so that the later start into the wait
// begins from no state.
void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::onBirth(const Vector3f& birthPosition, float birthFaceDir) {
    EnemyBase::onBirth(birthPosition, birthFaceDir);
    startWaiting(*this);
    jaw = DeredeBase::findJaw(*this, jawJointName());
    cautionTimer = 0.0f;
}

// Does the work of onBirth again for a creature that is being initialised: the jaw is looked up
// anew, the caution timer restarts and the wait begins at a random frame. A timer of zero means
// the beast begins in its cautious spell, as long as alertTime is above zero.
void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    jaw = DeredeBase::findJaw(*this, jawJointName());
    cautionTimer = 0.0f;
    startWaiting(*this);
}

// The state runs first and may set a velocity; until the story flag is set, both velocities are
// then wiped. The order matters: zeroing before exec would let the walking states move the body.
// Searching, turning and biting still go on meanwhile.
void Obj::doUpdate() {
    fsm->exec(this);
    if (playData().isDemoFlag(kWalkStoryFlag)) return;
    velocity = Vector3f(0.0f, 0.0f, 0.0f);
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}

// Touching the ground while waiting puts the hold-still flag back on. Other states are left alone,
// and the wait's cleanup releases the hold.
void Obj::bounceCallback(Sys::Triangle*) {
    if (getStateID() == kWait) statusFlags |= HoldStill;
}

void Obj::initMouthSlots() {
    mouthSlots.alloc(1);
    mouthSlots.setup(0, model, "kamu");
    mouthSlots.getSlot(0)->radius = kMouthRadius;
}

// Both foot joints are checked before anything is allocated, so a model lacking either one gets no
// smoke slots instead of a half-filled pair.
void Obj::initWalkSmokeEffect() {
    if (!model || !model->getJoint("asiL") || !model->getJoint("asiR")) return;
    walkSmoke.alloc(2);
    walkSmoke.setup(0, model, "asiL", kKoderedeWalkSmokeSize);
    walkSmoke.setup(1, model, "asiR", kKoderedeWalkSmokeSize);
}

void Obj::startCarcassMotion(SysShape::AnimInfo*) { startMotion(kKoderedeCarcassMotion, nullptr); }

// Only a Zibbi can squash it, and only while it is alive and not petrified. The damage value is
// ignored: the press state sets life to zero itself. The state changes at once, cutting off
// whatever motion was playing, and true is returned only when the squash happened.
bool Obj::pressCallBack(Creature* presser, float, CollPart*) {
    if (!presser || !presser->isZibbi() || !isAlive() || (statusFlags & Petrified)) return false;
    transitTo(kPress);
    return true;
}

// --- the body's place --------------------------------------------------------------------

Vector3f Obj::jawPosition() {
    // The fourth column of the joint's world matrix is its translation. Without a jaw joint the
    // body's own position stands in, so callers need no check of their own.
    const Matrix34f* m = jaw ? reinterpret_cast<Matrix34f*>(jaw->getWorldMatrix()) : nullptr;
    return m ? Vector3f(m->m[0][3], m->m[1][3], m->m[2][3]) : position;
}

// Only the horizontal shift is given. With the body at x 100 and the jaw at x 112, the offset is
// 12 in x, while y stays 0 however high the jaw is.
Vector3f Obj::getCollisionOffset() {
    const Vector3f at = jawPosition();
    return Vector3f(at.x - position.x, 0.0f, at.z - position.z);
}

// The shadow follows the jaw sideways but takes its height from the body, so a head bobbing up and
// down does not move it vertically.
void Obj::getShadowParam(ShadowParam& out) {
    const Vector3f at = jawPosition();
    out.position = Vector3f(at.x, position.y + kKoderedeShadowLift, at.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = kKoderedeShadowDistance;
    out.radius = kKoderedeShadowSize;
}

// --- the states' vocabulary --------------------------------------------------------------

bool Obj::hasCautionReason() {
    const float range = general(*this).privateRadius.value;
    if (EnemyFunc::isThereNavi(this, range) || EnemyFunc::isThereZibbi(this, range)) return true;
    return life < general(*this).alertLife.value;
}

// A reason for caution restarts the timer, and while it runs below alertTime the beast searches
// all round. With an alertTime of 5, a Zibbi stepping out of the private radius leaves five more
// units of all-round search before the normal angles return. The timer advances only when this is
// called, which the turn and walk states do once per frame.
void Obj::updateCaution() {
    if (hasCautionReason()) cautionTimer = 0.0f;
    const EnemyParmsBase::Parms& p = general(*this);
    if (cautionTimer < p.alertTime.value) {
        cautionTimer += Creature::frameTime();
        searchAngle = kKoderedeAllRound;
        giveUpAngle = kKoderedeAllRound;
        return;
    }
    searchAngle = p.searchAngle.value;
    giveUpAngle = p.sightAngle.value;
}

// The target is replaced on every call, by null too when nothing is found. The range and sight
// tests read targetCreature, so they belong after this search in the same frame.
Creature* Obj::searchPrey(float viewAngle, float range) {
    targetCreature = EnemyFunc::getNearestZibbiOrNavi(this, viewAngle, range);
    return targetCreature;
}

// Angles are in radians with zero along +Z, hence x before z in the arctangent. For a beast facing
// 0, a point straight along +X differs by a quarter turn. The result is signed, so callers take
// its absolute value.
float Obj::angleTo(const Vector3f& point) {
    const float wanted = normalizeAngle(tableAtan2(point.x - position.x, point.z - position.z));
    return angleDifference(wanted, faceDir);
}

float Obj::turnStep(const Vector3f& point) {
    const EnemyParmsBase::Parms& p = general(*this);
    return EnemyFunc::turnToward(this, point, p.turnSpeedRate.value, p.turnSpeedMax.value, EnemyFunc::frameRatio());
}

// Distance is measured in three dimensions and must be strictly below attackRange, while the angle
// may equal attackAngle. No target means not in range.
bool Obj::isTargetInAttackRange() {
    if (!targetCreature) return false;
    const EnemyParmsBase::Parms& p = general(*this);
    const Vector3f at = targetCreature->getPosition();
    if (!(distance3D(at, position) < p.attackRange.value)) return false;
    return std::fabs(angleTo(at)) <= p.attackAngle.value * kKoderedeDegToRad;
}

// A missing target counts as out of sight. The distance is squared, so the radii are squared as
// well: 100 away gives 10000, which a sight radius of 200 (40000) still covers.
bool Obj::isTargetOutOfSight() {
    if (!targetCreature) return true;
    const EnemyParmsBase::Parms& p = general(*this);
    const Vector3f at = targetCreature->getPosition();
    const float h = groundDistance2(at, position);
    const float privateDistance = p.privateRadius.value;
    const float sight = p.sightRadius.value;
    return h > privateDistance * privateDistance && h > sight * sight &&
           std::fabs(at.y - position.y) < p.sightHeight.value;
}

// Height counts here, unlike in groundDistance2, so a beast above or below its home is not yet
// there.
float Obj::homeDistance() const { return distance3D(homePosition, position); }

} // namespace Game::KoderedeBase

// --- the catfish -------------------------------------------------------------------------

namespace Game::Catfish {

namespace {

constexpr float kWaistDrop = 10.0f;
constexpr float kStunnedReach = 50.0f;
constexpr float kStandingReach = 15.0f;
constexpr float kCatfishShadowSize = 15.0f;
constexpr float kCatfishMouthRadius = 20.0f;
constexpr float kSplashScale = 0.5f;

} // namespace

// The shadow starts 10 below the waist and reaches past the feet. With the waist 40 above the
// position, it starts at 30 and is 30 + 15 = 45 long, or 80 during an earthquake stun.
void Obj::getShadowParam(ShadowParam& out) {
    const Vector3f waist = jawPosition();
    const float below = waist.y - kWaistDrop;
    out.position = Vector3f(waist.x, below, waist.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    const bool bouncing = (physicsFlags & EarthquakeStun) != 0;
    out.height = below - position.y + (bouncing ? kStunnedReach : kStandingReach);
    out.radius = kCatfishShadowSize;
}

void Obj::initMouthSlots() {
    mouthSlots.alloc(2);
    mouthSlots.setup(0, model, "kamu1");
    mouthSlots.setup(1, model, "kamu2");
    for (int i = 0; i < 2; ++i) mouthSlots.getSlot(i)->radius = kCatfishMouthRadius;
}

// A press only adds damage, whoever does it. The squash state is not entered, so a catfish brought
// to zero life dies through the states' life check.
bool Obj::pressCallBack(Creature*, float damage, CollPart*) {
    addDamage(damage, 1.0f);
    return false;
}

// The flick state calls this on entry, at the landing key and on leaving. Clearing the flag after
// the first call keeps the later ones from splashing again for the same jump.
void Obj::onFlickLand() {
    if (statusFlags & kFlickJump) createBounceEffect(position, kSplashScale);
    statusFlags &= ~uint32_t(kFlickJump);
}

} // namespace Game::Catfish
