// What the game's sections, fights and states ask of the game sound layer's
// scene manager (include/ZSGame/ZibSceneMgr.h): the current game sound
// scene, made from a section's description and deleted as it ends, with the
// marks the game keeps on it.
#pragma once

#include "ZSGame/ZibSceneMgr.h"

namespace ZSGame {

// The current scene, or the game's stop "get sound scene at\ninvalid
// timming\n" when none plays.
ZibScene& currentSceneOrStop();

} // namespace ZSGame
