// The battle cards' picture: each machine's drum, a lit cylinder of the
// twelve card pictures turning behind its window, the card it stopped on
// shown large over the window with a moving highlight and the press-Y
// prompt, and four lamps for the banked spins. All in the 2D view, drawn
// over the 3D pass.
#include <cmath>

#include "Game/GameConfig.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Sections/VsCardMgr.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "pc_port/gx/gx.h"
#include "sysMath.h"

namespace Game {
namespace VsGame {

namespace {

constexpr int kStripsPerCard = CardMgr::kDrumStrips / kCardCount;
// A face's chord is 40 units: the drum's radius is 20 / sin 15 degrees.
constexpr float kDrumHalfWidth = 20.0f;
const float kDrumRadius = 20.0f / std::sin(kPi / 12.0f);

constexpr float kOriginX = 514.0f;
constexpr float kOriginY[2] = {115.0f, 315.0f};
constexpr float kLampHalf = 8.0f;
constexpr float kPromptLeft = 7.0f;
constexpr float kPromptBelow = 39.0f;

// GX's constant-colour selector for konst colour 0.
constexpr uint32_t kKonst0 = 0x0C;
constexpr uint32_t kKonst0Alpha = 0x1C;

constexpr const char* kVsCardMgrDrawSource = "plugProjectTervaneU/vsCardMgrDraw";

bool vsCardMgrDrawVsY() { return gameConfig.parms.vsY.value == 1; }

// A matrix that turns by `a` about the x axis (the drum's axis) or the view
// axis, then moves to (x, y).
void turnedAboutX(float a, float x, float y, float m[3][4]) {
    const float c = std::cos(a), s = std::sin(a);
    const float rows[3][4] = {{1, 0, 0, x}, {0, c, -s, y}, {0, s, c, 0}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) m[r][k] = rows[r][k];
}

void turnedAboutView(float a, float x, float y, float m[3][4]) {
    const float c = std::cos(a), s = std::sin(a);
    const float rows[3][4] = {{c, -s, 0, x}, {s, c, 0, y}, {0, 0, 1, 0}};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) m[r][k] = rows[r][k];
}

void loadPosition(const float m[3][4]) {
    GXLoadPositionMatrix(m, GX_PNMTX0);
    GXSetCurrentMatrix(GX_PNMTX0);
}

// Over what is drawn, blended by alpha, without depth: the 2D view's cards
// lie over the whole 3D picture.
void blendOver() {
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRC_ALPHA, GX_BL_INV_SRC_ALPHA, GX_LO_NOOP);
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    GXSetCullMode(GX_CULL_NONE);
    GXSetAlphaCompare(GX_CMP_ALWAYS, 0, GX_ALPHA_OP_AND, GX_CMP_ALWAYS, 0);
}

void texCoordGens(uint8_t count) {
    GXSetTexCoordGenCount(count);
    for (uint32_t i = 0; i < count; ++i)
        GXSetTexCoordGen(GX_TEXCOORD0 + i, GX_TG_MTX2x4, GX_TG_SRC_TEX0 + i, GX_IDENTITY_MTX, 0, GX_POSTMTX_IDENTITY);
}

// The drum: one lit colour channel (the spot light, ambient and material
// colours of the drum), times the card picture.
void drumState(LightObj& light) {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_NRM, GX_SEND_DIRECT);
    GXSetVertexDesc(GX_ATTR_TEX0, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_NRM, GX_NRM_XYZ, GX_COMP_F32, 0);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_TEX0, GX_TEX_ST, GX_COMP_F32, 0);
    Matrix34f view; // the 2D view's own space
    light.apply(view);
    GXSetColorChannelCount(1);
    GXSetChannelControl(GX_CHAN_COLOR0A0, 1, GX_SRC_REG, GX_SRC_REG, light.lightId, GX_DF_CLAMP, GX_AF_SPOT);
    GXSetChannelAmbientColor(GX_CHAN_COLOR0A0, GXColor{20, 20, 20, 128});
    GXSetChannelMaterialColor(GX_CHAN_COLOR0A0, GXColor{255, 255, 255, 202});
    texCoordGens(1);
    GXSetIndStageCount(0);
    GXSetTevStageCount(1);
    GXSetTevDirect(0);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_COLOR0A0);
    GXSetTevPresetOp(0, GX_PRESET_MODULATE);
    blendOver();
}

// Unlit pictures: positions and `coordSets` texture coordinate sets sent
// with each vertex, the channel the plain white material.
void unlitVertices(uint8_t coordSets) {
    GXClearVertexDesc();
    GXSetVertexDesc(GX_ATTR_POS, GX_SEND_DIRECT);
    GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_POS, GX_POS_XYZ, GX_COMP_F32, 0);
    for (uint32_t i = 0; i < coordSets; ++i) {
        GXSetVertexDesc(GX_ATTR_TEX0 + i, GX_SEND_DIRECT);
        GXSetVertexAttrFormat(GX_VTXFMT0, GX_ATTR_TEX0 + i, GX_TEX_ST, GX_COMP_F32, 0);
    }
    GXSetColorChannelCount(1);
    GXSetChannelControl(GX_CHAN_COLOR0A0, 0, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetChannelMaterialColor(GX_CHAN_COLOR0A0, GXColor{255, 255, 255, 255});
    texCoordGens(coordSets);
    GXSetTevStageCount(coordSets);
    for (uint32_t i = 0; i < coordSets; ++i) GXSetTevDirect(i);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_COLOR0A0);
    blendOver();
}

// Flat pictures: the texture as it is.
void pictureState() {
    unlitVertices(1);
    GXSetTevPresetOp(0, GX_PRESET_REPLACE);
}

// The shown card: its picture, plus the highlight picture (second
// coordinate set) scaled by konst colour 0.
void highlightedState(uint8_t strength) {
    unlitVertices(2);
    GXSetTevColorInputs(0, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_ZERO, GX_CIN_TEX);
    GXSetTevAlphaInputs(0, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_TEX);
    GXSetTevColorOp(0, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    GXSetTevAlphaOp(0, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    GXSetTevOrder(1, GX_TEXCOORD0 + 1, GX_TEXMAP0 + 1, GX_CHAN_NONE);
    GXSetTevKonstColor(0, GXColor{strength, strength, strength, strength});
    GXSetTevKonstColorSel(1, kKonst0);
    GXSetTevKonstAlphaSel(1, kKonst0Alpha);
    GXSetTevColorInputs(1, GX_CIN_ZERO, GX_CIN_TEX, GX_CIN_KONST, GX_CIN_PREV);
    GXSetTevAlphaInputs(1, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_ZERO, GX_AIN_PREV);
    GXSetTevColorOp(1, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
    GXSetTevAlphaOp(1, GX_TEV_ADD, GX_TEV_BIAS_ZERO, GX_TEV_SCALE_1, 1, GX_TEVREG_PREV);
}

// A rectangle from (x0, y0) to (x1, y1) in the current matrix's space; with
// `shift` a second coordinate set moved along u by it.
void rectangle(float x0, float y0, float x1, float y1, const float* shift) {
    const float corners[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    for (const auto& c : corners) {
        GXPosition3f(c[0], c[1], 0.0f);
        GXTexCoord2f(c[2], c[3]);
        if (shift) GXTexCoord2f(c[2] + *shift, c[3]);
    }
    GXEnd();
}

// The strips of `card` that face the viewer, the drum turned by `turn`: the
// front half of the cylinder is all that shows, and a convex drum's front
// strips never cover one another, so no depth is needed. A card covers 30
// degrees, so its facing strips are one run; first > last when none face.
void facingStrips(int card, float turn, int& first, int& last) {
    first = kStripsPerCard;
    last = -1;
    for (int s = 0; s < kStripsPerCard; ++s) {
        const float mid = kTwoPi * (float(card * kStripsPerCard + s) + 0.5f) / float(CardMgr::kDrumStrips);
        if (std::cos(mid - turn) <= 0.0f) continue;
        if (s < first) first = s;
        last = s;
    }
}

} // namespace

void CardMgr::buildDrum() {
    for (int j = 0; j < kDrumStrips; ++j) {
        const float a = kTwoPi * float(j) / float(kDrumStrips);
        const float s = std::sin(a), c = std::cos(a);
        for (int rim = 0; rim < 2; ++rim) {
            float* p = drumPositions[2 * j + rim];
            float* n = drumNormals[2 * j + rim];
            p[0] = rim == 0 ? -kDrumHalfWidth : kDrumHalfWidth;
            p[1] = kDrumRadius * s;
            p[2] = kDrumRadius * c;
            n[0] = 0.0f;
            n[1] = s;
            n[2] = c;
        }
    }
}

void CardMgr::makeLight() {
    light.position = Vector3f(555.0f, -250.0f, 4500.0f);
    light.direction = Vector3f(0.0f, 0.0f, -1.0f);
    light.refBrightness = 0.98f;
    light.cutoff = 40.0f;
}

void CardMgr::draw(Graphics& g) {
    if (moviePlayer && moviePlayer->isPlaying()) return;
    bool any = false;
    for (const SlotMachine& m : machines) any = any || m.state != kIdle;
    if (!any) return;
    g.setupOrthoGraph();
    g.orthoGraph.setPort();
    for (SlotMachine& m : machines)
        if (m.state != kIdle) drawMachine(m);
    // The next 2D drawer finds the view's own state again.
    g.orthoGraph.setPort();
}

void CardMgr::drawMachine(SlotMachine& m) {
    const float x = kOriginX + m.slideOffset;
    const float y = kOriginY[m.player & 1];
    const float turn = m.angle + kPi / 12.0f;
    float mtx[3][4];

    // The drum, card by card: picture k covers strips 32k to 32k + 31, v
    // running down the card from its first strip.
    drumState(light);
    turnedAboutX(turn, x, y, mtx);
    loadPosition(mtx);
    GXLoadNormalMatrix(mtx, GX_PNMTX0);
    for (int card = 0; card < kCardCount; ++card) {
        int first, last;
        facingStrips(card, turn, first, last);
        if (first > last || !cardTextures[card]) continue;
        cardTextures[card]->load(GX_TEXMAP0);
        GXBegin(GX_PRIM_TRIANGLE_STRIP, GX_VTXFMT0, uint16_t(2 * (last - first + 2)));
        for (int s = first; s <= last + 1; ++s) {
            const int j = (card * kStripsPerCard + s) % kDrumStrips;
            for (int rim = 0; rim < 2; ++rim) {
                const float* p = drumPositions[2 * j + rim];
                const float* n = drumNormals[2 * j + rim];
                GXPosition3f(p[0], p[1], p[2]);
                GXNormal3f(n[0], n[1], n[2]);
                GXTexCoord2f(float(rim), float(s) / float(kStripsPerCard));
            }
        }
        GXEnd();
    }

    // The card it stopped on, turned about the view's axis, and the prompt
    // in the card's frame below it.
    if (m.showState != 0 && m.ready) {
        if (m.resultCard < 0 || m.resultCard >= kCardCount)
            QUTException::panic(kVsCardMgrDrawSource, __LINE__, "Z2Assert");
        const float cx = kOriginX + (vsCardMgrDrawVsY() ? 0.5f : 1.0f) * m.slideOffset;
        turnedAboutView(m.showAngle, cx, y, mtx);
        loadPosition(mtx);
        const float pulse = (1.0f - std::cos(kTwoPi * m.hlPulse)) * 127.5f;
        highlightedState(uint8_t(pulse));
        if (cardTextures[m.resultCard]) cardTextures[m.resultCard]->load(GX_TEXMAP0);
        if (highlightTexture) highlightTexture->load(GX_TEXMAP0 + 1);
        const float h = m.showSize;
        rectangle(-h, -h, h, h, &m.hlScroll);
        if (!vsCardMgrDrawVsY() && m.promptSize > 0.0f && pressYTexture) {
            pictureState();
            pressYTexture->load(GX_TEXMAP0);
            const float w = 2.0f * m.promptSize, t = 0.7f * m.promptSize;
            rectangle(-kPromptLeft - w, kPromptBelow - t, -kPromptLeft + w, kPromptBelow + t, nullptr);
        }
    }

    // The lamps, lit for the spins banked; they stay where they are while
    // the machine slides.
    pictureState();
    Matrix34f at;
    loadPosition(at.m);
    for (int i = 0; i < kMaxBanked; ++i) {
        QUTTexture* lamp = i < m.banked ? lampOnTexture : lampOffTexture;
        if (!lamp) continue;
        lamp->load(GX_TEXMAP0);
        const float lx = lampX(i), ly = lampY(m.player);
        rectangle(lx - kLampHalf, ly - kLampHalf, lx + kLampHalf, ly + kLampHalf, nullptr);
    }
}

} // namespace VsGame
} // namespace Game
