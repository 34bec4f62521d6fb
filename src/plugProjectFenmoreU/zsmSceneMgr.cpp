// The game side's scene manager: its scenes and musics in their plain forms.
#include "ZSM/SceneMgr.h"

namespace ZSM {

ZSSystem::SeqBase* SceneMgr::newMainBgm(const char* name, const QAISoundInfo& info) { return newPlainSeq(name, info); }

ZSSystem::SeqBase* SceneMgr::newBattleBgm(const char* name, const QAISoundInfo& info) {
    return newPlainSeq(name, info);
}

ZSSystem::SeqBase* SceneMgr::newAutoBgm(const char*, const char* name, const QAISoundInfo& info, void*) {
    return newPlainSeq(name, info);
}

ZSGame::ZibScene* SceneMgr::newGameScene(uint8_t waveScene, ZSGame::SceneInfo* info) {
    return new ZSGame::ZibScene(waveScene, info);
}

ZSGame::ZibSceneMgr* Factory::newSceneMgr() { return new SceneMgr; }

} // namespace ZSM
