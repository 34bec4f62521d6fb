// Damagumo's object: birth, the per-frame round of the leg system, where it
// walks, what its feet press, which hits hurt it, petrification and the
// butterflies of its death.
#include "Game/Damagumo.h"

#include <cmath>

#include "CollInfo.h"
#include "Game/EnemyFunc.h"
#include "Game/EnemyParmsBase.h"
#include "Game/GameSystem.h"
#include "Game/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/ShadowMgr.h"
#include "Game/ShijimiChou.h"
#include "Game/ZibbiConditions.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os_time.h"
#include "sysMath.h"

namespace Game::Damagumo {

namespace {

// Lowers the point returned by getThrowupItemPosition below the waist joint, in world units.
constexpr float kCarcassDrop = 30.0f;
// A squared distance, 25 * 25, because flatDistance2 takes no square root: the boss counts as
// arrived within 25 units of its walk target.
constexpr float kWanderReach2 = 625.0f;
constexpr float kPressAttack = 500.0f;

// Squared distance on the ground plane; height is ignored, so a slope does not count. Compare the
// result with a squared radius, as the callers here do.
float flatDistance2(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// One line for every Damagumo, not one per object.
bool reportedNoLife = false;

} // namespace

// The weak limit is tested first because a ratio below both limits has to give 22599. A ratio
// exactly on a limit falls through to the next test.
uint32_t footUpSound(float lifeRatio) {
    if (lifeRatio < kWeakRatio) return 22599;
    if (lifeRatio < kLowLifeRatio) return 22598;
    return 22597;
}

// The result of findBossKind is dereferenced at once, so kind 56 must be in the table. The leg
// system is set up a first time here and again in setupIKSystem at each onInit, when its joints
// are taken from the model.
Obj::Obj() : BossObj(*findBossKind(56)) {
    animator = new ProperAnimator;
    setFSM(&machine);
    ikSystem.init(this, &groundCallBack);
    createOwnEffects();
}

Obj::~Obj() { delete animator; }

float Obj::lifeRatio() const { return bossLifeRatio(*this, reportedNoLife, "Damagumo"); }

// Copies the tuned values into ikParms, so a later change to the parameter record reaches ikParms
// only when this runs again.
void Obj::setIKParms() {
    const ProperParms& own = parmSet().proper;
    const EnemyParmsBase::Parms& general = enemyParms()->general;
    ikParms.probeCount = -1;
    ikParms.tipOffset = 0.0f;
    ikParms.probeRadius = 0.0f;
    ikParms.pathMidFraction = 0.75f;
    ikParms.liftHeight = own.fp06.value;
    ikParms.baseRate = own.fp01.value;
    ikParms.raiseRateChange = own.fp02.value;
    ikParms.lowerRateChange = own.fp03.value;
    ikParms.maxRateOffset = own.fp05.value;
    ikParms.minRateOffset = own.fp04.value;
    ikParms.maxTilt = 0.67f;
    ikParms.maxStride = general.fp06.value;
    ikParms.minStride = 0.0f;
    ikParms.walkTurnLimit = 30.0f;
    ikParms.maxTurn = general.fp28.value;
    ikParms.bodySpring = 0.1f;
    ikParms.bodyDamping = 0.7f;
    ikParms.footfallKick = -1.5f;
}

void Obj::setupIKSystem() {
    // The callback is left out here and attached as the last step, after the joints and parameters
    // are in place.
    ikSystem.init(this, nullptr);
    for (int leg = 0; leg < kLegCount; ++leg)
        ikSystem.setLegJoints(model, leg, kBossLegJoints[leg][0], kBossLegJoints[leg][1], kBossLegJoints[leg][2]);
    ikSystem.setSolveJoint(model, kBossLegJoints[0][2]);
    setIKParms();
    ikSystem.setParms(&ikParms);
    ikSystem.callBack = &groundCallBack;
}

// A part missing from the collision tree is skipped, so a model without some of these tags still
// initialises.
void Obj::initLegCollParts() {
    if (!collTree) return;
    for (uint32_t tag : kTubeTags)
        if (CollPart* part = collTree->getCollPart(tag)) part->makeTubeTree();
}

void Obj::clearTarget() {
    targetCreature = nullptr;
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}

// Resets the state a former life may have left. The state machine starts after the legs, shadows
// and effects are set up, since its first state may use them.
void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    constraintOn();
    statusFlags &= ~uint32_t(LeaveCarcass | PlatformTrace);
    // While the boss still stands at home it is already within kWanderReach2 of this target, so
    // the first updateWalkTarget with no Zibbi in view draws a fresh point.
    walkTarget = homePosition;
    deadFade = lowLife = false;
    stateTimer = stateDuration = 0.0f;
    nextState = -1;
    shadowScale = 0.0f;
    setupIKSystem();
    legShadows.setJoints(model);
    // The shadows are given the address of each legJointPos entry, not its value, so the array
    // must stay in place as long as the shadows use it.
    for (int leg = 0; leg < kLegCount; ++leg)
        for (int point = 0; point < kLegPoints; ++point) legShadows.registerPoint(leg, point, &legJointPos[leg][point]);
    initLegCollParts();
    setupEffects();
    checkBossSound();
    signals.appear.push_back(false);
    if (shadowMgr) shadowMgr->delShadow(this);
    Mgr* own = static_cast<Mgr*>(manager);
    // An animation is started only if the manager holds its data; otherwise that animator is left
    // alone.
    if (own && own->texAnimation.getAnimation()) matAnimators[0].start(&own->texAnimation);
    if (own && own->tevAnimation.getAnimation()) matAnimators[1].start(&own->tevAnimation);
    machine.start(this, kStay, nullptr);
    // The encyclopedia skips the waiting state and goes straight to the landing. Elsewhere the
    // model is posed once now, so its matrices and collision parts fit the birth position.
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA)
        machine.transit(this, kLand, nullptr);
    else
        calcModelMatrix();
}

// The body's own shadow is shrunk to almost nothing, as the legs have their shadows in legShadows.
void Obj::getShadowParam(ShadowParam& out) {
    out.position = position;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 0.1f;
    out.radius = 0.1f;
}

// During the landing the answer is yes whatever the base class decides.
bool Obj::needShadow() { return EnemyBase::needShadow() || getStateID() == kLand; }

// Acts only when the ratio crosses kLowLifeRatio, with lowLife remembering the side it was on, so
// smoke and sound start once per crossing. Exactly on the limit neither branch runs and the last
// state holds.
void Obj::updateDamageSmoke() {
    const float ratio = lifeRatio();
    if (lowLife && ratio > kLowLifeRatio) {
        lowLife = false;
        fadeDamageSmoke();
    } else if (!lowLife && ratio < kLowLifeRatio) {
        lowLife = true;
        startDamageSmoke();
        signals.sounds.push_back(22596);
    }
}

// The state runs first so that a walk target it sets is used by the legs in the same frame. The
// leg system then owns the place and heading: whatever a state writes to position or faceDir is
// overwritten below.
void Obj::doUpdate() {
    machine.exec(this);
    if (isAlive()) updateDamageSmoke();
    ikSystem.update();
    position = ikSystem.centre;
    faceDir = rotation.y = ikSystem.faceDir;
}

void Obj::updateDamageAnimation() {
    EnemyBase::updateDamageAnimation();
    updateStickBossBgm();
}

void Obj::calcModelMatrix() {
    // Cleared before the animation advances, so a key event of the former step is not taken for a
    // new one.
    if (animKeyEvent) animKeyEvent->pending = 0;
    updateAnimation();
    // The current leg system is a static setting that holds while the model is calculated. An
    // early return added before clearCurrent would leave this boss's legs current for whatever is
    // calculated next.
    IKLegSystem::setCurrent(&ikSystem);
    // The model hangs on the leg system's bodyPos, which is separate from the position that
    // doUpdate takes from its centre.
    baseMatrix.makeSRT(scale, rotation, ikSystem.bodyPos);
    if (model && model->q3dModel) {
        pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
    // Collision parts and leg shadows follow the joints, so they are updated after the model has
    // been calculated.
    if (collTree) collTree->update();
    legShadows.update();
    updateMatAnimators();
    IKLegSystem::clearCurrent();
}

// Uses the waist joint, or the boss's position if the model or the joint is missing. The drop
// applies in both cases: a waist at height 100 gives 70.
void Obj::getThrowupItemPosition(Vector3f& out) {
    out = position;
    if (model)
        if (SysShape::Joint* waist = model->getJoint("kosi")) out = jointOrigin(waist);
    out.y -= kCarcassDrop;
}

// Only a Zibbi clinging to the boss hurts it.
bool Obj::damageCallBack(Creature* source, float damage, CollPart* part) {
    if (!source || !part || !source->isZibbi() || !source->isStickTo()) return false;
    addDamage(damage, 1.0f);
    return true;
}

// Fades the smoke but leaves lowLife set, which is how doFinishStoneState knows to start it again.
void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    fadeDamageSmoke();
}

void Obj::doFinishStoneState() {
    EnemyFunc::flickStickZibbi(this, 1.0f, 10.0f, 0.0f, -1000.0f, nullptr);
    if (lowLife) startDamageSmoke();
}

// A descending foot presses what stands on the ground under it.
void Obj::collisionCallback(CollEvent& event) {
    Creature* other = event.other;
    // The other creature must have a floor triangle, so one in the air is not pressed. A skipped
    // event is still recorded at the end.
    const bool skip =
        (statusFlags & Petrified) || !other || !event.otherPart || !other->isAlive() || !other->floorTriangle;
    if (!skip) {
        // The part that was touched tells which leg it belongs to; a foot that stands or rises
        // does no harm.
        const bool pressing = ikSystem.isPartLegLowering(event.ownPart);
        if (other->isNavi() || other->isZibbi()) {
            if (pressing) {
                InteractPress press(this, enemyParms()->general.fp24.value);
                other->stimulate(press);
            }
        } else if (other->isLivingThing() && pressing) {
            // Other living things take the fixed kPressAttack, while captains and Zibbis get an
            // InteractPress with the tuned fp24.
            InteractAttack attack(this, kPressAttack, event.otherPart);
            other->stimulate(attack);
        }
    }
    setCollisionEvent(event);
}

// Home when strayed; else the nearest Zibbi in view that does not cling to
// it; else, once the last point is reached, a point on the far side of home.
void Obj::updateWalkTarget() {
    const EnemyParmsBase::Parms& general = enemyParms()->general;
    const float territory = general.fp09.value;
    const float home = general.fp10.value;
    if (flatDistance2(position, homePosition) >= territory * territory) {
        walkTarget = homePosition;
    } else {
        // Leaves out Zibbis clinging to this boss; otherwise the nearest one would often be on its
        // own body and it would chase itself.
        ConditionNotStickClient notMine(this);
        if (Zibbi* seen = EnemyFunc::getNearestZibbi(this, general.fp13.value, general.fp12.value, nullptr, &notMine)) {
            walkTarget = seen->getPosition();
        } else if (flatDistance2(position, walkTarget) < kWanderReach2) {
            // A radius between the home and territory radii: with 50 and 200, a fraction of 0.5
            // gives 125.
            const float r = home + pc_rand_fraction() * (territory - home);
            // The bearing of the boss from home, plus a quarter turn, plus up to half a turn. From
            // bearing 0 the new one lies between 90 and 270 degrees, and a fraction of 0.5 gives
            // 180, straight across home. The arguments are x, z, so the sine below goes with x and
            // the cosine with z.
            const float a = std::atan2(position.x - homePosition.x, position.z - homePosition.z) + kHalfPi +
                            pc_rand_fraction() * kPi;
            walkTarget = Vector3f(homePosition.x + r * tableSin(a), homePosition.y, homePosition.z + r * tableCos(a));
        }
    }
    // Passed on at each call, also when the target has not changed.
    ikSystem.walkTarget = walkTarget;
}

// An uncollected treasure is all the boss gives; else the flock, when the
// butterflies have a manager on this map.
void Obj::releaseShijimiChou() {
    if (!isBossTreasureCollected(treasureCode)) return;
    EnemyMgrBase* butterflies = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kButterflyType) : nullptr;
    if (!butterflies) return;
    EnemyBirthArg arg;
    getThrowupItemPosition(arg.position);
    arg.faceDir = faceDir;
    ShijimiChou::Mgr::createGroup(butterflies, arg, kButterflyCount);
}

void Obj::startFlickBossBgm() {
    checkBossSound();
    signals.bgmRequests.push_back(4);
}

void Obj::updateStickBossBgm() {
    checkBossSound();
    // A vote is cast on each call, false as well as true, so the sound side also learns when the
    // last Zibbi has let go.
    signals.faderVotes.push_back(stuckZibbiCount != 0);
}

// Grows by 2 per second from the 0 set in onInit, so it is full after half a second, and is capped
// at 1.
void Obj::updateShadowScale() { shadowScale = std::fmin(1.0f, shadowScale + 2.0f * frameTime()); }

} // namespace Game::Damagumo
