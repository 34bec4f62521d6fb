// What the Zibbis' fights and the story section ask of the game sound layer's
// scene manager: the current game sound scene, its fight counter, which the
// attack and the battle raise by one on every frame they fight, and the
// story's music marks. Only the one scene is here yet, a recorder: nothing
// sounds, and the marks are read by the tests alone.
#pragma once

#include <cstdint>

namespace ZSGame {

struct ZibScene {
    uint8_t fightCount = 0;
    // No battle or danger music: the idle voices may sound.
    bool calm = true;
    // What the story section told the scene.
    bool isCave = false;
    bool isDemo = false;
    int mainBgmStarts = 0;
    int firstDayStarts = 0;
    bool paused = false;
    bool treasureFlag = true;
    int directorMarkClears = 0;
    int seqStateResets = 0;
    int fadeOutFrames = 0;
    int stage = 0;
    int floor = 0;
    bool started = false;
    // Director 5, the Zibbi-number director: -1 never told, 0 off, 1 on.
    int numberDirector = -1;
};

class ZibSceneMgr {
public:
    // The current game sound scene; none while no scene plays.
    static ZibScene* getCurrentScene() { return sHasScene ? &sScene : nullptr; }
    static void raiseFightCount() {
        if (ZibScene* scene = getCurrentScene()) ++scene->fightCount;
    }
    // A scene present with a zero counter. Tests only.
    static void resetForTest() {
        sScene = ZibScene();
        sHasScene = true;
    }

    inline static ZibScene sScene;
    inline static bool sHasScene = true;
};

// The current scene, or the game's stop "get sound scene at\ninvalid
// timming\n" when none plays.
ZibScene& currentSceneOrStop();

} // namespace ZSGame
