// BigFoot's object: birth, the per-frame behaviour round the leg system,
// where it walks, what it stamps on, which hits it takes, its fury and the
// egg bugs of its death.
#include "Game/Fauna/BigFoot.h"

#include <cmath>

#include "CollInfo.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/ShadowMgr.h"
#include "Game/hooks/plugProjectHalvickU.h"
#include "Game/Zibbi/ZibbiConditions.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::BigFoot {

namespace {

constexpr int kEggBugType = 68;
constexpr int kEggBugCount = 30;
constexpr float kEggBugSpread = 100.0f;
constexpr float kThrowupDrop = 100.0f;
// Compared with flatDistance2, so it is squared: 25 units.
constexpr float kWanderReach2 = 625.0f;
// Divisor that turns a pc_rand result into a fraction: 16384 becomes 0.5.
constexpr float kRandScale = 32768.0f;

// Ignores height and skips the square root, so results are compared with squared radii.
float flatDistance2(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

} // namespace

// The fast walk has one sound whatever the life; the life limits count only at the normal pace,
// the lowest first.
uint32_t footUpSound(bool fastWalk, float lifeRatio) {
    if (fastWalk) return 22603;
    if (lifeRatio < kWeakRatio) return 22602;
    if (lifeRatio < kFuryRatio) return 22601;
    return 22600;
}

// No model joints are set here; setupIK initialises the legs again and adds them at each onInit.
Obj::Obj() : BossObj(*findBossKind(69)) {
    animator = new ProperAnimator;
    setFSM(&machine);
    legs.init(this, &groundCallBack);
}

Obj::~Obj() {
    // Done while the object is still whole, as it is handed over itself.
    killBossEffects(*this);
    delete animator;
}

float Obj::lifeRatio() const { return life / enemyParms()->general.life.value; }

// Half of p plus a random share of p. For r from 0 to 32767 the result runs from 0.5p to just
// under 1.5p: p = 10 with r = 16384 gives 5 + 5 = 10.
float walkTimeFrom(float p, int r) { return p * 0.5f + float(r) * p / kRandScale; }

void Obj::setNormalWalkTime() { walkTime = walkTimeFrom(parmSet().proper.walkTimeNormal.value, pc_rand()); }

// Writes the same walkTime as setNormalWalkTime, so the later of the two calls decides how long
// the walk lasts.
void Obj::setShakeOffWalkTime() { walkTime = walkTimeFrom(parmSet().proper.walkTimeAfterShake.value, pc_rand()); }

// The record's ground ring, lift and step rates by the walk, and the
// general speed and turn limit.
void Obj::setIKParameter() {
    // The lift and rate values depend on fastWalk at the time of the call, so this has to run
    // again after fastWalk changes; until then legParm keeps the old pace.
    const ProperParms& own = parmSet().proper;
    const EnemyParmsBase::Parms& general = enemyParms()->general;
    legParm.probeCount = 12;
    legParm.tipOffset = 10.0f;
    legParm.probeRadius = 40.0f;
    legParm.liftHeight = fastWalk ? own.fastLegLiftHeight.value : own.legLiftHeight.value;
    legParm.baseRate = fastWalk ? own.fastLegBaseRate.value : own.legBaseRate.value;
    legParm.raiseRateChange = fastWalk ? own.fastLegRaiseRateChange.value : own.legRaiseRateChange.value;
    legParm.lowerRateChange = fastWalk ? own.fastLegLowerRateChange.value : own.legLowerRateChange.value;
    legParm.maxRateOffset = fastWalk ? own.fastLegRateOffsetMax.value : own.legRateOffsetMax.value;
    legParm.minRateOffset = fastWalk ? own.fastLegRateOffsetMin.value : own.legRateOffsetMin.value;
    legParm.maxTilt = 0.5f;
    legParm.maxStride = general.moveSpeed.value;
    legParm.maxTurn = general.turnSpeedMax.value;
}

// The legs receive the address of legParm, which is why it is a member and is filled just before.
void Obj::setupIK() {
    legs.init(this, &groundCallBack);
    for (int leg = 0; leg < kLegCount; ++leg)
        legs.setLegJoints(model, leg, kLegJoints[leg][0], kLegJoints[leg][1], kLegJoints[leg][2]);
    legs.setSolveJoint(model, kLegJoints[0][2]);
    setIKParameter();
    legs.setParms(&legParm);
}

void Obj::clearTarget() {
    targetCreature = nullptr;
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    // The flags are cleared after the base onInit, so its settings for these bits do not survive.
    constraintOn();
    statusFlags &= ~uint32_t(LeaveCarcass | PlatformTrace);
    phaseTimer = 0.0f;
    nextState = kNoState;
    targetPosition = homePosition;
    appearScale = 0.0f;
    // fastWalk must be false before setupIK below, because setIKParameter picks the normal or fast
    // values by it.
    deathFade = furious = fastWalk = false;
    setNormalWalkTime();
    setupIK();
    legShadows.setJoints(model);
    // The shadows are given the addresses of legPoints, whose contents may change later without
    // registering again.
    for (int leg = 0; leg < kLegCount; ++leg)
        for (int point = 0; point < kLegPoints; ++point) legShadows.registerPoint(leg, point, &legPoints[leg][point]);
    if (collTree)
        for (uint32_t tag : kTubeTags)
            if (CollPart* part = collTree->getCollPart(tag)) part->makeTubeTree();
    setupEffectJoints();
    startFurs();
    checkBossSound();
    bossAppear(soundObj, signals, false);
    if (shadowMgr) shadowMgr->delShadow(this);
    Mgr* own = static_cast<Mgr*>(manager);
    if (own && own->colourAnimation.getAnimation()) matAnimator.start(&own->colourAnimation);
    // The machine always starts in kStay; the encyclopedia then moves it on to the landing, and
    // elsewhere the model is posed once at its birth position.
    machine.start(this, kStay, nullptr);
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA)
        machine.transit(this, kLand, nullptr);
    else
        calcModelMatrix();
}

// The fur effects are faded first, then BossObj decides about the carcass and passes the kill on.
void Obj::onKill(CreatureKillArg* arg) {
    fadeFurs();
    BossObj::onKill(arg);
}

void Obj::getShadowParam(ShadowParam& out) {
    out.position = position;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    // Close to nothing, since the leg shadows stand in for the body's.
    out.height = 0.1f;
    out.radius = 0.1f;
}

bool Obj::needShadow() { return EnemyBase::needShadow() || getStateID() == kLand; }

// Fury follows life in both directions, so a boss whose life rises above kFuryRatio calms down.
// The flag makes smoke and sound start once per crossing; at exactly kFuryRatio nothing changes.
void Obj::updateFury() {
    const float ratio = lifeRatio();
    if (furious && ratio > kFuryRatio) {
        fadeFurySmokes();
        furious = false;
    } else if (!furious && ratio < kFuryRatio) {
        startFurySmokes();
        furious = true;
        bossSound(soundObj, signals, LeggedSound::kFury);
    }
}

// The state acts before the legs so that its new target counts in this frame. Position and heading
// are then copied from the legs, which makes the leg system the one place to move the boss.
void Obj::doUpdate() {
    machine.exec(this);
    if (isAlive()) updateFury();
    legs.update();
    position = legs.centre;
    faceDir = rotation.y = legs.faceDir;
}

void Obj::updateDamageAnimation() {
    EnemyBase::updateDamageAnimation();
    // Votes on each call with the present state, so the vote turns false once no Zibbi is stuck.
    setFaderVote(stuckZibbiCount != 0);
}

void Obj::calcModelMatrix() {
    // Reset before updateAnimation so that the event of the last step is not seen twice.
    if (animKeyEvent) animKeyEvent->pending = 0;
    updateAnimation();
    // Has to enclose the model calculation and be cleared on each way out, since the setting is
    // static and not tied to this object.
    IKLegSystem::setCurrent(&legs);
    calcModelOnLegs(legs.bodyPos);
    legShadows.update();
    updateMaterialAnimation();
    IKLegSystem::clearCurrent();
}

void Obj::getThrowupItemPosition(Vector3f& out) {
    out = position;
    if (model)
        if (SysShape::Joint* hip = model->getJoint("kosi")) {
            pc_mtx34& m = *hip->getWorldMatrix();
            // The fourth column of the joint's world matrix is its translation.
            out = Vector3f(m[0][3], m[1][3], m[2][3]);
        }
    // Applies to the fallback position too: a hip at height 150 gives 50.
    out.y -= kThrowupDrop;
}

// Only a Zibbi clinging to the boss hurts it.
bool Obj::damageCallBack(Creature* source, float damage, CollPart* part) {
    if (!isClingingZibbiHit(source, part)) return false;
    addDamage(damage, 1.0f);
    return true;
}

// furious and fastWalk are left untouched, because doFinishStoneState uses them to restore the
// smoke and the music. Request 1 here is matched by request 8 there.
void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    fadeFurySmokes();
    fadeFurs();
    if (fastWalk) requestBossBgm(1);
}

void Obj::doFinishStoneState() {
    EnemyFunc::flickStickZibbi(this, 1.0f, 10.0f, 0.0f, -1000.0f, nullptr);
    if (furious) startFurySmokes();
    // The furs return whatever the mood, as clearTargetVelocity fades them without a condition.
    startFurs();
    if (fastWalk) requestBossBgm(8);
}

// A descending foot presses what stands on the ground under it.
void Obj::collisionCallback(CollEvent& event) { pressUnderLoweringFeet(*this, legs, event); }

void Obj::setTargetPosition() {
    const EnemyParmsBase::Parms& general = enemyParms()->general;
    const float territory = general.territoryRadius.value;
    const float home = general.homeRadius.value;
    // Tested before the fast walk, so even a furious run turns back at the edge of the territory.
    if (flatDistance2(position, homePosition) >= territory * territory) {
        targetPosition = homePosition;
    } else if (fastWalk) {
        // Limit of the swerve in degrees to either side, taken from the leg parameters.
        const float spread = legParm.walkTurnLimit;
        // A random 0 gives -spread, 16384 gives 0 and values near 32768 approach +spread; the sum
        // is turned into radians before it is added to the heading. With a spread of 30 and a
        // random 8192 the swerve is -15 degrees.
        const float a = faceDir + (float(pc_rand()) * 2.0f * spread / kRandScale - spread) * kPi / 180.0f;
        const float d = parmSet().proper.fastMoveOffset.value;
        // The point lies a fixed distance ahead and is drawn anew at each call, so the fast walk
        // neither hunts nor waits to arrive.
        targetPosition = Vector3f(position.x + d * tableSin(a), position.y, position.z + d * tableCos(a));
    } else {
        ConditionNotStickClient notMine(this);
        // Captains count as prey here as well as Zibbis; those clinging to the boss are left out
        // by the condition.
        Creature* seen = EnemyFunc::getNearestZibbiOrNavi(this, general.sightAngle.value, general.sightRadius.value,
                                                          nullptr, nullptr, &notMine);
        if (seen) {
            targetPosition = seen->getPosition();
        } else if (flatDistance2(position, targetPosition) < kWanderReach2) {
            // Between the home and territory radii: 100 and 300 with a random 16384 give 200.
            const float r = home + float(pc_rand()) * (territory - home) / kRandScale;
            // The boss's bearing from home plus 90 to 270 degrees, so the next point lies across
            // home from where it stands.
            const float a = std::atan2(position.x - homePosition.x, position.z - homePosition.z) +
                            float(pc_rand()) * kPi / kRandScale + kHalfPi;
            targetPosition =
                Vector3f(homePosition.x + r * tableSin(a), homePosition.y, homePosition.z + r * tableCos(a));
        }
    }
    // Handed over in each case, so the legs also keep a target that was not changed.
    legs.walkTarget = targetPosition;
}

// An uncollected treasure is all the boss gives; else the brood.
void Obj::birthEggBugs() {
    // Both checks come before the birth data is filled: the treasure must already be collected,
    // and the bugs need a manager.
    if (!isBossTreasureCollected(treasureCode)) return;
    EnemyMgrBase* eggBugs = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kEggBugType) : nullptr;
    if (!eggBugs) return;
    EnemyBirthArg arg;
    getThrowupItemPosition(arg.position);
    arg.faceDir = faceDir;
    game_tamago_scatter_brood(eggBugs, arg, kEggBugCount, Vector3f(0.0f, 0.0f, 0.0f), kEggBugSpread);
}

// Boss kinds of sound object: 5, 6 and 7.
void Obj::checkBossSound() { requireBossSound(soundObj, "BigFoot"); }

void Obj::requestBossBgm(int code) {
    // The check comes before the request, so a wrong sound object is caught here and not in the
    // music code.
    checkBossSound();
    bossRequestBgm(soundObj, signals, code);
}

void Obj::setFaderVote(bool on) {
    checkBossSound();
    bossFaderVote(soundObj, signals, on);
}

int Obj::keyEvent() const { return bossKeyEvent(*this); }

// Reaches 1 half a second after the 0 of onInit, at 2 per second, and stays there.
void Obj::growAppearScale() { appearScale = std::fmin(1.0f, appearScale + 2.0f * frameTime()); }

} // namespace Game::BigFoot
