// The treasure zoom's camera: it orbits the object at the origin, turned by
// the player's stick within a band around its middle polar angle.
#pragma once

#include "Camera.h"
#include "Game/Sections/BaseGameSection.h"

class Controller;

namespace Game {

class BaseGameSection::ZoomCamera : public LookAtCamera {
public:
    static constexpr float kDeadZone = 0.2f;
    static constexpr float kYawStep = 0.12566371f;   // a turn in 50 frames at full tilt
    static constexpr float kPolarStep = 0.06283186f; // a turn in 100 frames
    static constexpr float kPolarBand = 0.5340708f;  // each way from the middle
    static constexpr uint32_t kTurnSound = 4228;

    ZoomCamera() = default;
    ~ZoomCamera() override = default;

    // One frame of the stick (each axis -1..1): true when the camera moved,
    // the frame its sound accompanies. Pushing against the band's end
    // without turning is no move.
    bool turn(float x, float y);
    // Eye and up from yaw, polar angle and distance around the target.
    void makeLookAt();
    void doUpdate() override;

    float mYaw = 0.0f;
    float mPolar = 0.0f; // from the vertical: 0 looks straight down
    float mDistance = 0.0f;
    float mFullDistance = 0.0f;
    float mBasePolar = 0.0f;
    Controller* mController = nullptr;
};

} // namespace Game
