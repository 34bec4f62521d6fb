/*
 * Runs two kinds of body through one class, told apart by type: the rock, which starts out
 * waiting, and the stone, which rolls from the start. onInit resets timer, flags and owner and
 * picks the first state, and doUpdate then hands each frame to the state machine. The growing,
 * rolling and water methods each advance their part by one call. Walls and hip drops end a roll by
 * a change to kDead, while striking something other than a captain or Zibbi sets life to 0. Owner
 * and homing are cleared in onInit, so they must be set after it.
 */
#include "Game/Fauna/Rock.h"

#include <algorithm>
#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/ShadowMgr.h"
#include "Game/Map/seaMgr.h"
#include "CollInfo.h"
#include "ID32.h"
#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Rock {

namespace {

// Born this small, a rock grows to full size while it comes into view.
constexpr float kUnbornSize = 0.0001f;
constexpr float kRollGrowthRate = 5.0f;
// The ease of a stone's target velocity toward its velocity, a base frame.
constexpr float kRollKeep = 0.99f;
constexpr float kHomingView = 180.0f;
// The water roll shows while the surface stands this far above the stone.
constexpr float kWaterRollLow = 8.0f;
constexpr float kWaterRollHigh = 45.0f;

EnemyParmsBase::Parms& general(const Obj& o) { return o.enemyParms()->general; }
float dt() { return Creature::frameTime(); }

} // namespace

ProperParms::ProperParms()
    : Parameters("RockParms"), homingRollSpeed(this, makeID32("fp01"), "サーチゴロゴロ速度", 150.0f, 0.0f, 1000.0f) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// --- the object ------------------------------------------------------------------

Obj::Obj() {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
}

Obj::~Obj() {
    // The glow and ground roll follow the address of this object's position, so they are cut at
    // once here. onKill, where the object still exists, lets them fade.
    runGlow.forceKill();
    groundRoll.forceKill();
    waterRoll.forceKill();
    delete fsm;
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::onBirth(const Vector3f& birthPosition, float birthFaceDir) {
    EnemyBase::onBirth(birthPosition, birthFaceDir);
    Settings defaults{100.0f, 500.0f, 0.4f};
    setInitialSetting(&defaults);
}

void Obj::setInitialSetting(void*) {
    const EnemyParmsBase::Parms& p = general(*this);
    // The general search parameters serve as this species' settings, among them the growthRate
    // that growDuringAppear uses.
    settings = {p.searchRadius.value, p.searchHeight.value, p.searchAngle.value};
}

// The body and its root collision part take the same factor, or a half-grown rock would be touched
// at its full size.
void Obj::setSize(float s) {
    scale = Vector3f(s, s, s);
    Sys::Sphere bound;
    if (CollPart* root = collTree ? collTree->getBoundingSphere(bound) : nullptr) root->setScale(s);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    // Only a normal birth starts tiny; other birth types keep the size they have.
    if (birthType == kBirthNormal) setSize(kUnbornSize);
    statusFlags &= ~uint32_t(DamageWobble | LeaveCarcass | DeathPop | LifeGauge);
    statusFlags |= Invincible | NoInterrupt;
    setBattleStateCalm();
    runGlow.setPosPtr(&position);
    groundRoll.setPosPtr(&position);
    rockTimer = 0.0f;
    homing = false;
    owner = nullptr;
    waterRollActive = false;
    if (type == kRockType) {
        if (lifetime != 0.0f) {
            statusFlags &= ~uint32_t(ViewCulling);
            // A rock with a lifetime starts its timer at a random point of the delay, so rocks
            // born together do not run in step.
            rockTimer = pc_rand_fraction() * kLifeSpanDelay;
        }
        fsm->start(this, birthType != kBirthNormal ? kDropWait : kWait, nullptr);
        if (birthType == kBirthNormal) updateTrMatrix();
        // The waiting rock gives up its shadow; needShadow asks for one in kAppear and kFall
        // whatever the base class answers.
        if (shadowMgr) shadowMgr->delShadow(this);
        return;
    }
    startRolling();
    fsm->start(this, kMove, nullptr);
    updateTrMatrix();
}

void Obj::onKill(CreatureKillArg* arg) {
    runGlow.fade();
    groundRoll.fade();
    fadeWaterRoll();
    EnemyBase::onKill(arg);
}

void Obj::doUpdate() { fsm->exec(this); }

void Obj::setEffectsHidden(bool hidden) {
    if (hidden) {
        runGlow.hide();
        groundRoll.hide();
        waterRoll.hide();
        return;
    }
    runGlow.show();
    groundRoll.show();
    waterRoll.show();
}

bool Obj::needShadow() {
    const StateID s = getStateID();
    return EnemyBase::needShadow() || s == kAppear || s == kFall;
}

void Obj::getShadowParam(ShadowParam& out) {
    if (type == kRockType) {
        out.position = position;
        // The height reaches 50 below the home position, so a rock 200 above home casts over 250.
        out.height = position.y - homePosition.y + 50.0f;
    } else {
        out.position = position + Vector3f(0.0f, 5.0f, 0.0f);
        out.height = (physicsFlags & EarthquakeStun) ? 50.0f : 20.0f;
    }
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.radius = 25.0f * sizeNow();
}

// The stone passes through its owner until rockTimer reaches kOwnerGrace. With no owner nothing is
// ignored, since a null other is ruled out first.
bool Obj::ignoreCollisionWith(Creature* other) { return other && other == owner && rockTimer < kOwnerGrace; }

bool Obj::hipdropCallBack(Creature*, float, CollPart*) {
    // The stone breaks only if it is alive, not petrified and rolling; otherwise the hip drop is
    // answered false and changes nothing.
    if (!isAlive() || (statusFlags & Petrified) || getStateID() != kMove) return false;
    transitTo(kDead);
    return true;
}

void Obj::wallCallback(const MoveInfo&) {
    if (getStateID() == kMove) transitTo(kDead);
}

// A Zibbi or captain is pressed only while it stands on the ground; any
// other creature is struck and the stone breaks on it.
void Obj::collisionCallback(CollEvent& event) {
    Creature* other = event.other;
    if (!other) return;
    if (other->isNavi() || other->isZibbi()) {
        if (other->floorTriangle) {
            // The press is credited to the owner when there is one, and the first attack is noted
            // only if the victim accepted it.
            InteractPress press(owner ? owner : this, general(*this).attackPower.value, nullptr);
            if (other->stimulate(press)) EnemyFunc::noteFirstAttack(this);
        }
        EnemyBase::collisionCallback(event);
        return;
    }
    if (other->isLivingThing()) {
        InteractAttack hit(this, kStoneHitDamage, event.otherPart);
        other->stimulate(hit);
    }
    // This is reached for things that are not living too, so touching them also uses up the
    // stone's life.
    life = 0.0f;
    // Two falling rocks that meet keep no record of it.
    auto* otherEnemy = type == kRockType ? dynamic_cast<EnemyBase*>(other) : nullptr;
    // Only the base class's handling is skipped; life is already 0 by now. For a stone the cast is
    // not tried, so it goes on to the base class.
    if (otherEnemy && otherEnemy->getEnemyTypeID() == kRockType) return;
    EnemyBase::collisionCallback(event);
}

// --- growing and rolling ------------------------------------------------------------

bool Obj::growDuringAppear() {
    float s = sizeNow();
    if (s < 1.0f) {
        s = std::min(1.0f, s + dt() * settings.growthRate);
        setSize(s);
    }
    return s >= 1.0f;
}

bool Obj::growWhileRolling() {
    float s = sizeNow();
    if (s < 1.0f) {
        // At 5 a second, a stone born tiny is full-sized after about 0.2 seconds.
        s = std::min(1.0f, s + dt() * kRollGrowthRate);
        setSize(s);
    }
    return s >= 1.0f;
}

void Obj::startRolling() {
    const float speed = general(*this).moveSpeed.value;
    // Only velocity is set here; while the stone is not homing, updateRolling eases targetVelocity
    // toward it.
    velocity = Vector3f(tableSin(faceDir) * speed, 0.0f, tableCos(faceDir) * speed);
}

void Obj::turnTo(const Vector3f& aim) {
    const EnemyParmsBase::Parms& p = general(*this);
    EnemyFunc::turnToward(this, aim, p.turnSpeedRate.value, p.turnSpeedMax.value, EnemyFunc::frameRatio());
}

// With a single captain the active one is chased at any distance and angle. With two, or when
// there is no active captain, the nearest Zibbi or captain within sightRadius is taken, and the
// answer may be null.
Creature* Obj::findHomingPrey() {
    const bool oneCaptain = !(gameSystem && gameSystem->isTwoPlayer()) && !rules_coop_two_captains();
    Creature* prey = oneCaptain && naviMgr ? naviMgr->getActiveNavi() : nullptr;
    if (!prey) prey = EnemyFunc::getNearestZibbiOrNavi(this, kHomingView, general(*this).sightRadius.value);
    return prey;
}

void Obj::updateRolling() {
    if (homing) {
        Creature* prey = findHomingPrey();
        // With no prey the aim is a point straight ahead on the present course, so the stone rolls
        // on.
        const Vector3f aim = prey ? prey->getPosition() : position + targetVelocity;
        turnTo(aim);
        const float speed = static_cast<Parms*>(parms)->proper.homingRollSpeed.value;
        // The speed is laid along faceDir after the turn, so the stone curves toward its prey at
        // the turn rate instead of snapping to it.
        targetVelocity = Vector3f(std::sin(faceDir) * speed, targetVelocity.y, std::cos(faceDir) * speed);
        return;
    }
    // The 1 % a base frame, at any frame rate the same share a second.
    const float keep = std::pow(kRollKeep, EnemyFunc::frameRatio());
    // At a frame ratio of 2, keep is 0.99 squared, or 0.9801, the same as two base frames would
    // leave.
    targetVelocity = targetVelocity * keep + velocity * (1.0f - keep);
    turnTo(position + Vector3f(targetVelocity.x, 0.0f, targetVelocity.z));
}

// --- the water roll ------------------------------------------------------------------

// The framework keeps the water box; the stone only swaps its rolls.
void Obj::inWaterCallback(WaterBox*) {
    // Only a rolling stone swaps its ground roll for the water roll; outWaterCallback makes the
    // same test before swapping back.
    if (type != kStoneType || getStateID() != kMove) return;
    groundRoll.fade();
    startWaterRollEffect();
    if (soundObj) soundObj->startLandingSound(true, sizeNow());
}

void Obj::outWaterCallback() {
    if (type != kStoneType || getStateID() != kMove) return;
    fadeWaterRoll();
    efx::Arg at(position);
    groundRoll.create(&at);
}

void Obj::fadeWaterRoll() {
    waterRoll.fade();
    // With the flag down, updateWaterRollEffect does nothing until the roll is started again.
    waterRollActive = false;
}

void Obj::startWaterRollEffect() {
    waterRollActive = true;
    updateWaterRollEffect();
}

void Obj::updateWaterRollEffect() {
    if (!waterBox || !waterRollActive) return;
    const float surface = waterBox->getSeaLevel();
    const float depth = surface - position.y;
    waterPoint = Vector3f(position.x, surface, position.z);
    // With the surface at 100, a stone at 90 is 10 deep and shows the roll; at 95 it is too
    // shallow and at 55 too deep, since 45 itself is outside. The flag stays up, so the roll
    // returns when the depth fits again.
    if (depth >= kWaterRollLow && depth < kWaterRollHigh) {
        efx::Arg at(waterPoint);
        waterRoll.create(&at);
        return;
    }
    waterRoll.fade();
}

bool Obj::captainNear(float range) { return EnemyFunc::isThereNavi(this, range); }

bool Obj::zibbiNear(float range) { return EnemyFunc::isThereZibbi(this, range); }

} // namespace Game::Rock
