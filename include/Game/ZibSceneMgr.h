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
    // The scene's kind as the two-player and challenge section asks for it:
    // 6 a challenge floor, 7 a battle floor, 16 the challenge result, 17 the
    // challenge select, 19 the battle select (0: the story's).
    int kind = 0;
    bool twoPlayer = false;
    // The cave scene's paired fade-in sounds started; the commands sent to
    // the main sequence, the last of them.
    int fadeInPairStarts = 0;
    int mainSeqCommands = 0;
    int lastMainSeqCommand = -1;
    void sendMainSeqCommand(int command) {
        ++mainSeqCommands;
        lastMainSeqCommand = command;
    }
    // A cave floor's value of its map: its ground material (0-5), which the
    // cave scene hears as its echo.
    int mapValue = 0;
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

    // A new scene replaces the current one; a deleted one leaves none.
    static ZibScene& createScene(int kind) {
        sScene = ZibScene();
        sScene.kind = kind;
        sHasScene = true;
        return sScene;
    }
    static void deleteScene() { sHasScene = false; }

    inline static ZibScene sScene;
    inline static bool sHasScene = true;
};

// The current scene, or the game's stop "get sound scene at\ninvalid
// timming\n" when none plays.
ZibScene& currentSceneOrStop();

} // namespace ZSGame
