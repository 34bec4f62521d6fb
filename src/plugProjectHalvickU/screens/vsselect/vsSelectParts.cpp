// The stage select's screens and parts: the message bindings, the rules
// window and its pages, the dive's warped picture and silhouettes, the win
// counter and the handicap columns.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "Game/captainPreviews.h"
#include "Graphics.h"
#include "Halvick/ScreenParts.h"
#include "Halvick/VsSelect2D.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DPictureEx.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/SceneBase.h"
#include "Screen/ScreenMgr.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/ScreenAnime.h"
#include "dr/ScreenUtil.h"
#include "pc_port/present/overlay.h"
#include "vsSelectLocal.h"

namespace Halvick {

namespace {

const char* const kWinDigitNames[11] = {"0_32.bti", "1_32.bti", "2_32.bti", "3_32.bti", "4_32.bti", "5_32.bti",
                                        "6_32.bti", "7_32.bti", "8_32.bti", "9_32.bti", "h_32.bti"};

// The rule icons of the slot-texture screen and the rules' messages, by
// the rule's key; page 0 shows keys 6 to 11, page 1 keys 0 to 5.
const char* const kRuleIconTags[TVsSelectRules::kRules] = {"P1icon00", "P1icon01", "P1icon02", "P1icon03",
                                                           "P1icon04", "P1icon05", "P0icon00", "P0icon01",
                                                           "P0icon05", "P0icon03", "P0icon04", "P0icon02"};
const char* const kRuleMessages[TVsSelectRules::kRules] = {"2046_00", "2050_00", "2051_00", "2047_00",
                                                           "2048_00", "2043_00", "2042_00", "2041_00",
                                                           "2049_00", "2044_00", "2045_00", "2052_00"};
int ruleKey(int page, int line) { return page == 0 ? TVsSelectRules::kLines + line : line; }
constexpr std::uint64_t kRulesHeadMessage = ::Screen::tag("2013_00");

// The haze's swing: its warp scale is this times the sine and cosine of the
// dive's frame counter.
constexpr float kHazeSwing = 0.05f;
// A silhouette's sprite shows where its alpha is above the half.
constexpr std::uint8_t kSilhouetteEdge = 127;
// The capture texture's format (5 bits a colour, the alpha bit set).
constexpr std::uint32_t kCaptureFormat = GX_TF_RGB555_ARGB3444;

} // namespace

void TVsSelectScreen::bindMessages() {
    stageName = requirePane(screen, ::Screen::tag("Tbmenu11"), kVsScreenSource);
    if (!screen->addCallBack(::Screen::tag("Pbwe1"), &frameClip))
        QUTException::panic(kVsScreenSource, __LINE__, "Z2Assert");
    screen->addCallBackPane(stageName, new ::dr::Screen::CallBack_Message);
    screen->addCallBackPane(stageName, &clipRestore);
    // Out of the tree while the others are bound, so that it keeps only its
    // own callback.
    if (Q2DPane* parent = stageName->getParentPane()) parent->removeChild(stageName);
    TScreenBase::bindMessages();
    requirePane(screen, ::Screen::tag("Ncourse"), kVsScreenSource)->appendChild(stageName);
}

void TVsSelectListScreen::update() {
    if (screen) screen->update();
}

void TVsSelectExplanationWindow::create(const char* layoutName, std::uint32_t flags) {
    TScreenBase::create(layoutName, flags);
    slideX = 0.0f;
    slideY = kSlideFromY;
}

void TVsSelectRules::bind(Z2DScreen::Mgr* window, Z2DScreen::Mgr* slots) {
    const auto find = [window](const char* tag) { return requirePane(window, ::Screen::tag(tag), kVsScreenSource); };
    pageGroup = find("Nmg0");
    pageBaseX = pageGroup->getTranslateX();
    pageBaseY = pageGroup->getTranslateY();
    arrows[0] = find("Nyaji00");
    arrows[1] = find("Nyaji01");
    for (int r = 0; r < kLines; ++r) {
        char tag[12];
        std::snprintf(tag, sizeof tag, "T0mg%02d", r);
        lines[r] = find(tag);
        std::snprintf(tag, sizeof tag, "T0mgs%02d", r);
        shadows[r] = find(tag);
        std::snprintf(tag, sizeof tag, "P0icon%02d", r);
        iconSpots[r] = find(tag);
        iconSpots[r]->hide();
    }
    find("Trule_11")->setUserInfo(kRulesHeadMessage);
    find("Trule_m6")->setUserInfo(kRulesHeadMessage);
    // Drawn away from their screen, the icons take the pictures their layout
    // names as textures of their own, which a picture draws by itself.
    for (int k = 0; k < kRules; ++k) {
        Q2DPicture* icon = requireVsPicture(slots, kRuleIconTags[k]);
        if (icon->getTextureCount() == 0 && icon->getTexture(0))
            icon->replaceTexture(icon->getTexture(0)->getHeader(), 0);
        icons[k] = icon;
    }
    setPageTexts(0);
}

void TVsSelectRules::setPageTexts(int page) {
    for (int r = 0; r < kLines; ++r) {
        const std::uint64_t message = ::Screen::tag(kRuleMessages[ruleKey(page, r)]);
        lines[r]->setUserInfo(message);
        shadows[r]->setUserInfo(message);
    }
    shownPage = page;
}

// At rest the arrow towards the other page pulses; both hide while the
// page flips, and the page group slides with the flip.
void TVsSelectRules::place(const VsSelectLogic& logic, float pulse) {
    const bool still = !logic.flipping;
    arrows[0]->setVisible(still && logic.rulePage == 1);
    arrows[1]->setVisible(still && logic.rulePage == 0);
    if (still)
        for (Q2DPane* arrow : arrows) arrow->setAlpha(alphaByte(255.0f * pulse));
    pageGroup->move(pageBaseX + logic.pageOffset, pageBaseY);
}

// Each line's rule icon centred on its icon pane, at the icon's own size:
// the slot screen is never drawn, so its root stays where it was made and
// an icon moved there is drawn at that place of the frame.
void TVsSelectRules::drawIcons(Graphics& gfx, int page) {
    gfx.orthoGraph.setPort();
    for (int r = 0; r < kLines; ++r) {
        float spot[4];
        if (!paneScreenRect(iconSpots[r], spot)) continue;
        Q2DPane* icon = icons[ruleKey(page, r)];
        const float w = icon->getBox().width(), h = icon->getBox().height();
        const float homeX = icon->getTranslateX(), homeY = icon->getTranslateY();
        icon->move((spot[0] + spot[2] - w) / 2.0f, (spot[1] + spot[3] - h) / 2.0f);
        icon->draw(0.0f, 0.0f, &gfx.orthoGraph, false, true);
        icon->move(homeX, homeY);
    }
}

TVsSelectIndPane::TVsSelectIndPane() : TIndPane(kPictureName, kWidth, kHeight) {
    setIndTexture(kHazeName);
    createCaptureTexture(kCaptureFormat);
}

// The warped picture replaces the colour by the frame's alpha: fully where
// a silhouette wrote 255, not at all where the area's alpha was cleared.
void TVsSelectIndPane::setBlend() { GXSetBlendMode(GX_BM_BLEND, GX_BL_DST_ALPHA, GX_BL_INV_DST_ALPHA, GX_LO_CLEAR); }

void TVsSelectDive::create() {
    haze = new TVsSelectIndPane();
    picture = new Q2DPictureEx(haze->texture ? haze->texture->getHeader() : nullptr, kPictureFlags);
    const auto* sprite = static_cast<const QUTImageHeader*>(Q2DScreen::findResource(kSilhouetteName));
    silhouette = sprite ? new QUTTexture(sprite) : nullptr;
}

void TVsSelectDive::decide(const QUTImageHeader* stagePicture) {
    if (!stagePicture) return;
    if (haze->texture)
        haze->texture->storeImage(stagePicture, std::uint8_t(0));
    else
        haze->texture = new QUTTexture(stagePicture);
    picture->replaceTexture(stagePicture, 0);
}

void TVsSelectDive::wobble(float diveFrames) {
    haze->scaleX = kHazeSwing * std::sin(diveFrames);
    haze->scaleY = kHazeSwing * std::cos(diveFrames);
}

const QUTImageHeader* TVsSelectDive::captureImage() const {
    return haze && haze->captureTexture ? haze->captureTexture->getHeader() : nullptr;
}

void TVsSelectDive::drawPicture() {
    picture->draw(0.0f, 0.0f, TVsSelectIndPane::kWidth, TVsSelectIndPane::kHeight, false, false, false);
}

// The area's alpha to 0, its colour kept: the constant alpha is what the
// black box writes, whatever its own.
void TVsSelectDive::clearAlpha() {
    GXSetColorUpdate(0);
    GXSetDstAlpha(1, 0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    Q2DFillBox(0.0f, 0.0f, TVsSelectIndPane::kWidth, TVsSelectIndPane::kHeight, GXColor{0, 0, 0, 255});
}

// Each landed pod's sprite writes alpha 255 where it shows, at the pod's
// place mapped from the stage frame into the area, growing with its landed
// timer; its clear texels are left out, so the shape is the sprite's.
void TVsSelectDive::writeSilhouettes(const VsPod (&pods)[2]) {
    if (!silhouette) return;
    GXSetDstAlpha(1, 255);
    silhouette->load(GX_TEXMAP0);
    GXSetTevStageCount(1);
    GXSetIndStageCount(0);
    GXSetColorChannelCount(0);
    GXSetTexCoordGenCount(1);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_SRC_TEX0, GX_TEXMTX0, 0, GX_POSTMTX_IDENTITY);
    GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_CHAN_NONE);
    GXSetTevDirect(0);
    GXSetTevPresetOp(0, GX_PRESET_REPLACE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_CMP_GREATER, kSilhouetteEdge, GX_ALPHA_OP_AND, GX_CMP_ALWAYS, 0);
    for (const VsPod& pod : pods) {
        if (pod.landedTimer <= 0.0f) continue;
        const VsSilhouette s = vsPodSilhouette(pod);
        drawTexturedQuad(s.x, s.y, s.x + s.size, s.y + s.size);
    }
    GXSetAlphaCompare(GX_CMP_ALWAYS, 0, GX_ALPHA_OP_AND, GX_CMP_ALWAYS, 0);
}

// The frame's format with destination alpha is asked for while the area is
// made (the play's frame keeps none) and given back after the copy.
void TVsSelectDive::compose(Graphics& gfx, const VsPod (&pods)[2]) {
    GXSetPixelFormat(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    gfx.orthoGraph.setPort();
    GXSetColorUpdate(1);
    GXSetAlphaUpdate(1);
    drawPicture();
    clearAlpha();
    writeSilhouettes(pods);
    GXSetDstAlpha(0, 0);
    GXSetAlphaUpdate(0);
    GXSetColorUpdate(1);
    haze->draw();
    gfx.orthoGraph.setPort();
    GXSetAlphaUpdate(1);
    GXSetColorUpdate(0);
    drawPicture();
    haze->captureTexture->capture(0, 0, kCaptureFormat, false, false);
    GXSetColorUpdate(1);
    GXSetPixelFormat(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
}

TVsSelectCBWinNum::TVsSelectCBWinNum(QKRArchive* archive) : CallBack_CounterDay(kWinDigitNames, kPlaces, archive) {}

void TVsSelectCBWinNum::update() {
    if (countUpPending) {
        popper.setParam(0.5f, 30.0f, 0.8f, 0.0f);
        countUpPending = false;
    }
    CallBack_CounterDay::update();
    const float s = popper.calc();
    if (single) single->setScale(s, s);
}

void TVsSelectHandicapColumn::bindPanes(Q2DPane* left, Q2DPane* right, Q2DPane* front) {
    layers[kLeft] = left;
    layers[kRight] = right;
    layers[kFront] = front;
    for (int i = 0; i < kLayers; ++i) {
        layers[i]->setBasePosition(kBasePositions[i]);
        layers[i]->hide();
    }
}

void TVsSelectHandicapColumn::takeOffsets() {
    for (int i = 0; i < kLayers; ++i) layers[i]->setBasePosition(kBasePositions[i]);
    pc_vec3 left, right, front;
    layers[kLeft]->getGlobalCorner(&left, 0);
    layers[kRight]->getGlobalCorner(&right, 1);
    layers[kFront]->getGlobalCorner(&front, 0);
    rightOffset[0] = left.x - right.x;
    rightOffset[1] = left.y - right.y;
    frontOffset[0] = left.x - front.x;
    frontOffset[1] = left.y - front.y;
}

void TVsSelectHandicapColumn::setAlpha(std::uint8_t alpha) {
    for (Q2DPane* layer : layers) layer->setAlpha(alpha);
}

void TVsSelectHandicapColumn::clipBox(float out[4]) const {
    pc_vec3 corner;
    layers[kLeft]->getGlobalCorner(&corner, 2);
    out[0] = corner.x - VsHandicapColumn::kSpacing;
    out[1] = corner.y - kClipHeight;
    out[2] = out[0] + kClipSlots * VsHandicapColumn::kSpacing;
    out[3] = corner.y;
}

namespace {

// A layer drawn as a pane of its screen at (x, y) of the 640 x 480 space,
// its box scaled by the zoom: its own matrix is set so that, under its
// parent's, its box's top-left lands there, then both its matrices are
// given back.
void drawLayerAt(Q2DPane* layer, float x, float y, float zoom, const Q2DGrafContext& port) {
    const pc_mtx34& parent = layer->getParentPane()->getGlobalMtx();
    const Q2DBox& box = layer->getBox();
    pc_mtx34 kept, keptGlobal, placed;
    pc_mtx_copy(layer->getMtx(), kept);
    pc_mtx_copy(layer->getGlobalMtx(), keptGlobal);
    pc_mtx_identity(placed);
    placed[0][0] = zoom / parent[0][0];
    placed[1][1] = zoom / parent[1][1];
    placed[0][3] = (x - zoom * box.x0 - parent[0][3]) / parent[0][0];
    placed[1][3] = (y - zoom * box.y0 - parent[1][3]) / parent[1][1];
    layer->setMtx(placed);
    layer->show();
    layer->draw(0.0f, 0.0f, &port, false, true);
    layer->hide();
    // Its corners stay where its screen put it, for the offsets.
    layer->setMtx(kept);
    layer->setGlobalMtx(keptGlobal);
}

} // namespace

void TVsSelectHandicapColumn::draw(const VsHandicapColumn& column, float zoom, const Q2DGrafContext& port) {
    float clip[4];
    clipBox(clip);
    setLayoutScissor(clip);
    pc_vec3 origin;
    layers[kLeft]->getGlobalCorner(&origin, 0);
    for (const VsHandicapColumn::Slot& slot : column.slots) {
        const float x = origin.x + slot.x * zoom;
        const float y = origin.y + slot.offset * zoom;
        drawLayerAt(layers[kLeft], x, y, zoom, port);
        drawLayerAt(layers[kRight], x - rightOffset[0], y - rightOffset[1], zoom, port);
        drawLayerAt(layers[kFront], x + frontOffset[0] + kFrontNudge, y - frontOffset[1], zoom, port);
    }
    setLayoutScissor(kWholeScreen);
}
} // namespace Halvick
