// The sound layer's per-stage singletons the game section makes and
// checks: the boss music fader manager and the sound scene manager.
#include "ZSM/SoundSingletons.h"

namespace ZSM::BossBgmFader {
Mgr* mgr = nullptr;
}

namespace ZSSystem {
SceneMgr* sceneMgr = nullptr;
}
