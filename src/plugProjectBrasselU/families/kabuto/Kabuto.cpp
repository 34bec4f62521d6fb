/*
 * Runs a single beetle, walking or buried: its setup, target search, aiming, stone firing, shadow,
 * dust and looping effects. doUpdate steps the alert timer and then lets the state machine act,
 * and the states call back into the helpers here to look, turn and shoot. alertTimer is shared by
 * both sides: while it is below alertTime the search uses 180 instead of the sight angle.
 * nextState holds a state's choice until the animation's end event, when transitOnEnd makes the
 * change.
 */
#include <cmath>
#include <cstdio>
#include <iterator>

#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/FamilyTexOverlay.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Kabuto.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "efx/TEnemy.h"
#include "efx/TObject.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Kabuto {

namespace {

constexpr int kEndEvent = 1000;
constexpr int kCarcassAnim = 13;
// Measured from the beetle's own position, not from the mouth joint, so the pose does not change
// how high a stone starts.
constexpr float kStoneLift = 25.0f;
constexpr float kShotLineSide = 15.0f;
constexpr float kShotLineNear = 15.0f;

EnemyParmsBase::Parms& common(Obj& o) { return o.enemyParms()->general; }

// A joint the family relies on; one line names it when the model lacks it,
// and what needs it stays off for this beetle.
int findJoint(Obj& o, const char* name) {
    if (!o.model) return -1;
    const int index = o.model->getJointIndex(name);
    if (index < 0) std::printf("[Kabuto] type %d: no joint \"%s\"\n", o.getEnemyTypeID(), name);
    return index;
}

// Reads the translation column of the joint's matrix. On failure out is left untouched, which
// getShadowParam uses to keep its fallback position.
bool jointPosition(Obj& o, int joint, Vector3f& out) {
    if (joint < 0 || !o.model) return false;
    pc_mtx34* m = o.model->getMatrix(joint);
    if (!m) return false;
    out = Vector3f((*m)[0][3], (*m)[1][3], (*m)[2][3]);
    return true;
}

// The walk smoke's feet: joint and how far the sole lies below it.
struct SmokeFoot {
    const char* joint;
    float sole;
};
constexpr SmokeFoot kSmokeFeet[] = {{"rhand2", 11.0f}, {"rleg", 16.0f}, {"lhand2", 11.0f}, {"lleg", 16.0f}};

} // namespace

Obj::Obj() {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
}

Obj::~Obj() {
    delete fsm;
    // The animator points at a member of this object, so the pointer is dropped before that member
    // goes away.
    animator = nullptr;
}

// A model without one of the four joints raises no dust at all, with one
// line naming the joint, rather than following a missing matrix.
void Obj::initWalkSmokeEffect() {
    // Existing effects mean the dust was already set up, so a second call does nothing.
    if (!model || walkSmoke.effects) return;
    for (const SmokeFoot& foot : kSmokeFeet)
        if (findJoint(*this, foot.joint) < 0) return;
    // Allocation waits until every joint has been found, so a model lacking one is not left with a
    // half-filled set.
    walkSmoke.alloc(int(std::size(kSmokeFeet)));
    for (int i = 0; i < walkSmoke.count; ++i) walkSmoke.setup(i, model, kSmokeFeet[i].joint, kSmokeFeet[i].sole);
}

// The beetle owns the machine set here, and its destructor deletes it. The states are registered
// at once, but none is current until onInit calls start.
void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA) statusFlags |= Invincible;
    alertTimer = 0.0f;
    stateTimer = 0.0f;
    nextState = noStateId<StateID>();
    moving = false;
    hidden = false;
    mouthJoint = findJoint(*this, "mouth");
    headJoint = findJoint(*this, "head");
    centerJoint = findJoint(*this, "center");
    setupFixEffects();
    if (getEnemyTypeID() == kFixType) {
        constraintOn();
        fsm->start(this, kFixStay, nullptr);
        // StateFixStay's init has just cleared CalcModelMatrix, so the buried beetle's matrix is
        // worked out once here.
        calcModelMatrix();
    } else {
        fsm->start(this, kWait, nullptr);
    }
}

void Obj::doUpdate() {
    // Stepped before the state runs, so a search made by the state this frame already uses the new
    // timer.
    updateAlertTimer();
    fsm->exec(this);
}

void Obj::onEnterDrawLists() {
    auto* kindMgr = static_cast<Mgr*>(manager);
    if (!kindMgr || !kindMgr->modelData) return;
    uint8_t* kindTexture = kindMgr->getChangeTexture();
    if (!kindTexture) return;
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    // The model data may be shared with the other kinds, so each beetle puts its own kind's
    // texture on as it enters the draw lists, after its materials are calculated.
    if (q3d) q3d->calcMaterial();
    FamilyTexOverlay::apply(*kindMgr->modelData, q3d, kindTexture);
}

void Obj::getShadowParam(ShadowParam& out) {
    Vector3f centre = position;
    jointPosition(*this, centerJoint, centre);
    // Follows the body sideways through the centre joint but takes its height from the position,
    // so an animation that lifts the body does not lift the shadow. Without the joint, the
    // position serves for all three axes.
    out.position = Vector3f(centre.x, position.y + 5.0f, centre.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = (physicsFlags & EarthquakeStun) ? 50.0f : 10.0f;
    out.radius = 25.0f;
}

void Obj::clearTargetVelocity() {
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    // Stopping also fades the buried kind's looping effects; doFinishStoneState can start them
    // again.
    finishRotEffect();
    finishWaitEffect();
}

void Obj::doFinishStoneState() {
    // The last argument has the value KabutoState.cpp calls kNoAngle, so no facing is given for
    // the throw.
    EnemyFunc::flickStickZibbi(this, 1.0f, 10.0f, 0.0f, -1000.0f);
    if (getEnemyTypeID() != kFixType) return;
    const StateID id = getStateID();
    // Counts on the ids of the surfaced states (wait, turn, attack, flick) being greater than
    // kFixHide in StateID. Reordering the enum would change which states get their effect back.
    if (id > kFixHide) startWaitEffect();
    if (id == kFixTurn) startRotEffect();
}

void Obj::startCarcassMotion(SysShape::AnimInfo*) { startMotion(kCarcassAnim, nullptr); }

bool Obj::getMouthPosition(Vector3f& out) {
    Vector3f mouth;
    // Without the joint there is no muzzle point, and fireStone then gives up on the shot.
    if (!jointPosition(*this, mouthJoint, mouth)) return false;
    out = Vector3f(mouth.x, position.y + kStoneLift, mouth.z);
    return true;
}

// --- helpers -------------------------------------------------------------------

void Obj::updateAlertTimer() { stepAlertTimer(*this, alertTimer); }

float Obj::getSearchAngle() { return searchAngle(*this, alertTimer); }

Creature* Obj::findTarget() {
    Creature* found = EnemyFunc::getNearestZibbiOrNavi(this, getSearchAngle(), common(*this).sightRadius.value);
    // A find restarts the alert period, so the beetle keeps the 180 search until alertTime seconds
    // have passed without another find or disturbance.
    if (found) alertTimer = 0.0f;
    return found;
}

float turnStep(EnemyBase& e, const Vector3f& p) {
    const EnemyParmsBase::Parms& c = e.enemyParms()->general;
    return turnStep(e, p, c.turnSpeedRate.value, c.turnSpeedMax.value);
}

float turnStep(EnemyBase& e, const Vector3f& p, float f, float maxDegrees) {
    return EnemyFunc::turnToward(&e, p, f, maxDegrees, EnemyFunc::frameRatio());
}

void stepAlertTimer(EnemyBase& e, float& timer) {
    // Damage, a collision or a clinging Zibbi puts the beetle on alert again. Otherwise the timer
    // climbs until it reaches alertTime and then rests there.
    if ((e.statusFlags & (EnemyBase::Damaged | EnemyBase::CollisionEventSet)) || e.stuckZibbiCount != 0) {
        timer = 0.0f;
    } else if (timer < e.enemyParms()->general.alertTime.value) {
        timer += Creature::frameTime();
    }
}

float searchAngle(EnemyBase& e, float timer) {
    const EnemyParmsBase::Parms& c = e.enemyParms()->general;
    return timer < c.alertTime.value ? 180.0f : c.sightAngle.value;
}

float Obj::turnToPoint(const Vector3f& p) { return turnStep(*this, p); }

// Tests a straight lane ahead of the facing, 15 to either side and from 15 out to range. With face
// 0 the sine is 0 and the cosine 1, so a point at dx 10, dz 100 lies 10 to the side and 100 ahead
// and passes for a range of 200, while dx 20 fails.
bool Obj::inShotLine(const Vector3f& at, float face, const Vector3f& p, float range, float height) {
    const float s = tableSin(face);
    const float c = tableCos(face);
    const float dx = p.x - at.x;
    const float dz = p.z - at.z;
    // Written as a negated less-than so that a NaN coordinate fails the test as well.
    if (!(std::fabs(p.y - at.y) < height)) return false;
    if (!(std::fabs(-c * dx + s * dz) < kShotLineSide)) return false;
    const float ahead = s * dx + c * dz;
    return ahead > kShotLineNear && ahead < range;
}

bool Obj::isTargetInShotLine() {
    // Without the cell grid there is nothing to search, so the lane counts as empty.
    if (!cellPyramid) return false;
    const float range = common(*this).sightRadius.value;
    const float height = common(*this).sightHeight.value;
    const Vector3f centre(position.x + tableSin(faceDir) * range * 0.5f, position.y,
                          position.z + tableCos(faceDir) * range * 0.5f);
    // The sphere only gathers candidates; inShotLine decides. It sits half the range ahead with a
    // radius of 0.75 of it: for a range of 200 the centre is 100 ahead and the radius 150,
    // reaching from 50 behind to 250 ahead, beyond both ends of the lane.
    CellIteratorArg arg(Sys::Sphere(centre, 0.75f * range));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        auto* creature = static_cast<Creature*>(*it);
        if (creature == this || !creature->isAlive()) continue;
        // A living Navi counts as it is, but a Zibbi must also be attackable.
        const bool counts = creature->isNavi() || (creature->isZibbi() && creature->isAttackable());
        if (counts && inShotLine(position, faceDir, creature->getPosition(), range, height)) return true;
    }
    return false;
}

void Obj::pickWalkTarget() {
    const float nearest = common(*this).homeRadius.value;
    const float farthest = common(*this).territoryRadius.value;
    const float distance = pc_rand_fraction() * (farthest - nearest) + nearest;
    // Bearing from home to the beetle, which makes the new target fall on the other side of home.
    const float base = tableAtan2(position.x - homePosition.x, position.z - homePosition.z);
    // Adds between a quarter and three quarters of a turn to that bearing. A random fraction of
    // 0.5 gives base plus half a turn, straight across home from the beetle.
    const float angle = pc_rand_fraction() * kPi + base + kHalfPi;
    walkTarget = Vector3f(homePosition.x + tableSin(angle) * distance, homePosition.y,
                          homePosition.z + tableCos(angle) * distance);
}

void Obj::fireStone() {
    EnemyMgrBase* rocks = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kRockMgrType) : nullptr;
    // With no rock manager, no mouth joint or a failed birth, the attack goes on without a stone.
    if (!rocks) return;
    EnemyBirthArg arg;
    if (!getMouthPosition(arg.position)) return;
    arg.typeID = kStoneType;
    arg.faceDir = faceDir;
    auto* stone = static_cast<Rock::Obj*>(rocks->birth(arg));
    if (!stone) return;
    stone->init(nullptr);
    // Owner and homing are set after init, so init cannot overwrite them.
    stone->owner = this;
    if (getEnemyTypeID() == kRedType) stone->homing = true;
}

// On the head joint's matrix; a beetle without the joint shoots from its
// position.
void Obj::createShotEffect() {
    efx::TKabutoAttack shot;
    pc_mtx34* head = headJoint >= 0 && model ? model->getMatrix(headJoint) : nullptr;
    if (!head) {
        efx::createTurnedAt(shot, position, 0.0f);
        return;
    }
    // The effect gets the address of the joint's matrix, not a copy, and the cast needs Matrix34f
    // to have the same layout as pc_mtx34.
    shot.mMtx = reinterpret_cast<const Matrix34f*>(head);
    shot.create(nullptr);
}

bool Obj::endEvent() const { return keyEvent(kEndEvent); }

// The type counts only while an event is pending; an old type left in the record is ignored.
// animKeyEvent must be set before this is called.
bool Obj::keyEvent(int type) const { return animKeyEvent->pending && int(animKeyEvent->type) == type; }

// Records the choice and asks the animation to stop, but does not change state. A later call
// before the end event replaces the choice, and StateMove relies on that.
void Obj::finishWith(StateID next) {
    nextState = next;
    stopMotion();
}

void Obj::transitTo(StateID id) { fsm->transit(this, id, nullptr); }

void Obj::transitOnEnd() {
    // A negative nextState means nothing has been chosen, and the beetle then stays in its state
    // past the end event.
    if (endEvent() && nextState >= 0) transitTo(nextState);
}

} // namespace Game::Kabuto

namespace Game::FixKabuto {

namespace {
// A looping effect started where the beetle is, hidden while a cutscene
// hides the beetle's effects.
void startBeetleEffect(efx::TChasePos& effect, const Vector3f& at, bool hidden) {
    efx::Arg arg(at);
    effect.create(&arg);
    if (hidden) effect.hide();
}
} // namespace

void Obj::onKill(CreatureKillArg* arg) {
    // Both loops are faded before the base class handles the kill, so neither is left running
    // without its beetle.
    finishRotEffect();
    finishWaitEffect();
    EnemyBase::onKill(arg);
}

void Obj::startRotEffect() {
    // The flag keeps one loop running however often this is called, as states ask for their
    // effects on each entry.
    if (!rotRunning) startBeetleEffect(rotEffect, position, effectsHidden);
    rotRunning = true;
}

void Obj::finishRotEffect() {
    // Fading only a running effect lets callers such as onKill and clearTargetVelocity finish it
    // without knowing the state.
    if (rotRunning) rotEffect.fade();
    rotRunning = false;
}

void Obj::startWaitEffect() {
    if (!waitRunning) startBeetleEffect(waitEffect, position, effectsHidden);
    waitRunning = true;
}

void Obj::finishWaitEffect() {
    if (waitRunning) waitEffect.fade();
    waitRunning = false;
}

} // namespace Game::FixKabuto
