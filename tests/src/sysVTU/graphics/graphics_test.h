// Shared set-up of the graphics object's tests: graphics calls go to the
// recorder, the presentation's aspect and projection offsets to the 2D
// recorder, cameras and the co-op, modes and VR answers to the hook fakes.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Graphics.h"
#include "System.h"
#include "Viewport.h"
#include "Wipe.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/present_2d_recorder.h"

class Camera;

namespace gfxtest {

// The render mode's screen every viewport and wipe uses.
constexpr float kW = 608.0f;
constexpr float kH = 448.0f;

// Distinct camera handles for the camera fake, which never follows them.
Camera* camera(int i);

// The system object's two fields these units read (its current graphics
// object and the frame time), without its services: storage of a System's
// size, zeroed, stands for it. Nothing else of it is touched.
System* standInSystem();

class Fixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A graphics object with a splitter's two viewports. The game leaves both
// to the section's heap; here they are freed with the object.
struct SplitScreen {
    Graphics g;
    HorizonalSplitter splitter{&g};
    SplitScreen() = default;
    SplitScreen(const SplitScreen&) = delete;
    SplitScreen& operator=(const SplitScreen&) = delete;
    ~SplitScreen() {
        for (int i = 0; i < g.viewportCount; ++i) delete g.viewports[i];
        delete[] g.viewports;
    }
};

// The calls of one entry point since the last clear.
std::vector<gxrec::Call> callsOf(gxrec::Fn fn);

} // namespace gfxtest
