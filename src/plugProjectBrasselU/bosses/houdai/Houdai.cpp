// Houdai's object: birth, the per-frame round of the leg system and the
// cannon, where it walks and aims, which hits hurt it, petrification and its
// music's pairs of battle events.
#include "Game/Fauna/Houdai.h"

#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/GameSystem.h"
#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ShadowMgr.h"
#include "Game/Zibbi/ZibbiConditions.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Houdai {

namespace {

constexpr float kLandDamageShare = 0.25f;
constexpr float kAllRound = 180.0f;

bool noLifeReported = false;

} // namespace

uint32_t footUpSound(int leg, float lifeRatio) {
    const uint32_t base = leg == 0 ? 22827 : 22824;
    if (lifeRatio < kWeakRatio) return base + 2;
    if (lifeRatio < kLowLifeRatio) return base + 1;
    return base;
}

Obj::Obj() : LeggedBoss(*findBossKind(66), "Houdai", noLifeReported) {
    animator = new ProperAnimator;
    setFSM(&machine);
    ikSystem.init(this, &groundCallBack);
}

Obj::~Obj() {
    killBossEffects(*this);
    delete animator;
}

void Obj::setIKParms() {
    const ProperParms& own = parmSet().proper;
    const EnemyParmsBase::Parms& general = enemyParms()->general;
    ikParms.liftHeight = own.legLiftHeight.value;
    ikParms.baseRate = own.legBaseRate.value;
    ikParms.raiseRateChange = own.legRaiseRateChange.value;
    ikParms.lowerRateChange = own.legLowerRateChange.value;
    ikParms.maxRateOffset = own.legRateOffsetMax.value;
    ikParms.minRateOffset = own.legRateOffsetMin.value;
    ikParms.maxTilt = 0.67f;
    ikParms.maxStride = general.moveSpeed.value;
    ikParms.maxTurn = general.turnSpeedMax.value;
}

void Obj::initLegCollParts() {
    if (!collTree) return;
    if (CollPart* part = collTree->getCollPart(makeID32("rht1"))) part->makeTubeTree();
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    constraintOn();
    statusFlags &= ~uint32_t(ViewCulling | LeaveCarcass | PlatformTrace);
    walkTarget = homePosition;
    stateTimer = stateDuration = calmTimer = 0.0f;
    nextState = noStateId<StateID>();
    lowLife = false;
    setupIKSystem(&groundCallBack);
    legShadows.init(model);
    for (int leg = 0; leg < kLegCount; ++leg)
        for (int point = 0; point < kLegPoints; ++point) legShadows.setJointPosPtr(leg, point, &legPoint[leg][point]);
    chooseTargetMode();
    firing = false;
    fireTimer = 0.0f;
    shotTarget = homePosition;
    shotGun.init(model);
    initLegCollParts();
    setupEffects();
    for (efx::THdamaSteam& e : ventSteam) startBossEffect(e);
    battleMusic = false;
    checkBossSound();
    bossAppear(soundObj, signals, false);
    if (shadowMgr) shadowMgr->delShadow(this);
    machine.start(this, kStay, nullptr);
    calcModelMatrix();
}

void Obj::onKill(CreatureKillArg* arg) {
    fadeSteam();
    fadeSteamBurst();
    shotGun.killShells();
    BossObj::onKill(arg);
}

void Obj::setParameters() {
    EnemyBase::setParameters();
    if (parms && inBossStoryCave(makeID32("l_02")))
        parmSet().general.territoryRadius.value = parmSet().proper.lastTwoTerritory.value;
}

void Obj::updateCalmTimer() { calmTimer = (statusFlags & Damaged) ? 0.0f : calmTimer + frameTime(); }
bool Obj::isCalmTimeOver() const { return calmTimer > enemyParms()->general.searchHeight.value; }

void Obj::resetFireTimer() {
    const ProperParms& own = parmSet().proper;
    fireTimer = pc_rand_fraction() * (own.shootOnMax.value - own.shootOnMin.value);
}

void Obj::resetPauseTimer() {
    const ProperParms& own = parmSet().proper;
    fireTimer = pc_rand_fraction() * (own.shootOffMax.value - own.shootOffMin.value);
}

void Obj::doUpdate() {
    updateCalmTimer();
    machine.exec(this);
    if (isAlive()) updateDamageSmoke();
    updateIKSystem();
    shotGun.update();
    if (isAlive() && getStateID() > kLand) {
        checkBossSound();
        bossSound(soundObj, signals, Sound::kBody);
    }
}

void Obj::updateDamageAnimation() {
    EnemyBase::updateDamageAnimation();
    shotGun.updateShells();
    updateStickBossBgm();
}

void Obj::calcModelMatrix() {
    shotGun.setCurrent();
    calcLegModel();
    legShadows.update();
    IKLegSystem::clearCurrent();
    shotGun.clearCurrent();
}

void Obj::getThrowupItemPosition(Vector3f& out) { out = waistPosition(); }

// Only a Zibbi clinging to the boss hurts it; during the landing a quarter.
bool Obj::damageCallBack(Creature* source, float damage, CollPart* part) {
    if (!isClingingZibbiHit(source, part)) return false;
    if (getStateID() == kLand) damage *= kLandDamageShare;
    addDamage(damage, 1.0f);
    return true;
}

void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    fadeDamageSmoke();
    fadeSteam();
    fadeSteamBurst();
    shotGun.hideSight();
    pauseBattleBossBgm();
}

void Obj::doFinishStoneState() {
    EnemyFunc::flickStickZibbi(this, 1.0f, 10.0f, 0.0f, -1000.0f, nullptr);
    if (lowLife) startDamageSmoke();
    startSteam(true);
    shotGun.showSight();
    resumeBattleBossBgm();
}

void Obj::doStartMovie() {
    hideBossEffects(*this);
    shotGun.hideEffects();
}

void Obj::doEndMovie() {
    showBossEffects(*this);
    shotGun.showEffects();
}

// Everyone near, or the Zibbi nearest the nearest captain; with nobody, a
// random point about the boss drawn at most once a second of calm.
void Obj::updateShotTarget() {
    const float range = enemyParms()->general.searchRadius.value;
    ConditionNotStickClient notMine(this);
    Creature* found = nullptr;
    if (targetEveryone) {
        found = EnemyFunc::getNearestZibbiOrNavi(this, kAllRound, range, nullptr, nullptr, &notMine);
    } else if (Navi* captain = EnemyFunc::getNearestNavi(this, kAllRound, range)) {
        // The search stands at the captain for a moment.
        const Vector3f here = position;
        position = captain->getPosition();
        found = EnemyFunc::getNearestZibbi(this, kAllRound, range, nullptr, &notMine);
        position = here;
    }
    if (found) {
        shotTarget = found->getPosition();
    } else if (calmTimer > 1.0f) {
        calmTimer = 0.0f;
        const float a = pc_rand_fraction() * 2.0f * kPi;
        const float r = pc_rand_fraction() * range;
        shotTarget = Vector3f(position.x + r * tableSin(a), position.y, position.z + r * tableCos(a));
    }
    shotGun.setTarget(shotTarget);
}

void Obj::chooseTargetMode() {
    targetEveryone = true;
    if (inBossStoryCave(makeID32("l_02"))) targetEveryone = int(pc_rand_fraction() * 2.0f) != 0;
}

void Obj::fireShell() {
    shotGun.fire();
    checkBossSound();
    bossSound(soundObj, signals, Sound::kShot);
}

void Obj::startBattleBossBgm() {
    if (battleMusic) return;
    battleMusic = true;
    requestBossBgm(8);
}

void Obj::finishBattleBossBgm() {
    if (!battleMusic) return;
    battleMusic = false;
    requestBossBgm(1);
}

void Obj::pauseBattleBossBgm() {
    if (battleMusic) requestBossBgm(1);
}

void Obj::resumeBattleBossBgm() {
    if (battleMusic) requestBossBgm(8);
}

} // namespace Game::Houdai
