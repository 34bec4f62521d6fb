// The headset's culling and shoulder view on real game cameras and
// viewports: two viewports of the scripted section the view calls answer
// from, the scripted VR runtime, and every renderer state fresh.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Camera.h"
#include "Viewport.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/popin.h"
#include "pc_port/vr_render/view_calls.h"
#include "pc_port/vr_render/vr_render_testing.h"
#include "tests/support/vr_runtime_fake.h"

namespace viewtest {

// The section the view calls answer from.
struct Scene {
    Viewport viewports[2];
    Camera cameras[2];
    Matrix34f views[2];
    int32_t count = 1;
    bool cutsceneDriven = false;
    bool immersive = false;
    bool captain = true;
    float feet[3] = {0.0f, 0.0f, 0.0f};
    float facing = 0.0f;
    float wallAt = -1.0f; // fraction along a segment where the map is hit; <0 none
    float ground = NAN;
    int32_t boundsUpdates = 0;
};
Scene& scene();
// A new scene for the next case.
void fresh_scene();

// The view calls and the neighbours' immersive flag answered from the scene.
void install();

// One headset frame further, the head tracked with this rotation about y
// (degrees) at the room's origin.
void head_frame(double dt, float yawDeg, bool tracked = true);

inline float plane_angle_deg(const Plane& p) { return std::atan2(-p.normal.z, p.normal.x) * 57.29578f; }

class ViewTest : public testing::Test {
protected:
    void SetUp() override {
        bw_render_reset_for_tests();
        zbtest::vrfake::reset();
        fresh_scene();
        install();
        for (int i = 0; i < 2; ++i) {
            scene().cameras[i].mViewMatrix = &scene().views[i];
            scene().viewports[i].camera = &scene().cameras[i];
            scene().viewports[i].setRect(Rectf(0.0f, 0.0f, 640.0f, 240.0f));
            scene().cameras[i].mFieldOfView = 60.0f;
            scene().cameras[i].mAspect = 4.0f / 3.0f;
        }
    }
    void TearDown() override { bw_render_reset_for_tests(); }
    static Camera& camera() { return scene().cameras[0]; }
};

} // namespace viewtest
