// The captain's health: what hurts him, what protects him, and where he is
// put when he is sent back to his start spot.
#include "Game/CameraMgr.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/RumbleMgr.h"
#include "Game/hooks/modes.h"
#include "Game/hooks/settings.h"
#include "ZSM/Director.h"

namespace Game {

namespace {

constexpr int kHurtRumble = 1;
constexpr int kHurtShake = 29;
// The motion he stands in at his start spot.
constexpr int kMotionAtStart = 5;
// The two captains' start spots in the frame of the map's start point.
const Vector3f kFirstStartSpot(-170.0f, 0.0f, 40.0f);
const Vector3f kOtherStartSpot(-190.0f, 0.0f, 10.0f);

} // namespace

bool Navi::isInvincible() {
    if (moviePlays() || invincibleTimer != 0 || !gameSystemInPlay()) return true;
    return !mCurrentState || currState()->invincible(this);
}

float Navi::damageAmount(float raw) {
    float damage = raw;
    if (playData().getKestorData()->hasItem(kShieldItem)) damage *= mParms->naviParms.shieldDamageRate.value;
    damage = rules_hard_captain_damage(damage);
    const int percent = settings_get_naviHealthPct();
    if (percent < 0) return 0.0f;
    if (percent != 0 && percent != 100) damage = damage * 100.0f / float(percent);
    return damage;
}

// The hurt effect at his head, the sound and the music's wobble (the sound
// scene's damage director; none in a silent run or a scene without one).
void Navi::hurtShow() {
    effects->createDamage(&headMtx);
    if (soundObj) soundObj->startSound(kSoundHurt, 0);
    if (ZSSystem::DirectorBase* damage = ZSM::findDamageDirector()) damage->turnOn();
}

// A hit also shakes his player's camera and pad.
void Navi::hurtReaction() {
    hurtShow();
    CameraMgr::startVibration(kHurtShake, mIndex);
    RumbleMgr::startRumble(kHurtRumble, mIndex);
}

void Navi::addDamage(float damage, bool withReaction) {
    if (!isAlive() || isInvincible()) return;
    health -= damageAmount(damage);
    if (withReaction) hurtReaction();
    if (health < 1.0f && getStateID() != NSID_Dead) transit(NSID_Dead, nullptr);
}

void Navi::takeHit(float damage) {
    if (!isAlive() || isInvincible()) return;
    const float amount = damageAmount(damage);
    if (getStateID() == NSID_Damaged) return;
    NaviDamageArg arg(amount);
    transit(NSID_Damaged, &arg);
    health -= amount;
    hurtReaction();
    if (health < 1.0f && getStateID() != NSID_Dead) transit(NSID_Dead, nullptr);
}

void Navi::putToStartSpot() {
    if (mIndex >= 0 && mIndex < 8) playData().mKestorDown |= uint8_t(1u << mIndex);
    const Matrix34f* start = mapMgr ? mapMgr->getStartMatrix() : nullptr;
    if (!start) {
        notPlaced = 1;
    } else {
        setPosition(start->mtxMult(mIndex == 0 ? kFirstStartSpot : kOtherStartSpot), false);
        startMotion(kMotionAtStart, kMotionAtStart, nullptr, nullptr);
        notPlaced = 0;
    }
    setAlive(false);
    if (naviMgr) naviMgr->informDownNavi(mIndex);
    health = 0.0f;
}

} // namespace Game
