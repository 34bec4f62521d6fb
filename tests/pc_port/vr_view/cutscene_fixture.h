// The cutscene units' bench: the view's bench with a scripted game section
// and cutscene player in the cutscene table, the headset in a cutscene
// (mode word 3) and the immersive mode set.
#pragma once

#include <cmath>
#include <string>

#include "pc_port/vr_view/cutscene.h"
#include "pc_port/vr_view/cutscene_calls.h"
#include "tests/pc_port/vr_view/view_fixture.h"

namespace zbtest::vrview {

struct Movie {
    bool allows = true;
    bool underPlay = false;
    bool playing = false;
    uint8_t playingFlag = 0;
    bool inPlay = false;
    bool cinema = false;
    bool skipAll = false;
    double clock = 0.0;
    int worldPasses = 0;
};
Movie& movie();
CutsceneCalls fakeCutsceneCalls();

class CutsceneTest : public ViewTest {
protected:
    void SetUp() override;
    // The next headset frame in the cutscene (mode word 3).
    void next(double dt = 1.0 / 90.0);
    // A scene camera's view matrix: at (x, y, z) world units, facing by a
    // heading (radians).
    static void cameraView(float x, float y, float z, float heading, float out[3][4]);
    // The world pose (rotation and position) the view matrix `view` is the inverse of.
    static pcvr::Mat34 poseOf(const float view[3][4]);
    float out_[3][4] = {};
};

} // namespace zbtest::vrview
