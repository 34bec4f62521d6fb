// What the captain's play states (walk, pluck, throw, punch) share: the pad
// buttons of this frame, the frame time and the game tick, and the tests
// of the cutscene. The pad's bits are the one home of the captain's buttons:
// the carry states and the captain's frame read them here too.
#pragma once

#include <cstdint>

#include "Controller.h"
#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/hooks/coop.h"
#include "Game/Navi/Navi.h"
#include "ZSM/ActorSound.h"
#include "src/plugProjectTervaneU/navi/naviPeers.h"
#include "src/plugProjectTervaneU/navi/naviTime.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game::navi_play {

constexpr uint32_t kPadUp = 0x8;
constexpr uint32_t kPadDown = 0x4;
constexpr uint32_t kPadLeft = 0x1;
constexpr uint32_t kPadRight = 0x2;
constexpr uint32_t kButtonA = 0x100;
constexpr uint32_t kButtonB = 0x200;
constexpr uint32_t kButtonX = 0x400;
constexpr uint32_t kButtonY = 0x800;

// A voice the captain says with an idle motion: one sound for the first
// captain, one for the second and one for any other voice.
struct IdleVoice {
    int motion;
    uint32_t sounds[3];
};

// Key event types of the captain's motions.
constexpr int kKeyLoop = 1;
constexpr int kKeyAction = 2;
constexpr int kKeyVoice = 200;
constexpr int kKeyEnd = 1000;

inline bool isPressed(const Navi& navi, uint32_t mask) {
    return navi.mController && (navi.mController->getTrigger() & mask) != 0;
}
inline bool isHeld(const Navi& navi, uint32_t mask) {
    return navi.mController && (navi.mController->getButton() & mask) != 0;
}
// Seconds of this display frame.
inline float frameTime() { return systemFrameTime(); }
// Counters in game ticks step only on frames that complete a 1/60 s step.
inline bool gameTick() { return navi_time::tickDue(); }

using navi_peers::headsetOwns;
// The captain himself is an actor of the cutscene.
inline bool underCutscene(Navi& navi) { return navi.isMovieActor(); }
inline bool cutscenePlays() { return moviePlays(); }

// The motion on both animators, the main one heard by `listener`. A captain
// whose animators have no animation list yet (made before the models are
// set up) starts nothing.
inline void startBoth(Navi& navi, int motion, SysShape::MotionListener* listener) {
    if (navi.mainAnimator.manager) navi.startMotion(motion, motion, listener, nullptr);
}
// Restarts the walk animator's walk motion, likewise.
inline void restartWalk(Navi& navi) {
    if (navi.lowerAnimator.manager) navi.resetWalkMotion();
}

// The voice type of the model he is played with, which his sound object
// keeps from his birth (not his index: the first captain may be played
// with the second's model).
inline int voiceIndex(const Navi& navi) { return navi.soundObj ? ZSM::getCaptainVoiceType(*navi.soundObj) : 0; }
// While the game is frozen his motions' voices keep quiet.
inline bool gameFrozen() { return gameSystem && gameSystem->mIsFrozen; }
// The voice keyed in his idle motion 50 (first captain, second, any other
// voice), by whichever state plays it.
constexpr int kMotionKeyedVoice = 50;
constexpr uint32_t kMotion50Voice[3] = {2167, 2168, 2169};
inline void playMotionKeyVoice(Navi& navi, const SysShape::KeyEvent& event) {
    if (event.type == kKeyVoice && navi.isMotion(kMotionKeyedVoice) && !gameFrozen())
        navi.startPlaySound(kMotion50Voice[voiceIndex(navi)]);
}

using navi_peers::otherCaptain;
using navi_peers::ownsItem;
using navi_peers::playerOf;

} // namespace Game::navi_play
