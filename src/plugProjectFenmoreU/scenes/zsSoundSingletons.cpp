// The sound layer's per-stage singletons the game section makes and
// checks: the sound scene manager's camera hand-over, the captain variant
// of the main music.
#include "ZSM/SoundSingletons.h"

#include "Matrix34f.h"
#include "QSystem/QAudio/QAIBasic.h"
#include "Vector3.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/ObjMgr.h"

namespace ZSM {
namespace {
struct Marks {
    int pairSeFadeIns = 0;
    int bgmCaptain = 0;
};
Marks g_marks;

// The root's child; a tree without its root (a scene made on its own) has
// no current scene.
ZSSystem::Scene* currentChildScene() {
    ZSSystem::SceneMgr* scenes = ZSSystem::sceneMgr;
    return scenes && scenes->root ? scenes->root->child : nullptr;
}

// Only a jump music that plays has a captain variant to switch to.
bool mainIsPlayingJumpMusic() {
    ZSSystem::Scene* current = currentChildScene();
    ZSSystem::SeqBase* main = current ? current->seqMgr.getFirstSeq() : nullptr;
    return main && main->getSeqType() == ZSSystem::SeqBase::kJump && main->isPlaying();
}
} // namespace
// Only a cave floor sweeps its pair of sounds.
void startFadeInPairSe() {
    ++g_marks.pairSeFadeIns;
    ZSSystem::Scene* current = currentChildScene();
    SceneBase* scene = current ? current->asGameSoundScene() : nullptr;
    if (scene && scene->isGameScene() && static_cast<Scene_Game*>(scene)->isCave())
        static_cast<Scene_Cave*>(scene)->startPairSePanMove();
}
int pairSeFadeIns() { return g_marks.pairSeFadeIns; }
void setMainBgmFirstCaptain() {
    g_marks.bgmCaptain = 0;
    if (mainIsPlayingJumpMusic()) ZSGame::setMainBgmSwingOff();
}
void setMainBgmSecondCaptain() {
    g_marks.bgmCaptain = 1;
    if (mainIsPlayingJumpMusic()) ZSGame::setMainBgmSwingOn();
}
int mainBgmCaptain() { return g_marks.bgmCaptain; }
void resetMainBgmCaptainForTest() { g_marks.bgmCaptain = 0; }
} // namespace ZSM

namespace ZSGame {

void SceneInfo::setCamInfo() const {
    QAIBasic* audio = QAIBasic::get();
    if (!audio) return;
    for (int i = 0; i < cameraCount && i < kMaxCameras; ++i) {
        if (!cameraFirst[i] || !cameraSecond[i]) continue;
        audio->setCamera(uint32_t(i), ZSM::soundPositionOf(cameraFirst[i]), ZSM::soundPositionOf(cameraFirstAgain[i]),
                         cameraSecond[i]->m);
    }
}

void SceneInfo::forgetCamInfo() {
    if (QAIBasic* audio = QAIBasic::get()) audio->resetCameras();
}

} // namespace ZSGame
