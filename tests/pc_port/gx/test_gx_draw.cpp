// What the ubershader draws: read-backs of a screen-covering quad under TEV,
// alpha-test and output set-ups, through the fast path and the stage loop.
#include <SDL_opengl.h>

#include <cmath>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/pc_port/gx/gx_draw_test.h"

using namespace gxtest;

namespace {

class GxDraw : public GxDrawTest {};

// A second stage that passes PREV on, so the set-up leaves the fast path and
// runs the stage loop.
void add_pass_through_stage() {
    GXSetTevStageCount(2);
    GXSetTevOrder(1, GX_TEXCOORD_NONE, GX_TEXMAP_NONE, GX_CHAN_COLOR0A0);
    // With a, b and c at zero the stage yields d, here the colour of the stage before, so both
    // paths should give the same pixel and a test can use one expected value for them.
    GXSetTevColorInputs(1, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_PREV);
    GXSetTevAlphaInputs(1, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_PREV);
}

// Alpha is left out; tests that care about it check the fourth channel themselves.
void expect_rgb(std::array<uint8_t, 4> px, int r, int g, int b, int tolerance, const char* what) {
    EXPECT_NEAR(px[0], r, tolerance) << what;
    EXPECT_NEAR(px[1], g, tolerance) << what;
    EXPECT_NEAR(px[2], b, tolerance) << what;
}

TEST_F(GxDraw, RasterisedColourPresetGivesTheVertexColourExactly) {
    for (bool loop : {false, true}) {
        reset_all();
        if (loop) add_pass_through_stage();
        draw_quad({37, 142, 201, 255});
        const auto px = centre_pixel();
        // No tolerance: the bytes must survive the way through floats and back unchanged on both
        // paths.
        expect_rgb(px, 37, 142, 201, 0, loop ? "stage loop" : "fast path");
        EXPECT_EQ(px[3], 255);
    }
}

TEST_F(GxDraw, AlphaCompareGreaterDiscardsBelowTheReference) {
    for (bool loop : {false, true}) {
        reset_all();
        if (loop) add_pass_through_stage();
        // The second comparison is 7, which passes everything, so the first decides alone: 100
        // fails and 200 passes against 128.
        GXSetAlphaCompare(4 /* greater */, 128, 0 /* and */, 7, 0);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT);
        // The transparent quad has to come first. After the kept one the pixel would be white, and
        // a discard would no longer show.
        draw_quad({255, 255, 255, 100});
        EXPECT_EQ(centre_pixel()[0], 0) << "alpha 100 is discarded";
        draw_quad({255, 255, 255, 200});
        EXPECT_EQ(centre_pixel()[0], 255) << "alpha 200 is kept";
    }
}

TEST_F(GxDraw, OutputTintAndDestinationAlpha) {
    // A negative tint turns the colour to grey first: red weighs about 0.3, so 255 gives 76.
    GXSetOutTint(-1, -1, -1);
    draw_quad({255, 0, 0, 255});
    expect_rgb(centre_pixel(), 76, 76, 76, 1, "grey luminance of red");
    // The size of a negative tint scales the grey, channel by channel: 76 * 0.5 = 38 for green and
    // blue.
    GXSetOutTint(-1, -0.5f, -0.5f);
    draw_quad({255, 0, 0, 255});
    expect_rgb(centre_pixel(), 76, 38, 38, 1, "luminance, green and blue at half");
    GXSetOutTint(0.5f, 1, 1);
    draw_quad({200, 100, 50, 255});
    expect_rgb(centre_pixel(), 100, 100, 50, 1, "a positive tint multiplies");
    // The tint goes back to neutral before destination alpha is tested, so that one setting acts
    // at a time.
    GXSetOutTint(1, 1, 1);
    GXSetDstAlpha(1, 0);
    draw_quad({10, 20, 30, 255});
    EXPECT_EQ(centre_pixel()[3], 0) << "uDstAlpha 0 writes alpha 0";
    GXSetDstAlpha(0, 0);
    draw_quad({10, 20, 30, 255});
    EXPECT_EQ(centre_pixel()[3], 255) << "off keeps PREV alpha";
}

TEST_F(GxDraw, TextureInMapZeroModulates) {
    GLuint tex = 0;
    pc_gl.glGenTextures(1, &tex);
    pc_gl.glBindTexture(GL_TEXTURE_2D, tex);
    // Texel and vertex colour are chosen so that each factor shows: red 255 * 128 gives 128 from
    // the vertex, green 128 * 255 gives 128 from the texture, and blue is 0 through the texture.
    const uint8_t texel[4] = {255, 128, 0, 255};
    pc_gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // The default minifying filter uses mipmaps, and with level 0 alone the texture would be
    // incomplete and not sampled properly.
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    pc_gl.glBindTexture(GL_TEXTURE_2D, 0);
    for (bool loop : {false, true}) {
        reset_all();
        zbtest::fake::gx::texture().map_loaded[0] = true;
        zbtest::fake::gx::texture().map_gl_name[0] = tex;
        // Whatever the unit held before the draw binds its own.
        for (uint32_t& t : g_gx_backend.bound_textures) t = 0;
        GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_COLOR0A0);
        // With a and d at zero the stage gives b * c, texture times vertex colour.
        GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_TEX, GX_CIN_RAS, GX_CIN_ZERO);
        GXSetTevAlphaInputs(0, GX_AIN_ZERO, GX_AIN_TEX, GX_AIN_RAS, GX_AIN_ZERO);
        if (loop) add_pass_through_stage();
        draw_quad({128, 255, 255, 255});
        expect_rgb(centre_pixel(), 128, 128, 0, 1, loop ? "stage loop" : "fast path");
    }
    pc_gl.glDeleteTextures(1, &tex);
}

struct StageCase {
    const char* what;
    uint32_t a, b, c, d, op;
    GXColorS10 reg0, reg1;
    int expect_r;
};

TEST_F(GxDraw, StageArithmeticEdgeCases) {
    // Only red is compared in the end. In the case for op 9 the registers agree in red (100) but
    // differ in green and blue (0 against 9), so the expected 255 also shows that those two are
    // left out of the comparison.
    const StageCase cases[] = {
        // d alone: input 13 is one half in every channel, 15 is zero.
        {"input 13", GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_HALF, GX_TEV_ADD, {}, {}, 128},
        {"input 15", GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_TEV_ADD, {255, 255, 255, 255}, {}, 0},
        // a through the 8-bit quantisation: 257/255 wraps to 1/255.
        {"8-bit wrap", GX_CIN_REG0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_TEV_ADD, {257, 0, 0, 255}, {}, 1},
        {"255 stays", GX_CIN_REG0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_TEV_ADD, {255, 0, 0, 255}, {}, 255},
        // Red compares add c (one) when they hold.
        {"op 9 equal",
         GX_CIN_REG0,
         GX_CIN_REG1,
         GX_CIN_ONE,
         GX_CIN_ZERO,
         GX_TEV_COMP_R8_EQ,
         {100, 0, 0, 255},
         {100, 9, 9, 255},
         255},
        {"op 8 equal is not greater",
         GX_CIN_REG0,
         GX_CIN_REG1,
         GX_CIN_ONE,
         GX_CIN_ZERO,
         GX_TEV_COMP_R8_GT,
         {100, 0, 0, 255},
         {100, 0, 0, 255},
         0},
        {"op 8 greater",
         GX_CIN_REG0,
         GX_CIN_REG1,
         GX_CIN_ONE,
         GX_CIN_ZERO,
         GX_TEV_COMP_R8_GT,
         {101, 0, 0, 255},
         {100, 0, 0, 255},
         255},
    };
    for (const StageCase& c : cases) {
        // Each case starts from a reset, so registers and stage settings of the one before cannot
        // carry over.
        reset_all();
        // The signed setter is needed because 257 does not fit an 8-bit colour.
        GXSetTevColorSigned(GX_TEVREG0, c.reg0);
        GXSetTevColorSigned(GX_TEVREG1, c.reg1);
        GXSetTevColorInputs(0, c.a, c.b, c.c, c.d);
        GXSetTevColorOp(0, c.op, 0, 0, 1, GX_TEVREG_PREV);
        GXSetTevAlphaInputs(0, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_RAS);
        draw_quad({0, 0, 0, 255});
        // A tolerance of 1 still separates the outcomes: a wrapped 257 gives 1, where a clamped
        // one would give 255.
        EXPECT_NEAR(centre_pixel()[0], c.expect_r, 1) << c.what;
    }
}

TEST_F(GxDraw, KonstantSelectorPicksTheColour) {
    GXSetTevKonstColor(0, {255, 0, 0, 255});
    GXSetTevKonstColor(1, {0, 255, 0, 255});
    // The konstant is passed through as d alone and the quad is black, so what is read back is the
    // selected colour itself.
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_KONST);
    GXSetTevKonstColorSel(0, 12);
    draw_quad({0, 0, 0, 255});
    expect_rgb(centre_pixel(), 255, 0, 0, 0, "konstant colour 0");
    GXSetTevKonstColorSel(0, 13);
    draw_quad({0, 0, 0, 255});
    expect_rgb(centre_pixel(), 0, 255, 0, 0, "konstant colour 1");
    GXSetTevKonstColorSel(0, 4); // the fraction 1/2
    draw_quad({0, 0, 0, 255});
    expect_rgb(centre_pixel(), 128, 128, 128, 1, "fraction one half");
}

} // namespace

namespace {

// A quad facing +z with normals, lit by one light straight in front of it.
void draw_lit_quad() {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_NRM, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(0, GX_ATTR_NRM, GX_NRM_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    GXBegin(GX_PRIM_QUADS, 0, 4);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& p : corners) {
        GXPosition3f(p[0], p[1], 0.0f);
        GXNormal3f(0, 0, 1);
        GXColor4u8(255, 255, 255, 255);
    }
    GXEnd();
    // Flushed here, so the quad is drawn with the lighting now set, before the caller resets or
    // changes it.
    pc_gx_flush_batch();
}

void light_in_front() {
    GXLightObj light{};
    GXInitLightPos(&light, 0, 0, 10);
    GXInitLightColor(&light, {100, 100, 100, 255});
    // The bit 0x01 given here must match the light mask of the channel control below, or the
    // channel would not see this light.
    GXLoadLightObjImm(&light, 0x01);
    GXSetChannelAmbientColor(GX_CHAN_COLOR0, {50, 50, 50, 255});
    GXSetChannelControl(GX_CHAN_COLOR0, 1, 0, 1, 0x01, 0, 2);
}

TEST_F(GxDraw, ChannelLightingPerVertexAndPerPixel) {
    // Ambient alone: the vertex colour times the ambient.
    GXSetChannelAmbientColor(GX_CHAN_COLOR0, {128, 128, 128, 255});
    // Lighting is on with an empty light mask, so ambient is the sole term: white times 128.
    GXSetChannelControl(GX_CHAN_COLOR0, 1, 0, 1, 0, 0, 2);
    draw_lit_quad();
    expect_rgb(centre_pixel(), 128, 128, 128, 1, "ambient only");
    // One light: ambient + diffuse; the corners see it slightly askew, so
    // per vertex the centre is a little darker than per pixel.
    reset_all();
    // Blending is off so that the pixel is the lighting result itself and not a mix with the quad
    // drawn before.
    GXSetBlendMode(GX_BM_NONE, 1, 0, 3);
    light_in_front();
    draw_lit_quad();
    // From a corner at (1, 1, 0) the light at z = 10 is off the normal by a cosine of 10 /
    // sqrt(102), about 0.99. That gives 50 + 99 = 149, which interpolation carries to the centre;
    // lit per pixel, the centre faces the light and gets 50 + 100 = 150.
    expect_rgb(centre_pixel(), 149, 149, 149, 2, "per vertex");
    reset_all();
    GXSetBlendMode(GX_BM_NONE, 1, 0, 3);
    light_in_front();
    // Set after reset_all, so the reset cannot switch it off before the draw.
    pc_gx_set_per_pixel_lighting(true);
    draw_lit_quad();
    expect_rgb(centre_pixel(), 150, 150, 150, 1, "per pixel");
}

TEST_F(GxDraw, SwapTableReordersTheRasterisedColour) {
    add_pass_through_stage();  // the fast path ignores swap tables
    GXSetTevSwapMode(0, 1, 0); // table 1: red, red, red, alpha
    draw_quad({200, 10, 20, 255});
    expect_rgb(centre_pixel(), 200, 200, 200, 0, "red broadcast");
}

TEST_F(GxDraw, StageWithoutChannelSeesZero) {
    add_pass_through_stage();
    // Stage 0 keeps its preset inputs, which read the rasterised colour; with no channel assigned
    // that must be zero, whatever colour the vertices carry.
    GXSetTevOrder(0, GX_TEXCOORD_NONE, GX_TEXMAP_NONE, GX_CHAN_NONE);
    GXSetTevAlphaInputs(0, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO);
    GXSetTevAlphaInputs(1, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO);
    // Both stages give alpha zero, so the alpha that is written comes from this constant and not
    // from the vertices.
    GXSetDstAlpha(1, 255);
    draw_quad({200, 10, 20, 255});
    expect_rgb(centre_pixel(), 0, 0, 0, 0, "no channel");
}

} // namespace
