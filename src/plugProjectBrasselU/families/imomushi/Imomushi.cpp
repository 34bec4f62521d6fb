/*
 * Holds what the Imomushi's states work with: its effects and callbacks, the search for a plant
 * with berries, sticking to the stem and the top, biting, and the pose drawn on a plant. The
 * states decide when to act and call these helpers, sharing targetCreature, nextState and
 * stateTimer with them. On a plant, attachToTube sets the climbing axis, calcBaseMatrix turns
 * upVector and forwardVector a little on each call, and circleOnTop then moves along that
 * forwardVector. The manager and parameter code at the end makes the species known to the general
 * enemy manager.
 */
#include "Game/Fauna/Imomushi.h"

#include <algorithm>
#include <cmath>

#include "CollInfo.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemPlant.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletState.h"
#include "ID32.h"
#include "Sys/Tube.h"
#include "SysShape/Model.h"
#include "efx/Arg.h"
#include "efx/TObject.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Imomushi {

namespace {

// The eating effect's kinds for a ripe fruit and one still growing in.
constexpr std::int32_t kRipeFruit = 1;
constexpr std::int32_t kUnripeFruit = 0;
constexpr float kWanderNear = 50.0f;
constexpr float kWanderSpread = 150.0f;

// A berry is ripe once it has grown in on its stem.
bool fruitRipe(const Pellet& fruit) {
    const PelletStateID state = fruit.getStateID();
    return state != PelletStateID::Appear && state != PelletStateID::ScaleAppear;
}

Vector3f normalised(const Vector3f& v) {
    const float length = v.length();
    // A zero vector comes back unchanged, which avoids a division by zero; callers cannot count on
    // unit length in that case.
    return length > 0.0f ? v * (1.0f / length) : v;
}

// The order of the arguments sets the sign: up (0,1,0) with forward (0,0,1) gives side (1,0,0), as
// calcBaseMatrix needs.
Vector3f cross(const Vector3f& a, const Vector3f& b) {
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

} // namespace

Obj::Obj() {
    animator = &properAnimator;
    setFSM(new FSM);
    // The smoke is given the address of position, so it follows the creature without further
    // updates.
    smokeEffect.setPosPtr(&position);
}

Obj::~Obj() {
    delete fsm;
    // properAnimator is a member and is gone before the base destructor runs, so the base must not
    // be left with a pointer to it.
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    // The states have to be registered before one can be current. None is chosen here; onInit
    // starts the first.
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags &= ~uint32_t(ViewCulling | LifeGauge | DeathPop);
    hidden = false;
    smoothPlacement = placementStarted = false;
    nextState = noStateId<StateID>();
    stateTimer = 0.0f;
    // The joint matrix is null when the model or the joint is missing, and the effect is handed
    // that null as it is.
    eatEffect.setMtxPtr(jointMatrix(kHeadJoint));
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA) {
        // In the encyclopedia the creature enters its own cycle, which has no plants, and skips
        // the matrix update below.
        fsm->start(this, kZukanStay, nullptr);
        return;
    }
    fsm->start(this, kStay, nullptr);
    calcModelMatrix();
}

void Obj::onKill(CreatureKillArg* arg) {
    smokeEffect.fade();
    EnemyBase::onKill(arg);
}

// Returns a pointer to the joint's own matrix, not a copy, so an effect that holds it follows the
// joint. Callers must expect null.
Matrix34f* Obj::jointMatrix(const char* name) {
    SysShape::Joint* joint = model ? model->getJoint(name) : nullptr;
    return joint ? reinterpret_cast<Matrix34f*>(joint->getWorldMatrix()) : nullptr;
}

void Obj::startOnBody(efx::TSimpleMtxN<2>& effect) {
    if (Matrix34f* at = jointMatrix(kBodyJoint)) {
        effect.mMtx = at;
        effect.create(nullptr);
        return;
    }
    // Without the body joint the effect still plays, placed once from the position and heading.
    efx::createTurnedAt(effect, position, faceDir);
}

void Obj::getShadowParam(ShadowParam& out) {
    Matrix34f* joint = jointMatrix(kShadowJoint);
    out.position = joint ? joint->getTranslation() : position;
    out.position.y -= 5.0f;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    if (isStickTo()) {
        // On a plant the shadow shrinks to almost nothing instead of being removed.
        out.height = out.radius = 0.1f;
        return;
    }
    out.radius = 7.0f;
    out.height = (physicsFlags & EarthquakeStun) ? 50.0f : 15.0f;
}

// A drop while it sits on the top makes it fall.
bool Obj::dropCallBack(Creature*) {
    const StateID s = getStateID();
    // Only the wait and the meal count as sitting on top. During the climb a drop is refused, as
    // it is while petrified.
    if (!isStickTo() || (statusFlags & Petrified) || (s != kWait && s != kAttack)) return false;
    transitTo(kFallDive);
    return true;
}

bool Obj::earthquakeCallBack(Creature* source, float power) {
    // A quake does not reach it while it holds on to a plant; false reports that nothing happened.
    if (isStickTo()) return false;
    return EnemyBase::earthquakeCallBack(source, power);
}

void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    // Halting also puts out the crawl's smoke, as a quake does below. restartSmokeIfCrawling
    // brings it back, but only in the two states that crawl to a plant or home.
    smokeEffect.fade();
}

void Obj::doStartEarthquakeState(float power) {
    EnemyBase::doStartEarthquakeState(power);
    smokeEffect.fade();
}

void Obj::restartSmokeIfCrawling() {
    const StateID s = getStateID();
    if (s == kMove || s == kGoHome) startSmoke();
}

// The crawl's smoke at its full size.
void Obj::startSmoke() {
    efx::ArgScale at(position, 1.0f);
    smokeEffect.create(&at);
}

float Obj::groundDistance2To(const Vector3f& at) const {
    const float dx = at.x - position.x;
    const float dz = at.z - position.z;
    return dx * dx + dz * dz;
}

// Picks at random among living plants with fruit inside the territory, which is measured from home
// and not from where the creature is now. At most kMaxCandidates are gathered, in the manager's
// order. Two calls in a row may give different plants.
ItemPlant::Plant* Obj::findPlant() {
    if (!ItemPlant::mgr) return nullptr;
    ItemPlant::Plant* candidates[kMaxCandidates];
    int count = 0;
    const float territory = general().territoryRadius.value;
    ItemPlant::Mgr& plants = *ItemPlant::mgr;
    for (void* it = plants.getStart(); it != plants.getEnd() && count < kMaxCandidates; it = plants.getNext(it)) {
        auto* plant = static_cast<ItemPlant::Plant*>(plants.getObject(it));
        if (!plant || !plant->isAlive() || !plant->hasFruit()) continue;
        const Vector3f at = plant->getPosition();
        const float dx = at.x - homePosition.x;
        const float dz = at.z - homePosition.z;
        if (dx * dx + dz * dz < territory * territory) candidates[count++] = plant;
    }
    if (count == 0) return nullptr;
    // With three candidates a fraction of 0.5 gives index 1. The min keeps a fraction of exactly 1
    // from giving index 3, past the last one.
    return candidates[std::min(count - 1, int(pc_rand_fraction() * float(count)))];
}

// The cast is unchecked, so targetCreature must hold a plant or null; the states set it from
// findPlant or clear it.
ItemPlant::Plant* Obj::targetPlant() { return static_cast<ItemPlant::Plant*>(targetCreature); }

// Looks at the plant it sits on, not at the target, because a new search can change the target
// while it is still sitting.
bool Obj::plantGone() { return isStickTo() && !stickTarget->isAlive(); }

// A plant is worth eating while it lives and bears berries.
bool Obj::plantEdible() {
    ItemPlant::Plant* plant = targetPlant();
    return plant && plant->isAlive() && plant->hasFruit();
}

// The root's first child that is a tube is the foot of the stem; the climb goes on from there
// through the child parts.
CollPart* Obj::firstStemPart() {
    ItemPlant::Plant* plant = targetPlant();
    if (!plant || !plant->collTree || !plant->collTree->root) return nullptr;
    for (CollPart* p = plant->collTree->root->getChild(); p; p = p->getNext())
        if (p->isTube()) return p;
    return nullptr;
}

CollPart* Obj::topPart() {
    ItemPlant::Plant* plant = targetPlant();
    return plant && plant->collTree ? plant->collTree->getCollPart(ItemPlant::Plant::kTopsTag) : nullptr;
}

void Obj::attachToTube(CollPart* part) {
    // With no part nothing changes, so a creature that was not stuck stays unstuck, and StateClimb
    // takes that as a reason to fall.
    if (!part) return;
    if (isStickTo()) endStick();
    startStick(targetCreature, part);
    Sys::Tube tube;
    part->getTube(tube);
    const Vector3f along = tube.end - tube.start;
    const float length = along.length();
    climbAxis = normalised(along);
    // One unit of length as a share of the tube: 0.02 for a tube 50 long. A tube without length
    // gives 0 and so no margin at its ends.
    inverseTubeLength = length > 0.0f ? 1.0f / length : 0.0f;
}

float Obj::tubeRatio() {
    if (!stickPart || !stickPart->isTube()) return 0.0f;
    Sys::Tube tube;
    stickPart->getTube(tube);
    return tube.getRatio(position);
}

// Takes one step over the top by letting go, moving by hand and sticking again. Plant and part are
// saved first so that it can return to the same ones after endStick.
void Obj::circleOnTop() {
    Creature* plant = stickTarget;
    CollPart* part = stickPart;
    if (!plant) return;
    endStick();
    targetVelocity = forwardVector * proper().circleSpeed.value;
    const float dt = Creature::frameTime();
    updateVelocityUnderground(dt);
    position += velocity * dt;
    startStick(plant, part);
}

// A bite every fp11 seconds while the plant bears berries.
void Obj::eat() {
    if (!plantEdible()) return;
    ItemPlant::Plant* plant = targetPlant();
    // The effect plays on every bite key while there is fruit; the bite that the plant feels waits
    // for the timer below.
    if (Pellet* fruit = plant->getNearestFruit(position)) {
        efx::ArgImoEat at(position, fruitRipe(*fruit) ? kRipeFruit : kUnripeFruit);
        eatEffect.create(&at);
    }
    if (stateTimer <= proper().biteInterval.value) return;
    InteractEat bite(this);
    if (plant->stimulate(bite)) EnemyFunc::noteFirstAttack(this);
    // The timer restarts even if the plant turned the bite down, so the next try also waits the
    // full interval.
    stateTimer = 0.0f;
}

// Chooses a point 50 to 200 from home on the side away from the creature. If it stands due +z of
// home, away is 0 and the angle runs from 90 to 270 degrees, where the cosine is not positive, so
// the target's z is never beyond home's.
void Obj::chooseWanderTarget() {
    const float distance = kWanderNear + pc_rand_fraction() * kWanderSpread;
    const float away = tableAtan2(position.x - homePosition.x, position.z - homePosition.z);
    const float angle = away + kPi / 2.0f + pc_rand_fraction() * kPi;
    wanderTarget = Vector3f(homePosition.x + tableSin(angle) * distance, homePosition.y,
                            homePosition.z + tableCos(angle) * distance);
}

// Only notes the next state and lets the motion run out. The state itself must watch for the end
// event and then call transitToNext.
void Obj::finishWith(StateID next) {
    nextState = next;
    stopMotion();
}

// --- the drawn pose on a plant ------------------------------------------------------------

// The share is tuned per frame of 1/30 s: at other rates the same turn takes
// the same time.
void Obj::turnDrawnAxes() {
    // At a frame ratio of 0.5 and the default share of 0.05 this gives about 0.0253, and two such
    // steps together make 0.05 again.
    const float share = 1.0f - std::pow(1.0f - proper().upTurnShare.value, EnemyFunc::frameRatio());
    if (stickPart->isTube()) {
        upVector = normalised(upVector + (climbAxis - upVector) * share);
        // The two cross products drop the part of forward that lies along up, so the axes stay at
        // right angles while up swings towards the stem.
        const Vector3f side = cross(upVector, forwardVector);
        forwardVector = cross(side, upVector);
        return;
    }
    // On the top, up points away from the part's centre, so the body follows the round surface.
    // Forward is shifted by the same change to turn along with it.
    const Vector3f goal = normalised(position - stickPart->center);
    const Vector3f turned = upVector + (goal - upVector) * share;
    forwardVector = normalised(forwardVector + (turned - upVector));
    upVector = normalised(turned);
}

void Obj::clampPlacement(Vector3f& drawn) {
    if (!placementStarted) {
        placementStarted = true;
        return;
    }
    const float limit = proper().placementLimit.value;
    const float dx = drawn.x - anchorX;
    const float dz = drawn.z - anchorZ;
    const float offset = std::sqrt(dx * dx + dz * dz);
    if (offset > limit) {
        drawn.x = anchorX + dx * (limit / offset);
        drawn.z = anchorZ + dz * (limit / offset);
        return;
    }
    smoothPlacement = false;
}

void Obj::calcBaseMatrix() {
    if (!isStickTo() || !stickPart) {
        EnemyBase::calcBaseMatrix();
        return;
    }
    // Each call advances the turn by one step, so an extra call within a frame would turn the body
    // faster.
    turnDrawnAxes();
    const Vector3f up = normalised(upVector);
    const Vector3f forward = normalised(forwardVector);
    const Vector3f side = normalised(cross(up, forward));
    Vector3f drawn = position;
    if (smoothPlacement) clampPlacement(drawn);
    const Vector3f columns[4] = {side, up, forward, drawn};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            const Vector3f& c = columns[col];
            baseMatrix.m[row][col] = row == 0 ? c.x : row == 1 ? c.y : c.z;
        }
    }
    // The heading comes from up, not from forward, because on a stem up starts out as the facing
    // direction that StateClimb gives it. Before any turning this returns the same faceDir.
    faceDir = tableAtan2(up.x, up.z);
}

ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      climbSpeed(this, makeID32("fp01"), "草登り速度", 2.0f, 0.0f, 10.0f),
      circleSpeed(this, makeID32("fp02"), "種周回速度", 0.3f, 0.0f, 10.0f),
      biteInterval(this, makeID32("fp11"), "実食い時間", 10.0f, 0.0f, 100.0f),
      placementLimit(this, makeID32("fp90"), "Translate補正", 0.75f, 0.0f, 10.0f),
      upTurnShare(this, makeID32("fp91"), "Rotate補正", 0.05f, 0.0f, 1.0f) {}

void Parms::read(Stream& stream) {
    // The common block comes first in the stream and the species' own values follow, so the order
    // must not change.
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// If the common part fails, the species' values are not read at all.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

Mgr::Mgr(int count, uint8_t views) : EnemyMgrBase(count, views) { name = "イモムシマネージャ"; }

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::Imomushi
