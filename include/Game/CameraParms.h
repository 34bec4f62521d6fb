// The parameter block of the play camera that follows a captain: per zoom
// step (Near, Mid, Far) at each tilt (Low, High) its distance, angle, field of
// view, offset, weight, detached value and clipping distances, then the zoomed
// view, the camera collision and the turning speeds. One block is read for
// caves and one for the surface.
#pragma once

#include "Parameters.h"

namespace Game {

class CameraParms : public Parameters {
public:
    static constexpr const char* kCavePath = "/user/Brassel/Camera/caveCameraParms.txt";
    static constexpr const char* kGroundPath = "/user/Brassel/Camera/groundCameraParms.txt";

    enum Step { kNearLow, kMidLow, kFarLow, kNearHigh, kMidHigh, kFarHigh, kStepCount };

    struct Zoom {
        Zoom(Parameters* owner, int step);

        Parm<float> distance;
        Parm<float> angle; // degrees
        Parm<float> fov;   // degrees
        Parm<float> offset;
        Parm<float> weight;
        Parm<float> detached;
        Parm<float> nearClip;
        Parm<float> farClip;
    };

    CameraParms();

    // Reads the text file at a disc path over the defaults; false (values
    // kept) when the file is missing, and false with the values read up to
    // there when it is cut short.
    bool load(const char* path);

    Zoom zoom[kStepCount];
    Parm<float> zoomDistance;
    Parm<float> zoomAngle;
    Parm<float> zoomFov;
    Parm<float> collisionRadius;
    Parm<float> collisionSpeed;
    Parm<float> collisionHeight;
    Parm<float> noCollisionHeight;
    Parm<float> settingChangeSpeed;
    Parm<float> turnSpeed;
    Parm<float> turnFollowTime;
    Parm<float> turnAcceleration;
    Parm<float> turnTopSpeed;
    Parm<float> turnDamping;
};

// The play camera's shakes: amplitude, phase speed (radians per second) and
// time (seconds) of the elevation shakes by strength, the hard elevation, zoom
// and roll shakes, and the distance beyond which a shake is not felt.
class VibrationParms : public Parameters {
public:
    VibrationParms();

    Parm<float> elevationLightVib;
    Parm<float> elevationMiddleVib;
    Parm<float> elevationHardVib;
    Parm<float> elevationSlowSpeed;
    Parm<float> elevationMiddleSpeed;
    Parm<float> elevationFastSpeed;
    Parm<float> elevationShortTime;
    Parm<float> elevationMiddleTime;
    Parm<float> elevationLongTime;
    Parm<float> hardVib;
    Parm<float> hardSpeed;
    Parm<float> hardTime;
    Parm<float> zoomVib;
    Parm<float> zoomSpeed;
    Parm<float> zoomTime;
    Parm<float> azimuthVib;
    Parm<float> azimuthSpeed;
    Parm<float> azimuthTime;
    Parm<float> maxDistance;
};

} // namespace Game
