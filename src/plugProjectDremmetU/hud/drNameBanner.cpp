/*
 * Fades out a black cover over the name banner and fills the whole frame with one colour, or its
 * alpha alone.
 */
#include "dr/NameBanner.h"

#include "Graphics.h"
#include "System.h"
#include "dr/hooks/vr_render.h"

namespace dr::newScreen {

namespace {
constexpr GXColor kWhite = {255, 255, 255, 255};
}

void NameBannerBlack::step(float dt, float liftTime) {
    if (!lifting) return;
    time += dt;
    // With liftTime 2 and time 1, left is 0.5 and alpha 127.
    const float left = 1.0f - time / liftTime;
    color.a = left > 0.0f ? std::uint8_t(left * 255.0f) : 0;
    if (color.a == 0) lifting = false;
}

void NameBannerBlack::draw(Graphics& gfx) const {
    if (color.a == 0) return;
    // A true result skips the local fill.
    if (bw_render_name_screen_black(float(color.a) / 255.0f)) return;
    fillBannerFrame(gfx, color);
}

void fillBannerFrame(Graphics& gfx, GXColor color) {
    const pc_render_mode* mode = System::getRenderMode();
    const float width = mode ? float(mode->fb_width) : 640.0f;
    const float height = mode ? float(mode->efb_height) : 480.0f;
    gfx.perspGraph.setPort();
    gfx.perspGraph.setColor(color);
    gfx.perspGraph.fillBox(Q2DBox{0.0f, 0.0f, width, height});
}

void fillFrameAlpha(Graphics& gfx) {
    // With colour writes off the white fill changes alpha alone; they are switched on again
    // afterwards.
    GXSetColorUpdate(0);
    GXSetAlphaUpdate(1);
    fillBannerFrame(gfx, kWhite);
    GXSetColorUpdate(1);
    gfx.orthoGraph.setPort();
}

} // namespace dr::newScreen
