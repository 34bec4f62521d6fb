// The enemy's operations beside its life and passes: animation access, the
// sound object's animation and battle links, sticking, collision events, the
// life gauge and the hooks whose defaults the species keep or replace.
#include <cmath>

#include "CollInfo.h"
#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyInfo.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Interaction.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/hooks/modes.h"
#include "Radar.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/ShadowMgr.h"
#include "SysShape/AnimMgr.h"
#include "Game/Enemies/EnemyLifeCycle.h"
#include "LifeGaugeMgr.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {

namespace {

// The name of a species whose type has no row in the enemy info table.
constexpr const char* kUnnamedType = "EnemyBase";

bool cutscenePlaying() { return moviePlayer && moviePlayer->isPlaying(); }

} // namespace

// --- the creature's operations ----------------------------------------------

float EnemyBase::getBodyRadius() { return enemyParms() ? enemyParms()->general.zibbiCollRadius.value : 0.0f; }

float EnemyBase::getCellRadius() { return enemyParms() ? enemyParms()->general.mapPolygonRadius.value : 0.0f; }

// The landing splash comes with enemy movement.

// The sound layer's object of the enemy's kind, where a section made the
// creature sound manager; its own tests have none. It is animated, no
// plain object, so the plain query answers none.
ZSM::SoundObj* EnemyBase::getSoundObject() { return soundObj ? soundObj->sound() : nullptr; }
ZSM::CreatureObj* EnemyBase::getSoundCreatureObj() { return nullptr; }

float EnemyBase::getSoundAnimFrame() { return animator ? std::trunc(animator->getAnimator().frame) : 0.0f; }

float EnemyBase::getSoundAnimSpeed() { return animator ? animator->speed : 0.0f; }

bool EnemyBase::needShadow() {
    if (cutscenePlaying()) return isMovieActor() || (manager && manager->isAlwaysMovieActor());
    return isSeenInMainView() && !(statusFlags & NoDraw);
}

void EnemyBase::getLifeGaugeParam(LifeGaugeParam& out) {
    out.shown = false;
    if (cutscenePlaying() || !(statusFlags & LifeGauge) || !isSeenInMainView()) return;
    // Without a maximum life there is no ratio to show.
    out.shown = maxLife > 0.0f;
    fillLifeGaugeParam(out);
}

void EnemyBase::fillLifeGaugeParam(LifeGaugeParam& out) {
    const float height = enemyParms() ? enemyParms()->general.lifeGaugeHeight.value : 0.0f;
    out.position = Vector3f(position.x, position.y + height, position.z);
    out.ratio = maxLife > 0.0f ? life / maxLife : 0.0f;
    out.radius = 10.0f;
}

void EnemyBase::onStickStart(Creature* creature) {
    if (creature && creature->isZibbi()) ++stuckZibbiCount;
}

void EnemyBase::onStickEnd(Creature* creature) {
    if (creature && creature->isZibbi()) --stuckZibbiCount;
}

bool EnemyBase::stimulate(Interaction& interaction) {
    if (!interaction.applyCommon(this)) return false;
    return interaction.actEnemy(this);
}

const char* EnemyBase::getCreatureName() {
    const char* typeName = EnemyInfoFunc::getEnemyNameById(getEnemyTypeID(), kEnemyInfoAny);
    return typeName ? typeName : kUnnamedType;
}

// --- the enemy's own operations --------------------------------------------------

void EnemyBase::getCollisionCentre(Vector3f& out) {
    const float radius = enemyParms() ? enemyParms()->general.mapCollRadius.value : 0.0f;
    out = Vector3f(position.x + collisionOffset.x, position.y + collisionOffset.y + radius,
                   position.z + collisionOffset.z);
}

void EnemyBase::setParameters() {
    EnemyParmsBase* parmSet = enemyParms();
    if (!parmSet) return;
    // Hard runs' enemies have a third more life (at birth too: it sets the
    // parameters again).
    life = maxLife = rules_hard_enemy_health(parmSet->general.life.value);
    mass = defaultMass = parmSet->general.mass.value;
    if (collTree) {
        Sys::Sphere root;
        if (collTree->getBoundingSphere(root)) boundingSphere.radius = root.radius;
    }
    lodSphere.radius = parmSet->general.lodRadius.value;
}

void EnemyBase::onKeyEvent(const SysShape::KeyEvent& event) {
    animKeyEvent->frame = event.frame;
    animKeyEvent->type = event.type;
    animKeyEvent->pending = 1;
}

void EnemyBase::setCollisionEvent(CollEvent& event) {
    // Read a pointer at a time, as the caller has just written the event: a
    // single wide read of two of them (what a copy of the whole compiles
    // to) cannot take them from the pending writes and waits until both
    // land, which in a crowd's collisions was a seventh of a boss's frame.
    const volatile CollEvent& written = event;
    collisionEvent.other = written.other;
    collisionEvent.otherPart = written.otherPart;
    collisionEvent.ownPart = written.ownPart;
    statusFlags |= CollisionEventSet;
}

void EnemyBase::doStartEarthquakeState(float power) {
    velocity.x = 0.0f;
    velocity.z = 0.0f;
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    const float r = float(pc_rand()) / 32768.0f;
    velocity.y = 200.0f * power + 100.0f * r;
}

void EnemyBase::recoverLife() {
    const float rate = enemyParms() ? enemyParms()->general.lifeRecoveryRate.value : 0.0f;
    const float recovered = life + rate * maxLife;
    life = recovered < maxLife ? recovered : maxLife;
}

void EnemyBase::startCarcassMotion(SysShape::AnimInfo* info) {
    restartMotion();
    if (animator) {
        animator->getAnimator().startExAnim(info);
        animator->getAnimator().listener = this;
    }
    setAnimKind(kAnimMotion);
    syncAnimSound();
}

void EnemyBase::setCarcassArg(PelletViewArg& arg) {
    arg.name = getCreatureName();
    arg.position = position;
    arg.matrix = &baseMatrix;
    arg.creature = this;
}

bool EnemyBase::isNaviOrZibbiNearby() {
    const float reach = enemyParms() ? enemyParms()->general.privateRadius.value : 0.0f;
    const auto near = [&](Creature& other) {
        const Vector3f there = other.getPosition();
        return distance2D(position.x, position.z, there.x, there.z) < reach;
    };
    for (int i = 0; naviMgr && i < naviMgr->capacity; ++i) {
        Navi& captain = naviMgr->objects[i];
        if (naviMgr->freeFlags[i] == 0 && captain.isAlive() && near(captain)) return true;
    }
    // The Zibbi says itself whether enemies may target it (not while
    // swallowed, nor while marked unavailable).
    for (int i = 0; zibbiMgr && i < zibbiMgr->capacity; ++i) {
        Zibbi& zibbi = zibbiMgr->objects[i];
        if (zibbiMgr->freeFlags[i] != 0 || !zibbi.isAlive() || !zibbi.isAvailable()) continue;
        if (near(zibbi)) return true;
    }
    return false;
}

void EnemyBase::startStationaryMode() {
    if (isUnderground()) return;
    physicsFlags |= FallImpact | MassSuspended;
    mass = 0.0f;
    scale = Vector3f(1.0f, 1.0f, 1.0f);
}

// --- animator access --------------------------------------------------------------

void EnemyBase::stopMotion() {
    if (animator) animator->getAnimator().flags |= SysShape::Animator::kFinishing;
}

void EnemyBase::startViewMotionB(SysShape::AnimInfo* info) {
    startCarcassMotion(info);
    if (!animator) return;
    animator->freeze();
}

void EnemyBase::restartMotion() {
    if (!animator) return;
    animator->restart();
}

void EnemyBase::startMotion(int index, SysShape::MotionListener* listener) {
    restartMotion();
    if (animator) animator->getAnimator().startAnim(index, listener ? listener : this);
    setAnimKind(kAnimMotion);
    syncAnimSound();
}

void EnemyBase::startBlendAnimation(int index1, int index2, SysShape::MotionListener* listener) {
    static SysShape::BlendLinearFun linear;
    startBlendAnimation(index1, index2, &linear, 30.0f, listener);
}

void EnemyBase::startBlendAnimation(int index1, int index2, SysShape::BlendFunction* function, float blendSpeed,
                                    SysShape::MotionListener* listener) {
    if (animator && animator->getTypeName() == EnemyAnimatorBase::kTagBlend)
        static_cast<EnemyBlendAnimatorBase*>(animator)->startBlend(index1, index2, function, blendSpeed,
                                                                   listener ? listener : this);
    setAnimKind(kAnimBlend);
    syncAnimSound();
}

void EnemyBase::endBlendAnimation() {
    if (animator && animator->getTypeName() == EnemyAnimatorBase::kTagBlend)
        static_cast<EnemyBlendAnimatorBase*>(animator)->endBlend();
}

void EnemyBase::setMotionFrame(float frame) {
    if (animator) animator->getAnimator().setCurrFrame(frame);
}

float EnemyBase::getMotionFrame() { return animator ? animator->getAnimator().frame : 0.0f; }

float EnemyBase::getMotionFrameMax() {
    return animator && animator->getAnimator().animation ? float(animator->getAnimator().frameCount()) : 0.0f;
}

int EnemyBase::getMotionKeyEventCount() {
    SysShape::AnimInfo* info = animator ? animator->getAnimator().animation : nullptr;
    return info ? info->getChildCount() : 0;
}

float EnemyBase::getFirstKeyEventFrame() {
    SysShape::AnimInfo* info = animator ? animator->getAnimator().animation : nullptr;
    SysShape::KeyEvent* first = info ? info->firstKey() : nullptr;
    return first ? float(first->frame) : 0.0f;
}

void EnemyBase::finishMotion() {
    if (!animator) return;
    animator->freeze();
}

bool EnemyBase::isStopMotion() {
    return animator && (animator->getAnimator().flags & SysShape::Animator::kFinishing) != 0;
}

bool EnemyBase::isFinishMotion() { return animator && (animator->flags & EnemyAnimatorBase::kFrozen) != 0; }

int EnemyBase::getCurrAnimIndex() {
    SysShape::AnimInfo* info = animator ? animator->getAnimator().animation : nullptr;
    return info && info->id != 0xFFFF ? int(info->id) : -1;
}

void EnemyBase::setAnimSpeed(float speed) {
    if (animator) animator->speed = speed;
}

void EnemyBase::setAnimKind(uint32_t kind) {
    statusFlags = (statusFlags & ~uint32_t(AnimKindMask)) | (kind << kAnimKindShift & AnimKindMask);
}

void EnemyBase::syncAnimSound() {
    if (!soundObj) return;
    switch (animKind()) {
    case kAnimMotion: {
        const int id = getCurrAnimIndex();
        SysShape::AnimInfo* info = animator ? animator->getAnimator().animation : nullptr;
        auto* first = info ? static_cast<SysShape::KeyEvent*>(info->child) : nullptr;
        auto* second = first ? static_cast<SysShape::KeyEvent*>(first->next) : nullptr;
        const EnemySoundObj::AnimKeys keys =
            info ? EnemySoundObj::AnimKeys{info->soundData, info->soundDataSize} : EnemySoundObj::AnimKeys{};
        if (first && second)
            soundObj->setAnimSound(id, first->frame, second->frame, keys);
        else
            soundObj->setAnimSound(id, 0, 0, keys);
        break;
    }
    case kAnimOther:
    case kAnimBlend: soundObj->setAnimSound(-1, 0, 0); break;
    default: soundObj->setAnimSound(0, 0, 0); break;
    }
}

int EnemyBase::getStateNumber() const { return currentState ? currentState->stateNumber() : -1; }

// --- flags, treasure and battle music -----------------------------------------------

void EnemyBase::constraintOn() {
    statusFlags |= Constrained;
    mass = 0.0f;
}

void EnemyBase::constraintOff() {
    statusFlags &= ~uint32_t(Constrained);
    acceleration = Vector3f(0.0f, 0.0f, 0.0f);
    mass = defaultMass;
}

// An enemy carrying a treasure not yet collected is on the radar: equipment
// as type 18, a treasure of a kind the play data knows as 16, else 17.
void EnemyBase::setTreasureCode(uint16_t code) {
    treasureCode = code;
    const PelletCode carried(code);
    if (code == 0 || !pelletMgr || carried.isCollected()) return;
    int type = 17;
    if (carried.kind() == 4)
        type = 18;
    else if (playData().wasPelletCollected(carried.kind(), carried.index()))
        type = 16;
    Radar::Mgr::attach(this, type, 0);
}

void EnemyBase::setBattleStateAggressive() {
    battleState = kBattleAggressive;
    if (soundObj) soundObj->battleLink(battleState);
}

void EnemyBase::setBattleStateCautious() {
    battleState = kBattleCautious;
    if (soundObj) soundObj->battleLink(battleState);
}

void EnemyBase::setBattleStateCalm() {
    battleState = kBattleCalm;
    if (soundObj) soundObj->battleLink(battleState);
}

void EnemyBase::leaveManagers() {
    if (lifeGaugeMgr) lifeGaugeMgr->deactivate(this);
    if (shadowMgr) shadowMgr->delShadow(this);
    hideEffectNodes();
    battleState = kBattleCalm;
    if (soundObj) {
        soundObj->battleLink(battleState);
        soundObj->resetAnimSound();
    }
    // The manager takes the entry back and clears `Alive` itself.
    if (manager)
        releaseEnemyToManager(*manager, *this);
    else
        statusFlags &= ~uint32_t(Alive);
}

} // namespace Game
