// The four-legged bosses' shared stay, land, dead, wait and shake-off states.
#include "Game/Bosses/LeggedBossStates.h"

#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Bosses/IKLegSystem.h"
#include "Game/Bosses/LeggedBoss.h"
#include "Game/RumbleMgr.h"
#include "Game/ShadowMgr.h"
#include "SysShape/AnimMgr.h"

namespace Game {

namespace {

// Holds the states as free functions: the init functions set flags and motions, and the exec
// functions mostly answer with a LeggedNext, leaving the change of state to their caller. Staying
// hides the boss until someone comes near, landing shows it and grows it, and the landing's
// cleanup starts the leg system. Animation key events time the footfalls, the item drop and the
// end of a motion.
constexpr int kBothPlayers = 2;
constexpr int kAnimEnd = SysShape::KeyEvent::kAnimEnd;
constexpr uint32_t kNoInterrupt = EnemyBase::NoInterrupt;
constexpr int kLandShake = 15;
constexpr int kDeadShake = 0;
constexpr int kDeadRumble = 10;

void shakeForBoth(const EnemyBase& e, int cameraShake, int rumble) {
    CameraMgr::startVibration(cameraShake, kBothPlayers);
    RumbleMgr::startRumbleAt(rumble, e.position, kBothPlayers);
}

} // namespace

LeggedNext leggedWaitCheck(EnemyBase* enemy) {
    // Death is tested first, so a boss without life does not start a flick.
    if (enemy->life <= 0.0f) return LeggedNext::Dead;
    if (EnemyFunc::shouldFlick(enemy, false)) return LeggedNext::Flick;
    return LeggedNext::Keep;
}

void leggedWaitStart(EnemyBase* enemy) { enemy->startMotion(LeggedMotion::kWait, enemy); }

void leggedShakeOff(EnemyBase* enemy) {
    const EnemyParmsBase::Parms& g = enemy->enemyParms()->general;
    EnemyFunc::flickStickZibbi(enemy, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f, nullptr);
    // The count starts afresh after a shake-off.
    enemy->shakeHitCount = 0.0f;
}

void leggedDeadInit(EnemyBase* enemy, LeggedStateHost& host) {
    EnemyBase& e = *enemy;
    // A leg in mid-step still lands, but no further one is lifted.
    host.legSystem().stopWalk();
    host.startDeadEffects();
    e.becomeCarcass();
    e.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
    e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    e.setBattleStateAggressive();
    e.startMotion(LeggedMotion::kDead, &e);
    shakeForBoth(e, kDeadShake, kDeadRumble);
}

void leggedDeadExec(EnemyBase* enemy, LeggedStateHost& host) {
    host.updateDeadFrame();
    // At most one key is handled per frame, while updateDeadFrame above runs on all frames. The
    // kill waits for the end of the animation.
    const int key = bossKeyEvent(*enemy);
    if (key == LeggedKey::kDeathDrop) {
        enemy->throwupItem();
        host.releaseBrood();
    } else if (key == LeggedKey::kDeathFade) {
        host.startDeathFade();
    } else if (key == kAnimEnd) {
        enemy->kill(nullptr);
    }
}

void leggedStayInit(EnemyBase* enemy, LeggedStateHost& host) {
    EnemyBase& e = *enemy;
    // leggedLandInit reverses this and NoDraw; NoInterrupt lasts until the touch-down key.
    e.statusFlags &= ~uint32_t(EnemyBase::CalcModelMatrix);
    e.statusFlags |= EnemyBase::NoDraw | kNoInterrupt;
    host.clearNextState();
    host.clearTarget();
    e.startMotion(LeggedMotion::kLand, &e);
    e.finishMotion();
}

LeggedNext leggedStayExec(EnemyBase* enemy) {
    const float range = enemy->enemyParms()->general.privateRadius.value;
    if (EnemyFunc::isThereNavi(enemy, range) || EnemyFunc::isThereZibbi(enemy, range)) return LeggedNext::Land;
    return LeggedNext::Keep;
}

void leggedLandInit(EnemyBase* enemy, LeggedStateHost& host) {
    EnemyBase& e = *enemy;
    e.statusFlags &= ~uint32_t(EnemyBase::NoDraw | EnemyBase::ViewCulling);
    e.statusFlags |= kNoInterrupt | EnemyBase::CalcModelMatrix;
    host.clearNextState();
    // Starts almost at nothing; leggedLandExec grows it each frame and the cleanup sets it to
    // exactly 1.
    host.setAppearScale(0.001f);
    e.setBattleStateCautious();
    host.clearTarget();
    e.startMotion(LeggedMotion::kLand, &e);
    if (shadowMgr) {
        shadowMgr->addJointShadow(&e);
        shadowMgr->setForceVisible(&e, true);
    }
}

LeggedNext leggedLandExec(EnemyBase* enemy, LeggedStateHost& host, std::span<const int> laterFeet) {
    EnemyBase& e = *enemy;
    host.growAppearScale();
    const int key = bossKeyEvent(e);
    // Turns the keys that follow touch-down into an index: with laterFeet {2, 3}, kTouchDown + 1
    // gives 0 and so foot 2, and kTouchDown + 2 gives foot 3. Other keys fall outside the range.
    const int laterFoot = key - (LeggedKey::kTouchDown + 1);
    if (key == LeggedKey::kTouchDown) {
        e.statusFlags &= ~kNoInterrupt;
        // Touch-down reports all the feet at once; the later keys report single feet again.
        for (int leg = 0; leg < kBossLegCount; ++leg) host.footDown(leg, e.waterBox);
        shakeForBoth(e, kLandShake, kLandShake);
    } else if (laterFoot >= 0 && laterFoot < int(laterFeet.size())) {
        host.footDown(laterFeet[size_t(laterFoot)], e.waterBox);
    } else if (key == kAnimEnd) {
        if (e.life <= 0.0f) return LeggedNext::Dead;
        if (EnemyFunc::shouldFlick(&e, false)) return LeggedNext::Flick;
        return LeggedNext::Wait;
    }
    return LeggedNext::Keep;
}

void leggedLandCleanup(EnemyBase* enemy, LeggedStateHost& host) {
    EnemyBase& e = *enemy;
    // Measures the legs from the pose in which the landing left the joints, so it belongs after
    // the motion.
    host.legSystem().start();
    host.announceLanding();
    // Restores the culling and ends the forced shadow that leggedLandInit set up for the landing.
    e.statusFlags |= EnemyBase::ViewCulling;
    host.setAppearScale(1.0f);
    if (shadowMgr) shadowMgr->setForceVisible(&e, false);
}

} // namespace Game
