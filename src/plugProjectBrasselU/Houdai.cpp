// Houdai's object: birth, the per-frame round of the leg system and the
// cannon, where it walks and aims, which hits hurt it, petrification and its
// music's pairs of battle events.
#include "Game/Houdai.h"

#include <cmath>

#include "CollInfo.h"
#include "Game/EnemyFunc.h"
#include "Game/EnemyParmsBase.h"
#include "Game/GameSystem.h"
#include "Game/Navi.h"
#include "Game/Zibbi.h"
#include "Game/ShadowMgr.h"
#include "Game/ZibbiConditions.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os_time.h"
#include "sysMath.h"

namespace Game::Houdai {

namespace {

// Squared like the result of flatDistance2: 25 units.
constexpr float kWanderReach2 = 625.0f;
constexpr float kLandDamageShare = 0.25f;
// Used as the search angle where direction must not matter, unlike the walk search, which uses the
// tuned fp12 and fp13.
constexpr float kAllRound = 180.0f;

float flatDistance2(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

bool reportedNoLife = false;

} // namespace

// Leg 0 has a row of three sounds to itself and the other legs share the second row. A weak boss
// lifting leg 0 gives 22827 + 2 = 22829; leg 2 at low life gives 22824 + 1 = 22825.
uint32_t footUpSound(int leg, float lifeRatio) {
    const uint32_t base = leg == 0 ? 22827 : 22824;
    if (lifeRatio < kWeakRatio) return base + 2;
    if (lifeRatio < kLowLifeRatio) return base + 1;
    return base;
}

Obj::Obj() : BossObj(*findBossKind(66)) {
    animator = new ProperAnimator;
    setFSM(&machine);
    ikSystem.init(this, &groundCallBack);
    createOwnEffects();
}

Obj::~Obj() { delete animator; }

float Obj::lifeRatio() const { return bossLifeRatio(*this, reportedNoLife, "Houdai"); }

// Sets only part of ikParms; the fields not named here keep the values they already hold.
void Obj::setIKParms() {
    const ProperParms& own = parmSet().proper;
    const EnemyParmsBase::Parms& general = enemyParms()->general;
    ikParms.liftHeight = own.fp06.value;
    ikParms.baseRate = own.fp01.value;
    ikParms.raiseRateChange = own.fp02.value;
    ikParms.lowerRateChange = own.fp03.value;
    ikParms.maxRateOffset = own.fp05.value;
    ikParms.minRateOffset = own.fp04.value;
    ikParms.maxTilt = 0.67f;
    ikParms.maxStride = general.fp06.value;
    ikParms.maxTurn = general.fp28.value;
}

void Obj::setupIKSystem() {
    // Init runs without the callback, which is attached once joints and parameters are set.
    ikSystem.init(this, nullptr);
    for (int leg = 0; leg < kLegCount; ++leg)
        ikSystem.setLegJoints(model, leg, kBossLegJoints[leg][0], kBossLegJoints[leg][1], kBossLegJoints[leg][2]);
    ikSystem.setSolveJoint(model, kBossLegJoints[0][2]);
    setIKParms();
    ikSystem.setParms(&ikParms);
    ikSystem.callBack = &groundCallBack;
}

void Obj::initLegCollParts() {
    if (!collTree) return;
    if (CollPart* part = collTree->getCollPart(makeID32("rht1"))) part->makeTubeTree();
}

void Obj::clearTarget() {
    targetCreature = nullptr;
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}

// The order matters: the gun, legs and shadows are set up before calcModelMatrix at the end, which
// uses all three, and setupEffects comes before the vent steam is started.
void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    constraintOn();
    statusFlags &= ~uint32_t(ViewCulling | LeaveCarcass | PlatformTrace);
    walkTarget = homePosition;
    stateTimer = stateDuration = calmTimer = 0.0f;
    nextState = -1;
    lowLife = false;
    setupIKSystem();
    legShadows.init(model);
    // Hands over addresses, so legPoint must outlive the shadows' use of it.
    for (int leg = 0; leg < kLegCount; ++leg)
        for (int point = 0; point < kLegPoints; ++point) legShadows.setJointPosPtr(leg, point, &legPoint[leg][point]);
    // Drawn once for each birth; the choice is then read by updateShotTarget.
    chooseTargetMode();
    firing = false;
    fireTimer = 0.0f;
    shotTarget = homePosition;
    shotGun.init(model);
    initLegCollParts();
    setupEffects();
    for (BossEffect* e : ventSteam) e->start();
    // Cleared so that the first startBattleBossBgm of this life sends its request.
    battleMusic = false;
    checkBossSound();
    signals.appear.push_back(false);
    if (shadowMgr) shadowMgr->delShadow(this);
    machine.start(this, kStay, nullptr);
    calcModelMatrix();
}

// Effects and flying shells are ended before the base class finishes the kill, so none of them
// outlives the boss.
void Obj::onKill(CreatureKillArg* arg) {
    bodySteam->fade();
    for (BossEffect* e : ventSteam) e->fade();
    for (BossEffect* e : ventBurst) e->fade();
    shotGun.killShells();
    BossObj::onKill(arg);
}

void Obj::getShadowParam(ShadowParam& out) {
    out.position = position;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 0.1f;
    out.radius = 0.1f;
}

void Obj::setParameters() {
    EnemyBase::setParameters();
    // Replaces the value in the parameter set itself rather than a copy. As updateWalkTarget reads
    // fp09 as the territory radius, this changes how far the boss strays in that cave.
    if (parms && inBossStoryCave(makeID32("l_02"))) parmSet().general.fp09.value = parmSet().proper.fp20.value;
}

// Seconds without damage: any frame with the Damaged flag sets it back to 0. updateShotTarget also
// zeroes it when it draws a random point, so isCalmTimeOver counts from whichever came last.
void Obj::updateCalmTimer() { calmTimer = (statusFlags & Damaged) ? 0.0f : calmTimer + frameTime(); }
bool Obj::isCalmTimeOver() const { return calmTimer > enemyParms()->general.fp26.value; }

// Starts the timer at a random point rather than at 0, so shots do not fall into a fixed rhythm.
// With fp10 at 5, fp11 at 2 and a fraction of 0.5 it starts at 1.5.
void Obj::resetFireTimer() {
    const ProperParms& own = parmSet().proper;
    fireTimer = pc_rand_fraction() * (own.fp10.value - own.fp11.value);
}

// Uses the same fireTimer as resetFireTimer, so the two phases cannot be timed at once; the later
// reset wins.
void Obj::resetPauseTimer() {
    const ProperParms& own = parmSet().proper;
    fireTimer = pc_rand_fraction() * (own.fp12.value - own.fp13.value);
}

// The calm timer goes first so that the states see this frame's value. The gun is updated last,
// after position and heading have been taken from the legs.
void Obj::doUpdate() {
    updateCalmTimer();
    machine.exec(this);
    if (isAlive()) updateDamageSmoke();
    ikSystem.update();
    position = ikSystem.centre;
    faceDir = rotation.y = ikSystem.faceDir;
    shotGun.update();
    // This compares state numbers by order: the sound is queued in states numbered after kLand.
    // Keep that in mind when adding or moving a state.
    if (isAlive() && getStateID() > kLand) {
        checkBossSound();
        signals.sounds.push_back(20782);
    }
}

void Obj::updateDamageAnimation() {
    EnemyBase::updateDamageAnimation();
    // Shells advance here and not in doUpdate, so their motion depends on this call being made.
    shotGun.updateShells();
    updateStickBossBgm();
}

void Obj::calcModelMatrix() {
    // Gun and legs are both made current while the model is calculated, and cleared in reverse
    // order at the end. Each path through this method has to reach both clears.
    shotGun.setCurrent();
    if (animKeyEvent) animKeyEvent->pending = 0;
    updateAnimation();
    IKLegSystem::setCurrent(&ikSystem);
    baseMatrix.makeSRT(scale, rotation, ikSystem.bodyPos);
    if (model && model->q3dModel) {
        pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
    if (collTree) collTree->update();
    legShadows.update();
    IKLegSystem::clearCurrent();
    shotGun.clearCurrent();
}

// Falls back to the boss's position when there is no model or no waist joint, so callers need no
// check.
Vector3f Obj::waistPosition() {
    if (model)
        if (SysShape::Joint* waist = model->getJoint("kosi")) return jointOrigin(waist);
    return position;
}

void Obj::getThrowupItemPosition(Vector3f& out) { out = waistPosition(); }

// Only a Zibbi clinging to the boss hurts it; during the landing a quarter.
bool Obj::damageCallBack(Creature* source, float damage, CollPart* part) {
    if (!source || !part || !source->isZibbi() || !source->isStickTo()) return false;
    if (getStateID() == kLand) damage *= kLandDamageShare;
    addDamage(damage, 1.0f);
    return true;
}

// Stops smoke, steam, sight and music but leaves lowLife and battleMusic as they are, since
// doFinishStoneState reads both to decide what to bring back.
void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    fadeDamageSmoke();
    bodySteam->fade();
    for (BossEffect* e : ventSteam) e->fade();
    for (BossEffect* e : ventBurst) e->fade();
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

// Hides the effects without ending them; doEndMovie must follow to show them again.
void Obj::doStartMovie() {
    signals.hideAll();
    shotGun.hideEffects();
}

void Obj::doEndMovie() {
    signals.showAll();
    shotGun.showEffects();
}

void Obj::updateWalkTarget() {
    const EnemyParmsBase::Parms& general = enemyParms()->general;
    const float territory = general.fp09.value;
    const float home = general.fp10.value;
    if (flatDistance2(position, homePosition) >= territory * territory) {
        walkTarget = homePosition;
    } else {
        // Clinging Zibbis are left out, so the boss does not walk towards its own legs.
        ConditionNotStickClient notMine(this);
        if (Zibbi* seen = EnemyFunc::getNearestZibbi(this, general.fp13.value, general.fp12.value, nullptr, &notMine)) {
            walkTarget = seen->getPosition();
        } else if (flatDistance2(position, walkTarget) < kWanderReach2) {
            // Between the home and territory radii: 100 and 300 with a fraction of 0.25 give 150.
            const float r = home + pc_rand_fraction() * (territory - home);
            // Starts a quarter turn from the boss's own bearing and spans half a turn, which keeps
            // the new point on the other side of home and makes the boss cross its ground.
            const float a = std::atan2(position.x - homePosition.x, position.z - homePosition.z) + kHalfPi +
                            pc_rand_fraction() * kPi;
            walkTarget = Vector3f(homePosition.x + r * tableSin(a), homePosition.y, homePosition.z + r * tableCos(a));
        }
    }
    ikSystem.walkTarget = walkTarget;
}

// Everyone near, or the Zibbi nearest the nearest captain; with nobody, a
// random point about the boss drawn at most once a second of calm.
void Obj::updateShotTarget() {
    const float range = enemyParms()->general.fp14.value;
    ConditionNotStickClient notMine(this);
    Creature* found = nullptr;
    if (targetEveryone) {
        found = EnemyFunc::getNearestZibbiOrNavi(this, kAllRound, range, nullptr, nullptr, &notMine);
    } else if (Navi* captain = EnemyFunc::getNearestNavi(this, kAllRound, range)) {
        // The search stands at the captain for a moment.
        const Vector3f here = position;
        // The search measures from the position of the creature it is given, so the boss's own is
        // swapped for the captain's. It must be restored before anything else reads it. In this
        // mode the captain is not a target himself; if no Zibbi is found near him, found stays
        // null.
        position = captain->getPosition();
        found = EnemyFunc::getNearestZibbi(this, kAllRound, range, nullptr, &notMine);
        position = here;
    }
    if (found) {
        shotTarget = found->getPosition();
    } else if (calmTimer > 1.0f) {
        // Restarting the timer is what limits the draws. Until it passes 1 again the last
        // shotTarget is kept.
        calmTimer = 0.0f;
        const float a = pc_rand_fraction() * 2.0f * kPi;
        // The radius is drawn evenly, not the area, so the points gather towards the boss.
        const float r = pc_rand_fraction() * range;
        shotTarget = Vector3f(position.x + r * tableSin(a), position.y, position.z + r * tableCos(a));
    }
    shotGun.setTarget(shotTarget);
}

void Obj::chooseTargetMode() {
    targetEveryone = true;
    // An even choice in this cave: a fraction of 0.3 gives int(0.6) = 0, false, and 0.7 gives
    // int(1.4) = 1, true.
    if (inBossStoryCave(makeID32("l_02"))) targetEveryone = int(pc_rand_fraction() * 2.0f) != 0;
}

void Obj::fireShell() {
    shotGun.fire();
    checkBossSound();
    signals.sounds.push_back(22836);
}

void Obj::requestBossBgm(int event) {
    checkBossSound();
    signals.bgmRequests.push_back(event);
}

// The flag lets a state call this repeatedly and still send one request; finishBattleBossBgm
// guards the closing request in the same way.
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

// Sends the closing request but keeps battleMusic set, so resumeBattleBossBgm can send the opening
// one again. With no battle music running both do nothing.
void Obj::pauseBattleBossBgm() {
    if (battleMusic) requestBossBgm(1);
}

void Obj::resumeBattleBossBgm() {
    if (battleMusic) requestBossBgm(8);
}

void Obj::updateStickBossBgm() {
    checkBossSound();
    signals.faderVotes.push_back(stuckZibbiCount != 0);
}

} // namespace Game::Houdai
