// The sound layer's per-stage singletons the game section makes and
// checks: the boss music fader manager and the sound scene manager.
#include "ZSM/SoundSingletons.h"

namespace ZSM::BossBgmFader {
Mgr* mgr = nullptr;
}

namespace ZSSystem {
SceneMgr* sceneMgr = nullptr;
}

namespace ZSM {
namespace {
int g_pairSeFadeIns = 0;
}
void startFadeInPairSe() { ++g_pairSeFadeIns; }
int pairSeFadeIns() { return g_pairSeFadeIns; }
} // namespace ZSM
