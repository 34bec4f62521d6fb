// Shared set-up of the translator's drawing tests: one GL context and one
// started back end per test process, a cleared target, blending off, and
// helpers that draw a screen-covering quad and read it back.
#pragma once

#include <array>
#include <cstdint>

#include "tests/pc_port/gx/gx_test.h"

namespace gxtest {

// The context exists and the back end started (made once per process).
bool draw_ready();

class GxDrawTest : public GxTest {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    bool specialize_ = true;
};

// The test watches the ubershader's own uniforms and program binds: every
// draw of the test uses it (the setting goes back after the test).
void use_ubershader_only();

// Positions and RGBA8 colours, direct, in format 0.
void use_positions_and_colors();
// A quad over the whole target in one colour, then the batch drawn.
void draw_quad(GXColor color, bool flush = true);
// A white line strip of three vertices across the middle (drawn as two
// lines), left in the open batch.
void line_strip();
// The pixel in the middle of what the quad covers.
std::array<uint8_t, 4> centre_pixel();

} // namespace gxtest
