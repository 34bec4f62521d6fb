// The steps the Zibbi states share: starting an action, joining a squad,
// playing a motion on both layers, changing state, standing still, letting
// go, counting a death and asserting an argument.
#pragma once

#include <cstdint>

#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiState.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game::zibbiStates {

// "src/plugProjectTervaneU/zibbiState", the source every state asserts under.
extern const char* const kSource;

// A Zibbi without a brain (a bare test body) starts nothing.
inline void startAction(Zibbi& zibbi, int id, ZibbiAI::ActionArg* arg) {
    if (zibbi.mBrain) zibbi.mBrain->start(id, arg);
}
inline void joinSquad(Zibbi& zibbi, Navi* captain, uint16_t flags) {
    ZibbiAI::ActFormationInitArg arg(captain, flags);
    startAction(zibbi, ZibbiAI::ACT_Formation, &arg);
}
inline void startFree(Zibbi& zibbi) { startAction(zibbi, ZibbiAI::ACT_Free, nullptr); }

// The same motion on the upper body and the legs. A body whose animators
// have no motion list yet (one born without a model) plays nothing.
inline void playMotion(Zibbi& zibbi, int motion, SysShape::MotionListener* main, SysShape::MotionListener* lower) {
    if (zibbi.mainAnimator.manager) zibbi.startMotion(motion, motion, main, lower);
}
// Only the upper body's keys reach the listener: the legs play the same
// motion, and a listener on both would hear each key twice.
inline void playMotion(Zibbi& zibbi, int motion, SysShape::MotionListener* listener) {
    playMotion(zibbi, motion, listener, nullptr);
}

// The voice-less start through the sound scene, at the Zibbi level.
inline void sceneSound(Zibbi& zibbi, uint32_t id) { zibbi.startSound(id, false); }

// Whether a creature takes Zibbis sticking to it: what is no target for
// Zibbis (a plant, a rock, a Pom, a BlackMan off its stopped tyre) is no
// place to stick either.
inline bool acceptsStickers(Creature& creature) { return creature.isAttackable(); }

inline void requireArg(const void* arg, int line) {
    if (!arg) QUTException::panic(kSource, line, "Z2Assert");
}

// A Zibbi lured by a whistling enemy, or born into an enemy's following,
// is no loss of the player's.
inline void countDeath(Zibbi& zibbi, int cause) {
    if (zibbi.countsDeath()) DeathMgr::inc(cause);
}

inline void standStill(Zibbi& zibbi) {
    zibbi.velocity = Vector3f(0.0f, 0.0f, 0.0f);
    zibbi.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}

inline void letGo(Zibbi& zibbi) {
    if (zibbi.isStickTo()) zibbi.endStick();
}

} // namespace Game::zibbiStates
