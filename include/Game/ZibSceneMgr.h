// What the Zibbis' fights ask of the game sound layer's scene manager: the
// current game sound scene and its fight counter, which the attack and the
// battle raise by one on every frame they fight. Only the one scene and its
// counter are here yet; nothing reads the counter but the tests.
#pragma once

#include <cstdint>

namespace ZSGame {

struct ZibScene {
    uint8_t fightCount = 0;
    // No battle or danger music: the idle voices may sound.
    bool calm = true;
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

} // namespace ZSGame
