// The encyclopedia viewer's picture: the specimen's world drawn into the
// upper-left rectangle of the frame over a sky gradient, a tinted glow when
// the camera looks up, a blurred copy mixed in by the camera's unsteadiness,
// captured into the texture the screen shows; then the frame is cleared to
// black and the 2D screens are drawn over it.
#include <cmath>

#include "Game/IllustratedBook/ZukanCamera.h"
#include "Game/IllustratedBook/ZukanState.h"
#include "Game/IllustratedBook/ZukanView.h"
#include "Graphics.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "pc_port/gx/gx.h"

namespace Game::SingleGame {

namespace {

constexpr uint32_t kSingleGSZukanPictureRgb565 = 4;
constexpr uint8_t kFocusAlpha[4] = {127, 111, 95, 79};
constexpr float kFocusOffsets[4][2] = {{3.0f, 3.0f}, {-3.0f, 3.0f}, {3.0f, -3.0f}, {-3.0f, -3.0f}};

GXColor gx(const Color4& c) { return GXColor{c.r, c.g, c.b, c.a}; }

// The whole frame as the 2D drawing's orthographic port.
void orthoPort(Graphics& g) {
    g.setupOrthoGraph();
    g.orthoGraph.setPort();
}

// One colour channel and one stage: the texture times TEV register 0, half
// strength, added onto what is there; no depth.
void setGlowState() {
    GXSetColorChannelCount(1);
    GXSetChannelControl(GX_CHAN_COLOR0A0, 0, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetTevStageCount(1);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_COLOR0A0);
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_TEX, GX_CIN_REG0, GX_CIN_ZERO);
    GXSetTevColorOp(0, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_HALF, 1, GX_TEVREG_PREV);
    GXSetTevAlphaInputs(0, GX_AIN_ZERO, GX_AIN_TEX, GX_AIN_REG0, GX_AIN_ZERO);
    GXSetTevAlphaOp(0, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_CLR0, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_CLR0, GX_CLR_RGBA, GX_COLOR_RGBA8, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_F32, 0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRC_ALPHA, GX_BL_ONE, GX_LO_NOOP);
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    GXSetCurrentMatrix(GX_PNMTX0);
    GXSetTexCoordGenCount(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_SRC_TEX0, GX_IDENTITY_MTX, 0, GX_POSTMTX_IDENTITY);
}

// One strip over the picture, its texture shifted by (ds, dt).
void glowQuad(float w, float h, float ds, float dt) {
    GXBegin(GX_PRIM_TRIANGLE_STRIP, GX_VTXFMT0, 4);
    const float corners[4][4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {0, h, 0, 1}, {w, h, 1, 1}};
    for (const auto& c : corners) {
        GXPosition3f(c[0], c[1], 0.0f);
        GXColor4u8(255, 255, 255, 255);
        GXTexCoord2f(c[2] + ds, c[3] + dt);
    }
    GXEnd();
}

} // namespace

void ZukanState::drawPicture(SingleGameSection* section_, Graphics& g) {
    camera->update();
    orthoPort(g);
    const float w = float(captureWidth);
    const float h = float(captureHeight);
    const Color4 top = sky.top;
    const Color4 bottom = sky.bottom;
    Q2DFillBox(0.0f, 0.0f, w, h, gx(top), gx(top), gx(bottom), gx(bottom));
    drawWorld(section_, g);
    drawSkyGlow(g);
    if (captureTexture) captureTexture->capture(0, 0, kSingleGSZukanPictureRgb565, false, false);
    drawSoftFocus(g);
    if (captureTexture) captureTexture->capture(0, 0, kSingleGSZukanPictureRgb565, false, false);
}

// Viewport 0 of the section covers the picture rectangle.
void ZukanState::drawWorld(SingleGameSection* section_, Graphics& g) {
    if (section_) section_->draw3D(g);
}

void ZukanState::drawSkyGlow(Graphics& g) {
    if (!halfTexture) return;
    GXInvalidateAllTextures();
    halfTexture->capture(0, 0, kSingleGSZukanPictureRgb565, true, false);
    orthoPort(g);
    Vector3f view = camera->mTarget - camera->mPosition;
    const float length = view.length();
    const float dy = length > 0.0f ? view.y / length : 0.0f;
    glowLevel += (IllustratedBook::glowTarget(dy, mode == 6) - glowLevel) * debugParms.glowBlend;
    if (glowLevel <= 0.0f) return;
    halfTexture->load(GX_TEXMAP0);
    setGlowState();
    const Color4 tint = sky.glow;
    IllustratedBook::GlowPass passes[4];
    const int count = IllustratedBook::glowPasses(glowLevel, tint.a, passes);
    const float w = float(captureWidth);
    const float h = float(captureHeight);
    for (int i = 0; i < count; i++) {
        GXSetTevColor(GX_TEVREG0, GXColor{tint.r, tint.g, tint.b, passes[i].alpha});
        const float s = passes[i].shift;
        glowQuad(w, h, s, -s);
        glowQuad(w, h, -s, -s);
        glowQuad(w, h, s, s);
        glowQuad(w, h, -s, s);
    }
}

void ZukanState::drawSoftFocus(Graphics& g) {
    if (!halfTexture || !captureTexture) return;
    GXInvalidateAllTextures();
    halfTexture->capture(0, 0, kSingleGSZukanPictureRgb565, true, false);
    halfTexture->capture(0, 0, kSingleGSZukanPictureRgb565, true, false);
    const float w = float(captureWidth);
    const float h = float(captureHeight);
    for (int pass = 0; pass < 4; pass++) {
        Q2DPicture blur(halfTexture);
        GXSetAlphaUpdate(0);
        for (int i = 0; i < 4; i++) {
            blur.setCornerColor(GXColor{255, 255, 255, kFocusAlpha[i]});
            blur.draw(kFocusOffsets[i][0], kFocusOffsets[i][1], w, h, false, false, false);
        }
        GXInvalidateAllTextures();
        halfTexture->capture(0, 0, kSingleGSZukanPictureRgb565, true, false);
    }
    orthoPort(g);
    Q2DPicture mixed(captureTexture);
    mixed.insertTexture(halfTexture, 1, 1.0f);
    const float b = camera->getBlurRatio();
    mixed.setBlendColorRatio(1.0f - b, b, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    mixed.setBlendAlphaRatio(1.0f - b, b, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    mixed.draw(0.0f, 0.0f, float(captureTexture->getWidth()), float(captureTexture->getHeight()), false, false, false);
}

// While a job runs the frame is black but for the screens, which still show
// the last picture.
void ZukanState::draw(SingleGameSection* section_, Graphics& g) {
    if (ready && camera) drawPicture(section_, g);
    orthoPort(g);
    const pc_render_mode* mode_ = System::getRenderMode();
    const float width = mode_ ? float(mode_->fb_width) : 640.0f;
    const float height = mode_ ? float(mode_->efb_height) : 480.0f;
    Q2DFillBox(0.0f, 0.0f, width, height, GXColor{0, 0, 0, 255});
    Q3DSys::initDrawState();
    if (section_) section_->draw2D(g);
}

} // namespace Game::SingleGame
