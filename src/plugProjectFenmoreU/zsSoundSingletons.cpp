// The sound layer's per-stage singletons the game section makes and
// checks: the boss music fader manager and the sound scene manager.
#include "ZSM/SoundSingletons.h"

namespace ZSM::BossBgmFader {
Mgr* mgr = nullptr;
}

namespace ZSM {
namespace {
struct Marks {
    int pairSeFadeIns = 0;
    int listener = 0;
    int bgmCaptain = 0;
};
Marks g_marks;
} // namespace
void startFadeInPairSe() { ++g_marks.pairSeFadeIns; }
int pairSeFadeIns() { return g_marks.pairSeFadeIns; }
void setObjCalcPlayer(int player) { g_marks.listener = player; }
int objCalcPlayer() { return g_marks.listener; }
void setMainBgmFirstCaptain() { g_marks.bgmCaptain = 0; }
void setMainBgmSecondCaptain() { g_marks.bgmCaptain = 1; }
int mainBgmCaptain() { return g_marks.bgmCaptain; }
void resetListenerForTest() {
    g_marks.listener = 0;
    g_marks.bgmCaptain = 0;
}
} // namespace ZSM
