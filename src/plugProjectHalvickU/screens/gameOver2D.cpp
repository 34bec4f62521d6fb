#include "Halvick/GameOver2D.h"

#include <algorithm>

#include "Graphics.h"
#include "QSystem/Q2D/Q2DFlatDraw.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPictureEx.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"
#include "Z2DScreen/Z2DScreen.h"
#include "pc_port/gx/gx.h"

namespace Halvick {

namespace {

const char* const kGameOverSource = "gameOver2D";
constexpr float kGameOverInset = -15.2f;
// The pictures blend with the destination alpha the band left: source
// factor inverse destination alpha, destination factor destination alpha.
constexpr std::uint8_t kBlendMode = 1;
constexpr std::uint8_t kInverseDstAlpha = 7;
constexpr std::uint8_t kDstAlpha = 6;
constexpr float kMaskSize = 10.0f;
constexpr float kLogicalWidth = 640.0f;
constexpr float kLogicalHeight = 480.0f;

const char* const kRevealedTags[] = {"back", "efect_00", "efect_01"};

// Taken out and appended again, so that it draws after the mask pane.
Q2DPane* moveToEnd(Z2DScreen::Mgr_tuning* screen, const char* paneTag) {
    Q2DPane* pane = requirePane(screen, ::Screen::tag(paneTag), kGameOverSource);
    if (Q2DPane* parent = pane->getParentPane()) parent->removeChild(pane);
    screen->appendChild(pane);
    return pane;
}

} // namespace

TGameOverBase::TGameOverBase(const GameOverLook& look_) : TTestBase(look_.objName), look(look_) {}

void TGameOverBase::doCreate(QKRArchive* archive) {
    // These screens read no member: a scene without the game-over member
    // is a test of the screen alone.
    ::dr::Screen::DispMemberBase* member = getDispMember();
    testMode = !member || !member->isID(::Screen::ownerTag("HVHV"), ::Screen::tag("GOVER2D"));
    counter = 0;
    revealAlpha = 0;
    screen = new Z2DScreen::Mgr_tuning();
    if (!screen->set(look.layout, kLoadFlags, archive))
        QUTException::panicMissingFile(kGameOverSource, __LINE__, look.layout, "Z2Assert");
    mask = new TGXSetPane(::Screen::tag("test"), Q2DBox{0.0f, 0.0f, kMaskSize, kMaskSize},
                          static_cast<const QUTImageHeader*>(nullptr), 0x1100000);
    screen->appendChild(mask);
    for (int i = 0; i < 3; ++i) {
        pictures[i] = moveToEnd(screen, kRevealedTags[i]);
        if (Q2DMaterial* material = pictures[i]->getTypeID() == Q2DPane::TypePicture
                                        ? static_cast<Q2DPicture*>(pictures[i])->getMaterial()
                                        : nullptr)
            material->getPEBlock()->setBlend(kBlendMode, kInverseDstAlpha, kDstAlpha, 0);
    }
    capsule = moveToEnd(screen, "capsule");
    loadAnims(archive);
}

void TGameOverBase::loadAnims(QKRArchive* archive) {
    animCount = 0;
    for (const char* animName : look.anims)
        if (animName) anims[animCount++].init(archive, screen, animName);
}

void TGameOverBase::setScreenOffsetY(float y) {
    screen->offsetX = kGameOverInset;
    screen->offsetY = y + kGameOverInset;
}

void TGameOverBase::revealStep() {
    for (int i = 0; i < animCount; ++i) anims[i].update();
    screen->animate();
    screen->update();
    const float shown = counter < length ? float(counter) / float(length) * 255.0f : 255.0f;
    revealAlpha = alphaByte(shown * fadeAlpha);
    for (Q2DPane* pane : {pictures[1], pictures[2], capsule}) pane->setAlpha(revealAlpha);
    // Advanced after the alpha is set: the first active frame shows 0.
    counter = std::int16_t(std::clamp(counter + step, 0, int(length)));
}

bool TGameOverBase::doUpdate() {
    revealStep();
    return false;
}

bool TGameOverBase::doFadeOut() { return testMode ? fadeStep(Fade::Out) : true; }

// Destination alpha 255 - reveal over the band, colour left as it is.
void TGameOverBase::writeBandAlpha(std::uint32_t top, std::uint32_t bottom, std::uint32_t width) {
    q2d_pass_flat_colour(Q2DFlatColour::Vertex);
    GXSetColorUpdate(0);
    GXSetAlphaUpdate(1);
    GXSetDstAlpha(1, std::uint8_t(255 - revealAlpha));
    GXSetScissor(0, top, width, bottom);
    q2d_send_position_colour();
    const float y0 = 0.0f, y1 = kLogicalHeight;
    GXBegin(GX_PRIM_QUADS, GX_VTXFMT0, 4);
    GXPosition3f(0.0f, y0, 0.0f);
    GXColor4u8(0, 0, 0, 255);
    GXPosition3f(kLogicalWidth, y0, 0.0f);
    GXColor4u8(0, 0, 0, 255);
    GXPosition3f(kLogicalWidth, y1, 0.0f);
    GXColor4u8(0, 0, 0, 255);
    GXPosition3f(0.0f, y1, 0.0f);
    GXColor4u8(0, 0, 0, 255);
    GXEnd();
    GXSetDstAlpha(0, revealAlpha);
}

void TGameOverBase::doDraw(Graphics& gfx) {
    const pc_render_mode* mode = System::getRenderMode();
    const std::uint32_t width = mode ? mode->fb_width : 640;
    const std::uint32_t height = mode ? mode->efb_height : 480;
    std::uint32_t top = 0, bottom = height;
    if (screenPart == kTopHalf) bottom = height / 2;
    if (screenPart == kBottomHalf) top = height / 2;
    // A screen tried on its own asks for the frame format that keeps the
    // destination alpha the reveal writes.
    if (testMode) GXSetPixelFormat(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
    // The whole band's quad, cut to the band by the scissor.
    gfx.orthoGraph.setPort();
    writeBandAlpha(top, bottom, width);
    gfx.orthoGraph.setPort();
    GXSetScissor(0, top, width, bottom);
    screen->draw(gfx, gfx.orthoGraph);
    GXSetScissor(0, 0, width, height);
    GXSetColorUpdate(1);
    GXSetAlphaUpdate(1);
}

} // namespace Halvick
