// Damagumo's object: birth, the per-frame round of the leg system, where it
// walks, what its feet press, which hits hurt it, petrification and the
// butterflies of its death.
#include "Game/Fauna/Damagumo.h"

#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/ShadowMgr.h"
#include "Game/hooks/plugProjectHalvickU.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Damagumo {

namespace {

constexpr float kCarcassDrop = 30.0f;

// One line for every Damagumo, not one per object.
bool noLifeReported = false;

} // namespace

uint32_t footUpSound(float lifeRatio) {
    // Both tests are strict, so a ratio exactly at kLowLifeRatio still gives 22597.
    if (lifeRatio < kWeakRatio) return 22599;
    if (lifeRatio < kLowLifeRatio) return 22598;
    return 22597;
}

Obj::Obj() : LeggedBoss(*findBossKind(56), "Damagumo", noLifeReported) {
    // Allocated here and deleted in the destructor, so the object owns it.
    animator = new ProperAnimator;
    setFSM(&machine);
    ikSystem.init(this, &groundCallBack);
}

Obj::~Obj() {
    // The effects hold pointers into legJointPos and to joint matrices, so they are ended while
    // those still exist.
    killBossEffects(*this);
    delete animator;
}

void Obj::setIKParms() {
    const ProperParms& own = parmSet().proper;
    const EnemyParmsBase::Parms& general = enemyParms()->general;
    ikParms.probeCount = -1;
    ikParms.tipOffset = 0.0f;
    ikParms.probeRadius = 0.0f;
    ikParms.pathMidFraction = 0.75f;
    ikParms.liftHeight = own.legLiftHeight.value;
    ikParms.baseRate = own.legBaseRate.value;
    ikParms.raiseRateChange = own.legRaiseRateChange.value;
    ikParms.lowerRateChange = own.legLowerRateChange.value;
    ikParms.maxRateOffset = own.legRateOffsetMax.value;
    ikParms.minRateOffset = own.legRateOffsetMin.value;
    ikParms.maxTilt = 0.67f;
    // Stride and turn limits come from the general enemy parameters, so tuning moveSpeed or
    // turnSpeedMax also changes how the legs step.
    ikParms.maxStride = general.moveSpeed.value;
    ikParms.minStride = 0.0f;
    ikParms.walkTurnLimit = 30.0f;
    ikParms.maxTurn = general.turnSpeedMax.value;
    ikParms.bodySpring = 0.1f;
    ikParms.bodyDamping = 0.7f;
    ikParms.footfallKick = -1.5f;
}

void Obj::initLegCollParts() {
    if (!collTree) return;
    for (uint32_t tag : kTubeTags)
        if (CollPart* part = collTree->getCollPart(tag)) part->makeTubeTree();
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    constraintOn();
    statusFlags &= ~uint32_t(LeaveCarcass | PlatformTrace);
    walkTarget = homePosition;
    deadFade = lowLife = false;
    stateTimer = stateDuration = 0.0f;
    nextState = noStateId<StateID>();
    shadowScale = 0.0f;
    setupIKSystem(&groundCallBack);
    legShadows.setJoints(model);
    // Registers addresses, not values: the shadows read the joint positions as they change, so
    // legJointPos must stay in place as long as they are in use.
    for (int leg = 0; leg < kLegCount; ++leg)
        for (int point = 0; point < kLegPoints; ++point) legShadows.registerPoint(leg, point, &legJointPos[leg][point]);
    initLegCollParts();
    setupEffects();
    checkBossSound();
    bossAppear(soundObj, signals, false);
    if (shadowMgr) shadowMgr->delShadow(this);
    Mgr* own = static_cast<Mgr*>(manager);
    if (own && own->texAnimation.getAnimation()) matAnimators[0].start(&own->texAnimation);
    if (own && own->tevAnimation.getAnimation()) matAnimators[1].start(&own->tevAnimation);
    machine.start(this, kStay, nullptr);
    // kStay is entered first in either case; the encyclopedia moves on to the landing at once
    // instead of waiting for someone to come near.
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA)
        machine.transit(this, kLand, nullptr);
    else
        calcModelMatrix();
}

bool Obj::needShadow() { return EnemyBase::needShadow() || getStateID() == kLand; }

// lowLife makes each crossing act once: falling below kLowLifeRatio starts smoke and sound, and
// later frames below it do nothing until the ratio has risen above it again. A ratio exactly at
// the limit changes neither way.
void Obj::updateDamageSmoke() {
    const float ratio = lifeRatio();
    if (lowLife && ratio > kLowLifeRatio) {
        lowLife = false;
        fadeDamageSmoke();
    } else if (!lowLife && ratio < kLowLifeRatio) {
        lowLife = true;
        startDamageSmoke();
        bossSound(soundObj, signals, LeggedSound::kFury);
    }
}

void Obj::doUpdate() {
    // The state runs first, so the smoke test and the leg system work with what it decided this
    // frame; the legs are updated even when the boss is dead.
    machine.exec(this);
    if (isAlive()) updateDamageSmoke();
    updateIKSystem();
}

void Obj::updateDamageAnimation() {
    EnemyBase::updateDamageAnimation();
    updateStickBossBgm();
}

void Obj::calcModelMatrix() {
    // The leg model comes before the shadows, which read the joint positions, and the current leg
    // system is cleared only when all of this is done.
    calcLegModel();
    legShadows.update();
    updateMatAnimators();
    IKLegSystem::clearCurrent();
}

void Obj::getThrowupItemPosition(Vector3f& out) {
    out = waistPosition();
    // The point lies 30 units below the waist; the butterflies are released from it too.
    out.y -= kCarcassDrop;
}

void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    // Fades the smoke but leaves lowLife set, which is how doFinishStoneState knows to start it
    // again.
    fadeDamageSmoke();
}

void Obj::doFinishStoneState() {
    EnemyFunc::flickStickZibbi(this, 1.0f, 10.0f, 0.0f, -1000.0f, nullptr);
    if (lowLife) startDamageSmoke();
}

void Obj::collisionCallback(CollEvent& event) { pressUnderLoweringFeet(*this, ikSystem, event); }

// An uncollected treasure is all the boss gives; else the flock, when the
// butterflies have a manager on this map.
void Obj::releaseShijimiChou() {
    if (!isBossTreasureCollected(treasureCode)) return;
    EnemyMgrBase* butterflies = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kButterflyType) : nullptr;
    if (!butterflies) return;
    EnemyBirthArg arg;
    getThrowupItemPosition(arg.position);
    arg.faceDir = faceDir;
    game_shijimi_release_flock(butterflies, arg, kButterflyCount);
}

void Obj::startFlickBossBgm() { requestBossBgm(4); }

// Grows by 2 per second and stops at 1: from 0, at 30 frames a second, it is full after about 15
// frames. updateMatAnimators shrinks it again after the death key.
void Obj::updateShadowScale() { shadowScale = std::fmin(1.0f, shadowScale + 2.0f * frameTime()); }

} // namespace Game::Damagumo
