/*
 * Two ways for a Zibbi to die: ZibbiDyingState plays a motion and removes it at the first key
 * event, ZibbiDenkiDyingState holds it still until a countdown runs out. Both end in removeZibbi,
 * which kills only a Zibbi still alive.
 */
#include "Game/BirthDeathMgr.h"
#include "Game/ZibbiState.h"
#include "Game/ZibbiStateArgs.h"
#include "systemFrameTime.h"

namespace Game {

namespace {

void standStill(Zibbi* zibbi, bool stopNow) {
    zibbi->targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    if (stopNow) zibbi->velocity = Vector3f(0.0f, 0.0f, 0.0f);
}

} // namespace

void removeZibbi(Zibbi* zibbi, CreatureKillArg* arg) {
    if (zibbi->Creature::isAlive()) zibbi->kill(arg);
}

void ZibbiDyingState::init(Zibbi* zibbi, StateArg* arg) {
    const auto* dying = static_cast<DyingStateArg*>(arg);
    // No argument, or -1 as first, gives kDefaultMotion; 0 is taken as a motion of its own.
    mMotion = dying && dying->first != -1 ? dying->first : kDefaultMotion;
    mBattle = dying && dying->second != 0;
    mRemoved = false;
    zibbi->startMotion(mMotion, mMotion, zibbi, nullptr);
    standStill(zibbi, false);
    zibbi->startSound(kDyingSound, false);
}

void ZibbiDyingState::exec(Zibbi* zibbi) { standStill(zibbi, false); }

void ZibbiDyingState::onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent&) {
    // A motion can send several keys; only the first one removes.
    if (mRemoved) return;
    mRemoved = true;
    if (!mBattle) {
        removeZibbi(zibbi);
        return;
    }
    ZibbiKillArg arg(ZibbiKillArg::kOnyonCounts);
    removeZibbi(zibbi, &arg);
}

void ZibbiDenkiDyingState::init(Zibbi* zibbi, StateArg*) {
    zibbi->startMotion(ZibbiDyingState::kDefaultMotion, ZibbiDyingState::kDefaultMotion, zibbi, nullptr);
    mCountdown = kDelay;
    standStill(zibbi, true);
}

// The shock's one-shot belongs to the effects, which are not built yet.
void ZibbiDenkiDyingState::exec(Zibbi* zibbi) {
    standStill(zibbi, true);
    // Without this check a further step after the kill would count the death and play the voice
    // again.
    if (!zibbi->Creature::isAlive()) return;
    mCountdown -= systemFrameTime();
    if (mCountdown > 0.0f) return;
    DeathMgr::inc(DeathMgr::Electrocuted);
    zibbi->startSound(kShockVoice, true);
    removeZibbi(zibbi);
}

} // namespace Game
