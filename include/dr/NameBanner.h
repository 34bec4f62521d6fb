// What the area's name banner and the cave floor's banner share: the black
// they open on, lifted over a short time once the game says the world is
// ready (handed to the headset's renderer when it takes it), and the frame
// buffer's alpha filled opaque so that their titles blend by it.
#pragma once

#include <cstdint>

#include "pc_port/gx/gx.h"

class Graphics;

namespace dr::newScreen {

struct NameBannerBlack {
    // Fades the black over `liftTime` while lifting; the frame it reaches 0
    // the lift ends.
    void step(float dt, float liftTime);
    // The black over the whole frame while it is not clear.
    void draw(Graphics& gfx) const;

    GXColor color = {0, 0, 0, 255};
    bool lifting = false;
    float time = 0.0f;
};

// A full-frame box of the colour in the perspective context (port set first).
void fillBannerFrame(Graphics& gfx, GXColor color);
// The frame buffer's alpha set to 255 everywhere, its colours untouched;
// the orthographic port is set again for the title after it.
void fillFrameAlpha(Graphics& gfx);

} // namespace dr::newScreen
