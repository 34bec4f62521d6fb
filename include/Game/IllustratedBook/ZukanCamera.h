// The encyclopedia viewer's camera: it orbits the area's anchor at a radius
// and height the C-stick changes, looks at a smoothed copy of the specimen's
// position, zooms with the D-pad, pans its look point with the main stick
// while the screen allows it, keeps out of the map's walls and adds a
// hand-held wobble and spring-damped shakes. Its unsteadiness is the blur
// amount of the picture.
#pragma once

#include <cstdint>

#include "Camera.h"
#include "Vector3.h"

class Controller;

namespace Game {

class Creature;

namespace IllustratedBook {

struct CameraSetting;

// The viewer's random numbers in [0, 1): the draw of `pc_rand` over 32768
// unless a test scripts them.
using RandomSource = float (*)();
extern RandomSource randomSource;
float random();

// What one frame of the camera reads from the pad and the screens.
struct CameraInput {
    float mainX = 0.0f, mainY = 0.0f;
    float subX = 0.0f, subY = 0.0f;
    uint32_t held = 0;
    bool quitWindowOpen = false;
    bool panning = false;
};

class Camera : public LookAtCamera {
public:
    static constexpr uint32_t kDpadDown = 0x4;
    static constexpr uint32_t kDpadUp = 0x8;

    explicit Camera(Controller* controller);
    ~Camera() override;

    void setTargetCreature(Creature* creature);
    void setTargetPoint(const Vector3f& point);
    void resetToTarget();
    void setOffset(const Vector3f& v) { offset = v; }
    // The entry's camera: radius, heights, offset, field of view and angle.
    void applyParms(const CameraSetting& setting);

    void doUpdate() override;
    // The shake a camera-manager request starts: `type` is its strength.
    void startVibration(int type) override;
    float getBlurRatio() const;

    // One frame from what was read; the time scale is the frame time over a
    // nominal 1/60 s frame.
    void step(const CameraInput& input, float timeScale);
    CameraInput readInput() const;

    Controller* controller;
    Creature* targetCreature = nullptr;
    Vector3f eye;
    Vector3f look{0.0f, 0.0f, 0.0f};
    Vector3f anchor{0.0f, 0.0f, 0.0f};
    float angle = 0.0f;
    float radius = 350.0f;
    float height = 500.0f;
    float heightMin = 0.0f;
    float heightMax = 700.0f;
    Vector3f smoothedTarget{0.0f, 0.0f, 0.0f};
    Vector3f offset{0.0f, 0.0f, 0.0f};
    Vector3f targetVelocity{0.0f, 0.0f, 0.0f};
    Vector3f history[10];
    int historyIndex = 0;
    float panX = 0.0f, panTargetX = 0.0f, panY = 0.0f, panTargetY = 0.0f;
    float fovTarget = 45.0f;
    float fovMin = 0.1f;
    float fovMax = 90.0f;
    float unsteadiness = 0.0f;
    float unsteadinessSpeed = 0.0f;
    float unsteadinessDamping = 0.8f;
    Vector3f wobble{0.0f, 0.0f, 0.0f};
    Vector3f wobbleTarget{0.0f, 0.0f, 0.0f};
    Vector3f wobbleVelocity{0.0f, 0.0f, 0.0f};
    Vector3f shake{0.0f, 0.0f, 0.0f};
    Vector3f shakeVelocity{0.0f, 0.0f, 0.0f};

private:
    Vector3f specimenPoint() const;
    void placeEyeOnOrbit();
    void steer(const CameraInput& input);
    void updateLook();
    void updateWobble();
    void updateUnsteadiness(float timeScale);
    void updateShake();
};

} // namespace IllustratedBook
} // namespace Game
