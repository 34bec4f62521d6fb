// A scene target whose depth is a texture the post passes can sample, filled
// with glClear colours and depths (raw 0 is the near plane, 0.5 the far one,
// above 0.5 background), plus a frame projection as the frame's draws would
// leave it, the shadow records the recorder would fill, and captured output.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "pc_port/gx/gx_shadow.h"
#include "pc_port/present/post.h"
#include "tests/pc_port/present/present_fixture.h"

namespace zbtest {

// The raw depth the translator writes for a view distance.
float rawDepthFor(float distance, float near_z, float far_z);

class PostGl : public PresentGl {
protected:
    void SetUp() override;
    void TearDown() override;
    // Scene colour plus a depth texture (cleared to background).
    void makeDepthScene(int w, int h);
    // Raw depth into a box of the scene (the whole scene when w is 0).
    void writeDepth(float raw, int x = 0, int y = 0, int w = 0, int h = 0);
    // Colour into a box of the scene.
    void fillBox(float r, float g, float b, int x, int y, int w, int h);
    // The frame's main projection as the hook will take it.
    void primeProjection(float inv_x, float inv_y, float near_z, float far_z);
    // Settings applied and post allowed.
    void usePost(const PcGxPostSettings& s);
    std::array<uint8_t, 4> scenePixel(int x, int y) { return framebufferPixel(scene_framebuffer_, x, y); }
    // Output of the code under test.
    void capture();
    std::string captured();
    PcGxShadowCasters& casters();
    uint32_t depth_texture_ = 0;
    int w_ = 0, h_ = 0;
    bool capturing_ = false;
};

// Settings with every pass off except the ones a test switches on.
PcGxPostSettings noPasses();

} // namespace zbtest
