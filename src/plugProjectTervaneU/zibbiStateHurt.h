// The steps the knock-back, reaction, panic and squashed states share.
#pragma once

#include <cmath>
#include <cstdint>

#include "FrameTiming.h"
#include "Game/BirthDeathMgr.h"
#include "Game/GameSystem.h"
#include "Game/Navi.h"
#include "Game/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/ZibbiState.h"
#include "QSystem/QUtility/QUTException.h"
#include "aiRandom.h"
#include "systemFrameTime.h"

namespace Game::zibbiHurt {

inline constexpr const char* kSource = "plugProjectTervaneU/zibbiState";

// The animation key types the states react to.
inline constexpr int kKeyDrinkStart = 0;
inline constexpr int kKeyLoop = 1;
inline constexpr int kKeyAction = 2;
inline constexpr int kKeyVoice = 200;
inline constexpr int kKeyEnd = 1000;

inline float frameTime() { return systemFrameTime(); }
inline float randomFraction() { return ZibbiAI::randomFraction(); }

// A factor the states apply once per thirtieth of a second, raised to the
// frame's share of it: the same slowing at any display rate.
inline float perThirtieth(float factor) { return std::pow(factor, frameTime() * 30.0f); }

// The same motion on the upper body and the legs; only the upper body's
// keys reach the listener, so that each key comes once.
inline void playMotion(Zibbi& zibbi, int motion, SysShape::MotionListener* listener) {
    zibbi.startMotion(motion, motion, listener, nullptr);
}

// Whether the upper body no longer plays `motion` through to its end: it
// plays another, or the end was sent, or (started without a listener, which
// hears no end) it stands on its last frame.
inline bool motionEnded(Zibbi& zibbi, int motion) {
    const SysShape::Animator& upper = zibbi.mainAnimator;
    if (!zibbi.isMotion(motion)) return true;
    if (upper.flags & SysShape::Animator::kEndSent) return true;
    return !upper.listener && upper.frame >= float(upper.frameCount() - 1) && upper.frame > 0.0f;
}

// A Zibbi without a brain (a bare test body) starts nothing.
inline void startAction(Zibbi& zibbi, int id, ZibbiAI::ActionArg* arg) {
    if (zibbi.mBrain) zibbi.mBrain->start(id, arg);
}
inline void joinSquad(Zibbi& zibbi, Navi* captain, uint16_t flags) {
    ZibbiAI::ActFormationInitArg arg(captain, flags);
    startAction(zibbi, ZibbiAI::ACT_Formation, &arg);
}

inline void requireArg(const void* arg, int line) {
    if (!arg) QUTException::panic(kSource, line, "Z2Assert");
}

inline void changeState(Zibbi& zibbi, int id, StateArg* arg = nullptr) { zibbi.mFsm->transit(&zibbi, id, arg); }

// A death is counted for Zibbis of the player's side only: one lured by a
// whistling enemy, or born into an enemy's following, is not the player's loss.
inline void countDeath(Zibbi& zibbi, int cause) {
    if (zibbi.isPlayerSide()) DeathMgr::inc(cause);
}

// A kill of a Zibbi that is no longer alive does nothing: a second request
// in one step would count its loss twice.
inline void killOnce(Zibbi& zibbi, CreatureKillArg* arg = nullptr) {
    if (zibbi.Creature::isAlive()) zibbi.kill(arg);
}

inline void letGo(Zibbi& zibbi) {
    if (zibbi.isStickTo()) zibbi.endStick();
}

} // namespace Game::zibbiHurt
