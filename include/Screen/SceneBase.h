// A scene: one 2D screen of the game, which loads its archive through the
// screen-resource manager and runs its screen objects. The scene manager,
// the objects and the scenes' frame work come with the screen framework;
// here are the scene's construction and its end.
#pragma once

#include <cstdint>

#include "ResourceMgr.h"

class QUTGamePad;

namespace Screen {

class Mgr;

class SceneBase {
public:
    enum State : std::int32_t { kCreated = 0, kLoading = 1, kLoaded = 2, kActive = 3, kFinished = 4 };

    SceneBase();
    SceneBase(const SceneBase&) = delete;
    SceneBase& operator=(const SceneBase&) = delete;

    // The scene identifier.
    virtual int getSceneType() = 0;

    char name[256];
    QUTGamePad* gamePad = nullptr;
    Mgr* manager = nullptr;
    std::int32_t state = kCreated;
    // Idle until the load starts; destroying the scene releases what it
    // loaded.
    Resource::MgrCommand loadCommand;

protected:
    // Scenes die with the scene heap; nothing deletes one through this base.
    ~SceneBase();
};

} // namespace Screen
