// What a new sound scene is told: its kind (13: the encyclopedia), its flag
// bits, the cameras it is heard through, and the box within
// which its objects are heard; inside a cave, a challenge or a battle also
// the floor (`CaveFloorInfo`).
#pragma once

#include <cstdint>

template <typename T>
struct Vector3;
struct Matrix34f;

namespace ZSGame {

struct SceneInfo {
    static constexpr int kEncyclopedia = 13;
    // Flag bits: two players share the screen; a cutscene's scene.
    static constexpr unsigned kFlagTwoPlayers = 1;
    static constexpr unsigned kFlagCutscene = 2;

    SceneInfo() = default;
    SceneInfo(const SceneInfo&) = default;
    SceneInfo& operator=(const SceneInfo&) = default;
    virtual ~SceneInfo() = default;
    virtual bool isCaveFloor() const { return false; }
    // Asked only of a cave floor.
    virtual bool isBossFloor() const { return false; }
    virtual bool isRelaxFloor() const { return false; }

    // Sets (1) or clears (0) the bit; any other value stops the program.
    void setFlag(int value, unsigned bit);
    int getFlag(unsigned bit) const { return (flags & bit) != 0 ? 1 : 0; }

    int kind = 0;
    unsigned flags = 0;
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

struct CaveFloorInfo : SceneInfo {
    enum FloorKind : int { kOrdinaryFloor = 0, kBossFloor = 1, kRelaxFloor = 2 };
    // The four characters "test": the test cave.
    static constexpr uint32_t kTestCave = 0x74657374u;
    // The challenge's and the battle's identifier.
    static constexpr uint32_t kNoCave = 0xFFFFu;
    static constexpr uint8_t kNoStage = 0xFF;

    bool isCaveFloor() const override { return true; }
    bool isBossFloor() const override { return floorKind == kBossFloor; }
    bool isRelaxFloor() const override { return floorKind == kRelaxFloor; }
    // 0 for the test cave, else the identifier's last character counted
    // from '1'.
    uint8_t getCaveNo() const;

    // The map's value, heard by the cave scene as its echo.
    int32_t mapValue = 0;
    int floorKind = kOrdinaryFloor;
    uint8_t floorNumber = 0;
    // Four characters, the first in the most significant byte.
    uint32_t caveId = 0;
    uint8_t byteA = 0xFF;
    uint8_t challengeStage = kNoStage;
};

} // namespace ZSGame
