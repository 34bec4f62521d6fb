// The sound layer's singletons a game section makes per stage and the scene
// manager it asks to make, start and end its scene. Nothing sounds yet: the
// fader manager only exists, and the scene manager remembers the last scene
// it was told to make and counts the starts and ends.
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

template <typename T>
struct Vector3;
struct Matrix34f;

namespace ZSGame {

// What a new sound scene is told: its kind (13: the encyclopedia), its flag
// bits, the two listener vectors a camera hands out, and the box within
// which its objects are heard.
struct SceneInfo {
    static constexpr int kEncyclopedia = 13;
    int kind = 0;
    unsigned flags = 0;
    const Vector3<float>* listenerPosition = nullptr;
    const Matrix34f* listenerMatrix = nullptr;
    float boxMin[3] = {0.0f, 0.0f, 0.0f};
    float boxMax[3] = {0.0f, 0.0f, 0.0f};
    // A scene heard through several cameras (a game section's two play
    // cameras): per camera its first listener vector, the same again, and
    // its second, as the cameras hand them out.
    static constexpr int kMaxCameras = 2;
    int cameraCount = 0;
    const Vector3<float>* cameraFirst[kMaxCameras] = {};
    const Vector3<float>* cameraFirstAgain[kMaxCameras] = {};
    const Matrix34f* cameraSecond[kMaxCameras] = {};

    // The audio library hears through these cameras from now on: listener
    // i gets camera i's three pointers, which follow the camera as it moves.
    void setCamInfo() const;
    // The cameras handed over are about to go: the library goes back to
    // its own listener.
    static void forgetCamInfo();
};

} // namespace ZSGame

namespace ZSSystem {

class SceneMgr {
public:
    void deleteCurrentScene() { ++deletedScenes; }
    int deletedScenes = 0;
    // A new scene is only remembered and its start counted.
    void createNewScene(const ZSGame::SceneInfo& info) {
        lastScene = info;
        ++createdScenes;
    }
    void startCurrentScene() { ++startedScenes; }
    ZSGame::SceneInfo lastScene;
    int createdScenes = 0;
    int startedScenes = 0;
    // The playing game scene; null while none is made.
    ZSM::Scene_Game* gameScene = nullptr;
    // The current game scene's frame counter (nothing counts it yet: the
    // scenes themselves are not built).
    int sceneFrame = 0;
};

// Null until the sound system makes it.
extern SceneMgr* sceneMgr;

} // namespace ZSSystem
