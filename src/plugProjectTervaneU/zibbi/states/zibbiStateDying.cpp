/*
 * Ends a Zibbi's life, by an ordinary death motion or by an electric shock. The ordinary death
 * waits for a key event of its motion, the shock for a countdown, and both finish in removeZibbi,
 * which kills only a Zibbi still alive.
 */
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "efx/TZbkEffect.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"
#include "zibbiStateSteps.h"

namespace Game {

void removeZibbi(Zibbi* zibbi, CreatureKillArg* arg) {
    if (zibbi->Creature::isAlive()) zibbi->kill(arg);
}

void ZibbiDyingState::init(Zibbi* zibbi, StateArg* arg) {
    const auto* dying = static_cast<DyingStateArg*>(arg);
    // Without an argument, or with -1 as its first value, the default motion plays.
    mMotion = dying && dying->first != -1 ? dying->first : kDefaultMotion;
    mBattle = dying && dying->second != 0;
    mRemoved = false;
    zibbi->startMotion(mMotion, mMotion, zibbi, nullptr);
    zibbi->targetVelocity = Vector3f();
    zibbi->startSound(kDyingSound, false);
}

void ZibbiDyingState::exec(Zibbi* zibbi) { zibbi->targetVelocity = Vector3f(); }

void ZibbiDyingState::onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent&) {
    // The first key event removes the Zibbi, whatever its type, so later ones must find the flag
    // set.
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
    zibbiStates::standStill(*zibbi);
}

// The Zibbi goes in the shock's flash.
void ZibbiDenkiDyingState::exec(Zibbi* zibbi) {
    zibbiStates::standStill(*zibbi);
    // After the removal a further exec would otherwise flash and count the death again.
    if (!zibbi->Creature::isAlive()) return;
    mCountdown -= systemFrameTime();
    if (mCountdown > 0.0f) return;
    efx::Arg flash(zibbi->position);
    efx::TZbkKanden().create(&flash);
    DeathMgr::inc(DeathMgr::Electrocuted);
    zibbi->startSound(kShockVoice, true);
    removeZibbi(zibbi);
}

} // namespace Game
