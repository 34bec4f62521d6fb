// The shadow cylinders drawn through the real translator over a grey floor
// seen from above: alpha-only writes, additive and subtractive blending,
// the half-size alpha copy and destination-alpha blending all on this
// host's GL. Overlapping volumes darken once; a floor wholly in front of or
// behind a volume stays as it was.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx_batch.h"
#include "System.h"
#include "pc_port/host/pc_vi.h"
#include "src/plugProjectBrasselU/shadows/ShadowCylinder.h"
#include "tests/src/plugProjectBrasselU/radar_gl/translator_scene.h"
#include "tests/support/look_down.h"

namespace {

// The frame buffer's size of the render mode, which the drawers take.
int kW = 640, kH = 480;
constexpr uint8_t kGrey = 200;

Matrix34f topView() { return zbtest::lookdown::view(100.0f); }

void sceneProjection() {
    zbtest::lookdown::projection(100.0f, 75.0f, 300.0f);
    GXSetViewport(0, 0, float(kW), float(kH), 0, 1);
    GXSetScissor(0, 0, uint32_t(kW), uint32_t(kH));
}

Matrix34f times(const Matrix34f& a, const Matrix34f& b) {
    Matrix34f out;
    pc_mtx_concat(a.m, b.m, out.m);
    return out;
}

// A grey floor at height y with depth writes.
void drawFloor(float y) {
    sceneProjection();
    const Matrix34f v = topView();
    GXLoadPositionMatrix(v.m, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    GXSetTexCoordGenCount(0);
    GXSetTevStageCount(1);
    GXSetTevOrder(0, GX_TEXCOORD_NONE, GX_TEXMAP_NONE, GX_CHAN_COLOR0A0);
    GXSetTevPresetOp(0, GX_PRESET_PASS_COLOR);
    GXSetColorChannelCount(1);
    GXSetChannelControl(GX_CHAN_COLOR0A0, 0, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NONE, GX_DF_NONE, GX_AF_NONE);
    GXSetZMode(1, GX_CMP_LEQUAL, 1);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
    GXSetColorUpdate(1);
    GXSetAlphaUpdate(1);
    GXSetCullMode(GX_CULL_NONE);
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    const float c[4][2] = {{-150, -150}, {150, -150}, {150, 150}, {-150, 150}};
    for (const auto& p : c) {
        GXPosition3f(p[0], y, p[1]);
        GXColor4u8(kGrey, kGrey, kGrey, 255);
    }
    GXEnd();
}

// Volumes of radius 20 reaching from y = 5 down to y = -5, at these x.
void drawVolumes(Game::CylinderBase& drawer, std::initializer_list<float> xs) {
    const float rect[4] = {0, 0, float(kW), float(kH)};
    drawer.setScreenRect(rect);
    drawer.setupView(0);
    drawer.drawInit();
    sceneProjection();
    for (float x : xs) {
        Matrix34f volume;
        Game::CylinderBase::makeShadowMatrix(Game::ShadowParam{Vector3f(x, 5.0f, 0.0f), {0, 1, 0}, 10.0f, 20.0f},
                                             volume);
        drawer.drawCylinder(times(topView(), volume), 0);
    }
    drawer.drawFinish();
    pc_gx_flush_batch();
    pc_gl.glFinish();
}

class ShadowGl : public zbtest::TranslatorScene {
protected:
    void SetUp() override {
        zbtest::PresentGl::SetUp();
        const pc_render_mode* mode = System::getRenderMode();
        kW = mode->fb_width;
        kH = mode->efb_height;
        startScene(kW, kH);
        if (HasFatalFailure()) return;
        // The frame keeps its alpha, as the display sets it up for play.
        GXSetPixelFormat(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        clearScene();
    }
    // Black, the depth far; with every write on, so that no mask a draw left
    // keeps the clear from a buffer.
    void clearScene() {
        GXSetZMode(1, GX_CMP_LEQUAL, 1);
        GXSetColorUpdate(1);
        GXSetAlphaUpdate(1);
        pc_gx_flush_batch();
        pc_gl.glDepthMask(GL_TRUE);
        pc_gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        fillScene(0.0f, 0.0f, 0.0f);
        pc_gl.glClearDepth(1.0);
        pc_gl.glClear(GL_DEPTH_BUFFER_BIT);
    }
    // The scene's red at world (x, 0, 0); the top view puts it on the middle
    // row.
    int redAt(float x) {
        const int px = int((x + 100.0f) / 200.0f * kW);
        return framebufferPixel(scene_framebuffer_, px, kH / 2)[0];
    }
    Game::ShadowParms parms;
    uint8_t colour[4] = {0, 0, 0, 128};
};

TEST_F(ShadowGl, OverlappingVolumesOfTheCopyDrawerDarkenOnce) {
    drawFloor(0.0f);
    pc_gx_flush_batch();
    ASSERT_EQ(redAt(60.0f), kGrey);
    Game::ShadowCylinder2 drawer(&parms, colour);
    drawVolumes(drawer, {-10.0f, 10.0f});
    const int once = redAt(-25.0f), both = redAt(0.0f), outside = redAt(60.0f);
    EXPECT_NEAR(outside, kGrey, 2);
    EXPECT_LT(once, kGrey - 60) << "inside one volume";
    EXPECT_NEAR(both, once, 3) << "inside both: the same shade";
}

TEST_F(ShadowGl, TheDepthDrawerDarkensOnlyAFloorInsideTheVolume) {
    struct Case {
        float floorY;
        bool dark;
    } cases[] = {{0.0f, true}, {40.0f, false}, {-40.0f, false}};
    for (const Case& c : cases) {
        clearScene();
        drawFloor(c.floorY);
        Game::ShadowCylinder3 drawer(&parms, colour);
        drawVolumes(drawer, {0.0f});
        const int centre = redAt(0.0f);
        if (c.dark)
            EXPECT_LT(centre, kGrey - 40) << c.floorY;
        else
            EXPECT_NEAR(centre, kGrey, 2) << c.floorY;
        EXPECT_NEAR(redAt(60.0f), kGrey, 2) << c.floorY;
    }
}

} // namespace
