// The shadow-volume drawers of the round shadows. A volume's faces are
// blended into the alpha channel only: front faces in front of the scene
// add and back faces in front of it subtract, so that a pixel whose surface
// lies inside the cylinder keeps a count; one quad then darkens the pixels
// that kept one.
#include "ShadowCylinder.h"

#include <cstdlib>
#include <cstring>

#include "Game/GameSystem.h"
#include "Game/MadeManagers.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"
#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"
#include "pc_port/host/pc_vi.h"
#include "sysMath.h"

namespace Game {

namespace shadow_cylinder {

namespace {

// Names this source in the panic raised by level().
constexpr const char* kShadowCylinderSource = "src/plugProjectBrasselU/ShadowCylinder";
constexpr float kFullTurn = 6.283185307f;

// Each level owns 2 * sides consecutive positions from first on: the top ring, then the bottom
// ring. sizeWord is the list's byte length plus 32, so that callLevel can clear the low five bits
// and be left with the length rounded up to a multiple of 32.
struct LevelShape {
    int sides;
    float radius;
    int first;
    int sizeWord;
};
constexpr LevelShape kShapes[kLevels] = {{12, 1.0f, 0, 141}, {8, 1.05f, 24, 109}, {4, 1.35f, 40, 77}};

struct Meshes {
    bool built = false;
    alignas(32) float positions[kPositions * 3] = {};
    // Rows of 160 bytes keep each list on a 32-byte boundary, as GXCallDisplayList needs. The
    // zeros after a list's last command read as no-operations, which is what allows its length to
    // be rounded up.
    alignas(32) std::uint8_t lists[kLevels][160] = {};
    Level levels[kLevels] = {};
};
Meshes g_meshes;

void putIndex(std::uint8_t*& at, int index) {
    *at++ = std::uint8_t(index >> 8);
    *at++ = std::uint8_t(index);
}

// The primitive byte can stand alone because the vertex format goes into its low bits and
// GX_VTXFMT0 is zero there.
void putHeader(std::uint8_t*& at, std::uint8_t primitive, int count) {
    *at++ = primitive;
    putIndex(at, count);
}

void buildLevel(int l) {
    const LevelShape& s = kShapes[l];
    const int n = s.sides, k = s.first;
    const float a = kFullTurn / float(n);
    float* p = g_meshes.positions;
    for (int i = 0; i < n; i++) {
        // The top ring is turned back by half a step against the bottom one, so each top corner
        // stands over the middle of a bottom edge. For 12 sides the step is 30 degrees: top
        // corners at -15, 15, 45 and bottom corners at 0, 30, 60.
        const float top = float(i) * a - a / 2.0f, bottom = float(i) * a;
        float* t = p + 3 * (k + i);
        t[0] = s.radius * tableCos(top), t[1] = 0.0f, t[2] = s.radius * tableSin(top);
        float* b = p + 3 * (k + n + i);
        b[0] = s.radius * tableCos(bottom), b[1] = -1.0f, b[2] = s.radius * tableSin(bottom);
    }
    std::uint8_t* at = g_meshes.lists[l];
    putHeader(at, GX_PRIM_TRIANGLE_FAN, n);
    for (int i = 0; i < n; i++) putIndex(at, k + i);
    putHeader(at, GX_PRIM_TRIANGLE_FAN, n);
    // Runs backwards so that the bottom cap seen from below winds the same way as the top cap seen
    // from above. The drawers tell front faces from back faces by this winding, so a flipped cap
    // would spoil the count.
    for (int i = 2 * n - 1; i >= n; i--) putIndex(at, k + i);
    putHeader(at, GX_PRIM_TRIANGLE_STRIP, 2 * n + 2);
    for (int i = 0; i < n; i++) {
        putIndex(at, k + i);
        putIndex(at, k + n + i);
    }
    // The first top and bottom corners come again to close the wall, hence the 2 * n + 2 vertices
    // in the strip's header.
    putIndex(at, k);
    putIndex(at, k + n);
    g_meshes.levels[l] = Level{std::uint8_t(n), g_meshes.lists[l], s.sizeWord};
}

void build() {
    if (g_meshes.built) return;
    for (int l = 0; l < kLevels; l++) buildLevel(l);
    g_meshes.built = true;
}

} // namespace

const float* positions() {
    build();
    return g_meshes.positions;
}

const Level& level(int index) {
    build();
    if (index < 0 || index >= kLevels) QUTException::panic(kShadowCylinderSource, 188, "Z2Assert");
    return g_meshes.levels[index];
}

} // namespace shadow_cylinder

namespace {

using shadow_cylinder::Level;

// The copy format of the frame's alpha as 8 bits.
constexpr uint32_t kAlphaCopyFormat = 0x27;

void frameSize(int& width, int& height) {
    const pc_render_mode* mode = System::getRenderMode();
    width = mode ? mode->fb_width : 640;
    height = mode ? mode->efb_height : 480;
}

void initRect(float rect[4]) {
    int w, h;
    frameSize(w, h);
    rect[0] = rect[1] = 0.0f;
    rect[2] = float(w);
    rect[3] = float(h);
}

// An orthographic view over the rectangle, seen from (0, 0, 1).
void screenSetUp(const float rect[4]) {
    // The view moves the quad's z of 0 to -1, the middle of the 0 to 2 depth range. Projection,
    // matrix slot 0, viewport and scissor are all replaced, and nothing here restores them.
    pc_mtx44 proj;
    pc_mtx44_ortho(proj, rect[1], rect[3], rect[0], rect[2], 0.0f, 2.0f);
    GXSetProjection(proj, GX_PROJ_ORTHOGRAPHIC);
    const float view[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -1}};
    GXLoadPositionMatrix(view, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
    const float w = rect[2] - rect[0], h = rect[3] - rect[1];
    GXSetViewport(rect[0], rect[1], w, h, 0.0f, 1.0f);
    GXSetScissor(uint32_t(rect[0]), uint32_t(rect[1]), uint32_t(w), uint32_t(h));
}

void materialStage(GXColor material) {
    GXSetTevStageCount(1);
    GXSetTexCoordGenCount(0);
    GXSetTevOrder(0, GX_TEXCOORD_NONE, GX_TEXMAP_NONE, GX_CHAN_COLOR0A0);
    GXSetTevPresetOp(0, GX_PRESET_PASS_COLOR);
    GXSetColorChannelCount(1);
    // With lighting off and both sources set to the register, the channel gives the material
    // colour unchanged, alpha included. While counting, that alpha is the amount a face adds or
    // subtracts.
    GXSetChannelControl(GX_CHAN_COLOR0A0, 0, GX_SRC_REG, GX_SRC_REG, GX_LIGHT_NONE, GX_DF_NONE, GX_AF_NONE);
    GXSetChannelMaterialColor(GX_CHAN_COLOR0A0, material);
}

void rectQuad(const float rect[4], bool textured) {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    if (textured) {
        GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_DIRECT);
        // Four fraction bits make the integer 16 stand for 1.0, so the coordinates below span the
        // texture once.
        GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_S16, 4);
    }
    // Clockwise on screen, which GX takes as the front, so the quad survives the back-face culling
    // its callers set.
    const float corners[4][2] = {{rect[0], rect[1]}, {rect[2], rect[1]}, {rect[2], rect[3]}, {rect[0], rect[3]}};
    const int tex[4][2] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    for (int i = 0; i < 4; i++) {
        GXPosition3f(corners[i][0], corners[i][1], 0.0f);
        if (textured) GXTexCoord2Int(tex[i][0], tex[i][1]);
    }
    GXEnd();
}

// Clears the rectangle's alpha and leaves the counting state: alpha writes
// only, positions by index from the shared array.
void beginCounting(const float rect[4], std::uint8_t countAlpha) {
    screenSetUp(rect);
    materialStage(GXColor{255, 255, 255, 255});
    GXSetCullMode(GX_CULL_BACK);
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_NOOP);
    GXSetColorUpdate(0);
    GXSetAlphaUpdate(1);
    // The constant alpha makes the quad write 0 although the material's alpha is 255. It must go
    // off again before the volumes are drawn, or their faces would write 0 too.
    GXSetDstAlpha(1, 0);
    rectQuad(rect, false);
    GXSetDstAlpha(0, 0);
    GXSetChannelMaterialColor(GX_CHAN_COLOR0A0, GXColor{255, 255, 255, countAlpha});
    // rectQuad leaves direct positions in the vertex description, while the display lists hold
    // 16-bit indices, so it is declared anew after the quad. The stride of 12 is three floats.
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_INDEX16);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexArray(GX_ATTR_POS, shadow_cylinder::positions(), 12);
}

void callLevel(int level) {
    const Level& l = shadow_cylinder::level(level);
    // For level 0 the mask turns 141 into 128, which covers the 109 bytes of commands.
    GXCallDisplayList(l.displayList, uint32_t(l.sizeWord) & ~31u);
}

void loadVolume(const Matrix34f& matrix) {
    GXLoadPositionMatrix(matrix.m, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
}

GXColor shadowColour(const uint8_t* c) { return c ? GXColor{c[0], c[1], c[2], c[3]} : GXColor{0, 0, 0, 128}; }

// The screen's set-up for the darkening quad.
void beginFinish(const float rect[4], const uint8_t* colour) {
    screenSetUp(rect);
    GXSetColorUpdate(1);
    GXSetAlphaUpdate(1);
    materialStage(shadowColour(colour));
    GXSetCullMode(GX_CULL_BACK);
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
}

// Two views, two copy images: the second view's copy must not overwrite
// the first's before it is drawn.
bool twoImages() {
    return !gameSystem || gameSystem->mMode == GAME_MODE_VERSUS || gameSystem->mMode == GAME_MODE_CHALLENGE_2P ||
           rules_coop_story_stage();
}

} // namespace

ShadowCylinder2::ShadowCylinder2(ShadowParms* parms, const uint8_t* colour) : CylinderBase(parms, colour) {
    initRect(mScreenRect);
    int w, h;
    frameSize(w, h);
    mImageCount = twoImages() ? 2 : 1;
    mImageWidth = w / 2;
    mImageHeight = h / 2;
    const uint32_t size = GXGetTextureBufferSize(uint16_t(mImageWidth), uint16_t(mImageHeight), GX_TF_INT8, 0, 0);
    for (int i = 0; i < mImageCount; i++) {
        // GX wants images on 32-byte boundaries, and aligned_alloc wants a size that is a multiple
        // of the alignment. The memory has to go back through std::free, as the destructor does.
        mImages[i] = static_cast<std::uint8_t*>(std::aligned_alloc(32, (size + 31u) & ~31u));
        std::memset(mImages[i], 0, size);
    }
}

ShadowCylinder2::~ShadowCylinder2() {
    for (std::uint8_t* image : mImages) std::free(image);
}

void ShadowCylinder2::setupView(int view) {
    CylinderBase::setupView(view);
    // The mode is asked again here, but the number of images was fixed at construction. If only
    // one was made and the mode has since come to need two, view 1 falls back to image 0 instead
    // of a null pointer.
    mBufferIndex = twoImages() && view >= 0 && view < mImageCount ? view : 0;
}

void ShadowCylinder2::drawInit() {
    CylinderBase::drawInit();
    beginCounting(mScreenRect, 4);
}

// Front faces add 4 and back faces take 4 away, each only where it lies in front of the scene. A
// surface inside the volume keeps 4, one behind it gets 4 - 4 = 0, and one in front of it gets
// neither. The adding pass must come first: subtraction stops at 0, so the reverse order would
// leave 4 behind the volume. Depth is tested but not written, so volumes don't hide one another.
void ShadowCylinder2::drawCylinder(const Matrix34f& matrix, int level) {
    CylinderBase::drawCylinder(matrix, level);
    loadVolume(matrix);
    GXSetZMode(1, GX_CMP_LEQUAL, 0);
    GXSetCullMode(GX_CULL_BACK);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
    callLevel(level);
    GXSetCullMode(GX_CULL_FRONT);
    GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
    callLevel(level);
}

void ShadowCylinder2::drawFinish() {
    CylinderBase::drawFinish();
    beginFinish(mScreenRect, mLightSetting ? mLightSetting : mColour);
    const float* r = mScreenRect;
    const uint16_t w = uint16_t(r[2] - r[0]), h = uint16_t(r[3] - r[1]);
    // Half size: the copy's own filter softens the count's edges. A
    // rectangle larger than the frame buffer is held to the image made for
    // it, which the copy and the texture must not overrun.
    const uint16_t cw = uint16_t(w / 2 < mImageWidth ? w / 2 : mImageWidth);
    const uint16_t ch = uint16_t(h / 2 < mImageHeight ? h / 2 : mImageHeight);
    std::uint8_t* image = mImages[mBufferIndex];
    GXSetTexCopySrc(uint16_t(r[0]), uint16_t(r[1]), uint16_t(2 * cw), uint16_t(2 * ch));
    GXSetTexCopyDst(cw, ch, kAlphaCopyFormat, 1);
    // The alpha is copied out as 8 bits and read back as an intensity texture, which puts the
    // count into the red channel that the comparison below looks at. The frame itself is not
    // cleared by the copy.
    GXCopyTex(image, 0);
    GXTexObj& tex = mTextures[mBufferIndex];
    GXInitTexObj(&tex, image, cw, ch, GX_TF_INT8, GX_WRAP_CLAMP, GX_WRAP_CLAMP, 0);
    GXInitTexObjFilter(&tex, GX_FILTER_LINEAR, GX_FILTER_LINEAR);
    GXLoadTexObj(&tex, GX_TEXMAP0);
    GXSetTexCoordGenCount(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_SRC_TEX0, GX_IDENTITY_MTX, 0, GX_POSTMTX_IDENTITY);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_COLOR0A0);
    GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, 0});
    // The rasterised colour where the copied count is above register 0's.
    GXSetTevColorInputs(0, GX_CIN_TEX, GX_CIN_REG0, GX_CIN_RAS, GX_CIN_ZERO);
    GXSetTevColorOp(0, GX_TEV_COMP_R8_GT, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    // The same comparison picks the alpha: the shadow colour's own where there is a count, 0
    // elsewhere, so that the blend leaves uncounted pixels as they were. Overlapping volumes count
    // 8 or more but darken no further than one.
    GXSetTevAlphaInputs(0, GX_AIN_TEX, GX_AIN_REG0, GX_AIN_RAS, GX_AIN_ZERO);
    GXSetTevAlphaOp(0, GX_TEV_COMP_R8_GT, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRC_ALPHA, GX_BL_INV_SRC_ALPHA, GX_LO_NOOP);
    rectQuad(mScreenRect, true);
}

ShadowCylinder3::ShadowCylinder3(ShadowParms* parms, const uint8_t* colour) : CylinderBase(parms, colour) {
    initRect(mScreenRect);
}

void ShadowCylinder3::drawInit() {
    CylinderBase::drawInit();
    beginCounting(mScreenRect, 127);
}

// Back faces at or behind the scene add 127, front faces at or before it add 127, then the front
// faces take 127 away without a depth test. A surface inside gets 127 + 127 - 127 = 127; one in
// front of or behind the volume gets only one of the additions and ends at 0. The peak of 254 for
// a single volume stays below the clamp at 255, and the subtraction has to come last.
void ShadowCylinder3::drawCylinder(const Matrix34f& matrix, int level) {
    CylinderBase::drawCylinder(matrix, level);
    loadVolume(matrix);
    GXSetCullMode(GX_CULL_FRONT);
    GXSetZMode(1, GX_CMP_GEQUAL, 0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
    callLevel(level);
    GXSetCullMode(GX_CULL_BACK);
    GXSetZMode(1, GX_CMP_LEQUAL, 0);
    callLevel(level);
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE, GX_LO_NOOP);
    callLevel(level);
}

void ShadowCylinder3::drawFinish() {
    CylinderBase::drawFinish();
    beginFinish(mScreenRect, mLightSetting ? mLightSetting : mColour);
    // The count left in the frame is itself the strength: 127 of 255 mixes in about half of the
    // shadow colour. The colour's own alpha has no part in how dark the pixels get.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_DST_ALPHA, GX_BL_INV_DST_ALPHA, GX_LO_NOOP);
    rectQuad(mScreenRect, false);
}

} // namespace Game

// Kind 0 gives the drawer with the copied image; every other value gives the one that blends with
// the frame's alpha directly. The object comes from new and passes to the caller.
Game::CylinderBase* game_make_shadow_cylinder(int kind, Game::ShadowParms* parms, const uint8_t* colour) {
    if (kind == 0) {
        Game::madeManagers::note("ShadowCylinder2");
        return new Game::ShadowCylinder2(parms, colour);
    }
    Game::madeManagers::note("ShadowCylinder3");
    return new Game::ShadowCylinder3(parms, colour);
}
