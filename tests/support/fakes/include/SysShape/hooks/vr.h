// Fakes of include/SysShape/hooks/vr_render.h, vr_controls.h and vr_view.h:
// what the cameras' tests make the VR side answer, and what it was told.
#pragma once

#include <vector>

#include "Matrix34f.h"
#include "Vector3.h"

class Camera;

namespace zbtest::fake::sysshape {

struct Vr {
    bool in_play = false;
    bool hand_points = false; // the hand yaw answers `hand_yaw`
    float hand_yaw = 0.0f;
    bool immersive_cutscene = false;
    bool scene_camera = false; // the view looks through a scene camera
    // When set, the head's listener fills these and answers true.
    bool listener_at_head = false;
    Vector3f listener_position;
    Matrix34f listener_matrix;
    std::vector<Camera*> popin_cameras;
};
Vr& vr();

} // namespace zbtest::fake::sysshape
