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

namespace ZSSystem {

class SceneMgr {
public:
    void deleteCurrentScene() { ++deletedScenes; }
    int deletedScenes = 0;
    // The current game scene's frame counter (nothing counts it yet: the
    // scenes themselves are not built).
    int sceneFrame = 0;
};

// Null until the sound system makes it.
extern SceneMgr* sceneMgr;

} // namespace ZSSystem
