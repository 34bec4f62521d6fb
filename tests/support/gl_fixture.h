// One OpenGL 3.3 core context per test process, on a hidden SDL window, for
// tests that draw or count GL calls. Made on first use and kept until the
// process ends; the GL libraries stay mapped (sanitizer builds) so the leak
// report stays clean. Needs a display (./check runs the tests under Xvfb).
// The first call also gives the process a temporary SAPPHEL_SAVE_DIR (unless
// the test set one), so the translator's program-binary cache never writes
// into the working folder or outlives the process.
#pragma once

#include <array>
#include <cstdint>

#include "tests/support/ppm.h"

namespace zbtest {

// True when the context exists and is current (made on the first call).
bool gl_context();
// The window's drawable size.
int gl_width();
int gl_height();

// One RGBA pixel of the bound read framebuffer, read before any swap (x, y
// from the bottom left, in GL's convention).
std::array<uint8_t, 4> gl_read_pixel(int x, int y);
// The whole drawable as RGB, top row first.
Picture gl_read_picture();
// The bound read framebuffer's bottom-left `width` x `height` pixels as RGB,
// top row first: a render target larger than the window (the presentation's
// own, which the game's 2D ports fill) is read whole.
Picture gl_read_region(int width, int height);

// The picture's lit (not black) pixels, and how many of them fall outside a
// box of the 640 x 480 screen port the picture shows (one port unit of
// slack on each side).
struct LitPixels {
    int lit = 0;
    int outside = 0;
};
LitPixels lit_pixels(const Picture& picture, float boxX, float boxY, float boxW, float boxH);

} // namespace zbtest
