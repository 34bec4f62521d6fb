// The game side's scene manager and the factory that makes it. Until the
// game's scene kinds and directors exist every scene is a plain game scene,
// the ground and battle musics are jump musics without directors, and an
// automatic music is the plain sequence its conductor list names.
#pragma once

#include "ZSGame/SysFactory.h"
#include "ZSGame/ZibSceneMgr.h"

namespace ZSM {

class SceneMgr : public ZSGame::ZibSceneMgr {
public:
    ZSSystem::SeqBase* newMainBgm(const char* name, const QAISoundInfo& info) override;
    ZSSystem::SeqBase* newBattleBgm(const char* name, const QAISoundInfo& info) override;
    ZSSystem::SeqBase* newAutoBgm(const char* conductor, const char* name, const QAISoundInfo& info,
                                  void* parentDirectors) override;
    ZSGame::ZibScene* newGameScene(uint8_t waveScene, ZSGame::SceneInfo* info) override;
};

class Factory : public ZSGame::SysFactory {
public:
    ZSGame::ZibSceneMgr* newSceneMgr() override;
};

} // namespace ZSM
