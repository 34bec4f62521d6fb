// The game side's scene manager: its scenes plain, its ground and battle
// musics jump musics without directors.
#include "ZSM/SceneMgr.h"

#include "ZSSystem/DirectedSeq.h"

namespace ZSM {

namespace {
// A jump music without directors yet: it jumps on request, on the beat.
ZSSystem::SeqBase* newJumpBgm(const char* name, const QAISoundInfo& info) {
    auto* seq = new ZSSystem::JumpBgmSeq(name, info, nullptr);
    seq->init();
    return seq;
}
} // namespace

ZSSystem::SeqBase* SceneMgr::newMainBgm(const char* name, const QAISoundInfo& info) { return newJumpBgm(name, info); }

ZSSystem::SeqBase* SceneMgr::newBattleBgm(const char* name, const QAISoundInfo& info) { return newJumpBgm(name, info); }

ZSSystem::SeqBase* SceneMgr::newAutoBgm(const char*, const char* name, const QAISoundInfo& info, void*) {
    return newPlainSeq(name, info);
}

ZSGame::ZibScene* SceneMgr::newGameScene(uint8_t waveScene, ZSGame::SceneInfo* info) {
    return new ZSGame::ZibScene(waveScene, info);
}

ZSGame::ZibSceneMgr* Factory::newSceneMgr() { return new SceneMgr; }

} // namespace ZSM
