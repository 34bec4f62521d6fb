// The steps the knock-back, reaction, panic and squashed states share, on
// top of every Zibbi state's own.
#pragma once

#include <cmath>
#include <cstdint>

#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/GameSystem.h"
#include "Game/Zibbi/ZibbiState.h"
#include "src/plugProjectTervaneU/zibbi/ai/aiRandom.h"
#include "src/plugProjectTervaneU/navi/naviTime.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"
#include "zibbiStateSteps.h"

namespace Game::zibbiHurt {

using zibbiStates::countDeath;
using zibbiStates::joinSquad;
using zibbiStates::kSource;
using zibbiStates::letGo;
using zibbiStates::playMotion;
using zibbiStates::requireArg;
using zibbiStates::standStill;
using zibbiStates::startAction;
using zibbiStates::startFree;

// The animation key types the states react to.
inline constexpr int kKeyDrinkStart = 0;
inline constexpr int kKeyLoop = 1;
inline constexpr int kKeyAction = 2;
inline constexpr int kKeyVoice = 200;
inline constexpr int kKeyEnd = 1000;

inline float frameTime() { return systemFrameTime(); }
inline float randomFraction() { return ZibbiAI::randomFraction(); }

// A factor the states apply once per thirtieth of a second, raised to the
// frame's length in thirtieths: the same slowing at any display rate.
inline float perThirtieth(float factor) { return std::pow(factor, navi_time::frameTimeRatio()); }

// Whether the upper body no longer plays `motion` through to its end: it
// plays another, or the end was sent, or (started without a listener, which
// hears no end) it stands on its last frame.
inline bool motionEnded(Zibbi& zibbi, int motion) {
    const SysShape::Animator& upper = zibbi.mainAnimator;
    if (!zibbi.isMotion(motion)) return true;
    if (upper.flags & SysShape::Animator::kEndSent) return true;
    return !upper.listener && upper.frame >= float(upper.frameCount() - 1) && upper.frame > 0.0f;
}

// A tripped Zibbi's loop key: one struggle fewer, and after the last the
// motion stops at its end. The count wraps below zero on purpose: a whistle
// sets it to 0 and the loop then playing is the last.
inline void struggleLoop(Zibbi& zibbi, uint8_t& count) {
    const uint8_t before = count--;
    if (before < 2 || before > 128) zibbi.finishMotion();
}

} // namespace Game::zibbiHurt
