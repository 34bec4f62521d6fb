// The sound layer's singletons a game section makes per stage and the scene
// manager it asks to end its scene. Nothing sounds yet: the fader manager
// only exists, and the scene manager counts the scenes it was told to end.
#pragma once

namespace ZSM::BossBgmFader {

class Mgr {
public:
    Mgr() = default;
    Mgr(const Mgr&) = delete;
    Mgr& operator=(const Mgr&) = delete;
};

// Null outside a stage.
extern Mgr* mgr;

} // namespace ZSM::BossBgmFader

namespace ZSM {

// The game scene's music marks that the last treasure of an area clears,
// counted (nothing sounds yet).
class Scene_Game {
public:
    void clearDirectorMarks() { ++directorMarkClears; }
    void clearTreasureFlag() { ++treasureFlagClears; }
    int directorMarkClears = 0;
    int treasureFlagClears = 0;
};

// The cave scene's pair of system sounds faded in, counted.
void startFadeInPairSe();
int pairSeFadeIns();

// The player whose captain the sound objects' distances are measured from
// (0 or 1), and the captain variant of the main music (0 the first
// captain's, 1 the second's), kept as told (nothing sounds yet; 0 at start).
void setObjCalcPlayer(int player);
int objCalcPlayer();
void setMainBgmFirstCaptain();
void setMainBgmSecondCaptain();
int mainBgmCaptain();
// Test-only: both back to 0.
void resetListenerForTest();

} // namespace ZSM

namespace ZSSystem {

class SceneMgr {
public:
    void deleteCurrentScene() { ++deletedScenes; }
    int deletedScenes = 0;
    // The playing game scene; null while none is made.
    ZSM::Scene_Game* gameScene = nullptr;
    // The current game scene's frame counter (nothing counts it yet: the
    // scenes themselves are not built).
    int sceneFrame = 0;
};

// Null until the sound system makes it.
extern SceneMgr* sceneMgr;

} // namespace ZSSystem
