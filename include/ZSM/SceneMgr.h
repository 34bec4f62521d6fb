// The game side's scene manager and the factory that makes it: the class of
// each music (the boss musics filter their bosses' requests) and the scene
// kind of each description. Each directed music gets its director manager,
// the automatic music its melody arranger as well.
#pragma once

#include "ZSGame/SysFactory.h"
#include "ZSGame/ZibSceneMgr.h"

namespace ZSM {

class SceneMgr : public ZSGame::ZibSceneMgr {
public:
    enum class SceneKind { Global, Ground, Cave, Challenge, WorldMap, Zukan, NoObjects };

    ZSSystem::SeqBase* newMainBgm(const char* name, const QAISoundInfo& info) override;
    // "m_boss.bms", "l_boss.bms" or "battle_t.bms"; any other stops.
    ZSSystem::SeqBase* newBattleBgm(const char* name, const QAISoundInfo& info) override;
    ZSSystem::SeqBase* newAutoBgm(const char* conductor, const char* name, const QAISoundInfo& info,
                                  void* parentDirectors) override;
    ZSGame::ZibScene* newGameScene(uint8_t waveScene, ZSGame::SceneInfo* info) override;
    // While the big boss's sound object exists.
    bool isBigBoss() override;

    // The battle music's class for its name, not yet set up; any other
    // name than the three stops.
    static ZSSystem::SeqBase* battleMusicFor(const char* name, const QAISoundInfo& info);
    static ZSSystem::SeqBase* battleMusicFor(const char* name, const QAISoundInfo& info,
                                             ZSSystem::DirectorMgrBase* directors);
    // The scene class a description gets.
    static SceneKind sceneKindOf(const ZSGame::SceneInfo& info);
};

class Factory : public ZSGame::SysFactory {
public:
    ZSGame::ZibSceneMgr* newSceneMgr() override;
};

} // namespace ZSM
