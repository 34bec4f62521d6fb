// What a new sound scene is told: its kind (13: the encyclopedia), its flag
// bits, the two listener vectors a camera hands out, and the box within
// which its objects are heard.
#pragma once

template <typename T>
struct Vector3;
struct Matrix34f;

namespace ZSGame {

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
