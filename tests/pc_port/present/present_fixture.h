// A scene target of a chosen size on the test process's GL context, filled by
// glClear, and read-backs of framebuffers and textures; every presentation
// state back to program start around each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace zbtest {

// Puts the presentation's and translator's state back (no GL).
void resetPresentState();

class PresentGl : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The scene target at w x h (the render size follows).
    void makeScene(int w, int h);
    void fillScene(float r, float g, float b, float a = 1.0f);
    std::array<uint8_t, 4> framebufferPixel(uint32_t framebuffer, int x, int y);
    std::array<uint8_t, 4> texturePixel(uint32_t texture, int x, int y);
    std::array<uint8_t, 4> windowPixel(int x, int y) { return framebufferPixel(0, x, y); }
    uint32_t scene_framebuffer_ = 0;
    uint32_t scene_colour_ = 0;
    uint32_t scene_depth_ = 0;
    uint32_t read_framebuffer_ = 0;
};

} // namespace zbtest
