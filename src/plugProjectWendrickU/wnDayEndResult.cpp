#include "wn/DayEndResult.h"

#include "Graphics.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenUtil.h"
#include "pc_port/gx/gx.h"
#include "wn/ScreenUtil.h"

namespace wn::Screen {

namespace {

const char* const kWnDayEndResultSource = "wnDayEndResult";
constexpr std::uint32_t kTitleLoadFlags = 0x1040000;
constexpr std::uint32_t kPadA = 0x100;
// The title's glow pictures add themselves over what the frame holds,
// weighted by the destination's alpha: blend, source alpha, destination
// alpha, no logic operation.
constexpr std::uint64_t kGlowPanes[] = {::Screen::tag("nuki_tex"), ::Screen::tag("efect_00"),
                                        ::Screen::tag("efect_01")};
constexpr std::uint8_t kGlowBlend[4] = {1, 7, 6, 0};

// The frame advances by the frame step and wraps at the animation's end.
void loopFrame(float& frame, const Q2DAnmBase& animation, float step) {
    frame += step;
    if (frame >= float(animation.getFrameMax())) frame = 0.0f;
}

void blendGlow(Z2DScreen::Mgr_tuning& screen) {
    for (std::uint64_t tag : kGlowPanes) {
        Q2DPane* pane = screen.search(tag);
        if (!pane || pane->getTypeID() != Q2DPane::TypePicture) continue;
        Q2DMaterial* material = static_cast<Q2DPicture*>(pane)->getMaterial();
        if (material) material->getPEBlock()->setBlend(kGlowBlend[0], kGlowBlend[1], kGlowBlend[2], kGlowBlend[3]);
    }
}

// The whole render area's alpha becomes 255, its colours untouched.
void fillDestinationAlpha(Graphics& gfx) {
    GXSetColorUpdate(0);
    GXSetAlphaUpdate(1);
    Q2DOrthoGraph& ortho = gfx.orthoGraph;
    ortho.setColor(Q2DColor{255, 255, 255, 255});
    ortho.fillBox(ortho.orthoBox());
    GXSetColorUpdate(1);
}

} // namespace

std::uint32_t SceneDayEndResultTitl::getOwnerID() { return DispDayEndResultTitl::kOwner; }
std::uint64_t SceneDayEndResultTitl::getMemberID() { return DispDayEndResultTitl::kMember; }

void SceneDayEndResultTitl::doCreateObjects(QKRArchive* archive) { registObj(new ObjDayEndResultTitl(), archive); }

void ObjDayEndResultTitl::doCreate(QKRArchive* archive) {
    screen = wnUtilLoadLayout(archive, "result_title_new.blo", kTitleLoadFlags, kWnDayEndResultSource, __LINE__);
    transform = wnUtilLoadAnimation(archive, "result_title_new.bck", kWnDayEndResultSource, __LINE__);
    texture = wnUtilLoadAnimation(archive, "result_title_new.btk", kWnDayEndResultSource, __LINE__);
    screen->setAnimation(transform);
    screen->setAnimation(texture);
    wnUtilSetAlphaInheritedAll(screen);
    blendGlow(*screen);
    screen->setAlpha(alpha);
}

void ObjDayEndResultTitl::animate() {
    transform->setFrame(transformFrame);
    texture->setFrame(textureFrame);
    screen->animate();
    const float step = ::dr::Screen::frameClock().factor;
    loopFrame(transformFrame, *transform, step);
    loopFrame(textureFrame, *texture, step);
}

// The fade goes by display frames, not by ticks.
bool ObjDayEndResultTitl::doFadeIn() {
    animate();
    screen->setAlpha(alpha);
    if (alpha > 255 - kAlphaStep) {
        alpha = 255;
        screen->setAlpha(alpha);
        return true;
    }
    alpha = std::uint8_t(alpha + kAlphaStep);
    return false;
}

bool ObjDayEndResultTitl::doUpdate() {
    animate();
    if (::dr::Screen::frameClock().tick) ++ticks;
    const QUTGamePad* pad = getGamePad();
    const bool pressedA = pad && (pad->getTrigger() & kPadA);
    return ticks >= kShownTicks || pressedA;
}

bool ObjDayEndResultTitl::doFadeOut() {
    animate();
    screen->setAlpha(alpha);
    if (alpha < kAlphaStep) {
        alpha = 0;
        screen->setAlpha(alpha);
        return true;
    }
    alpha = std::uint8_t(alpha - kAlphaStep);
    return false;
}

// The item page takes the record the pages share.
void ObjDayEndResultTitl::doFadeOutDone() {
    ::Screen::SceneBase* scene = getOwner();
    const SArgDayEndResultItem forward(DayEndDirection::Forward);
    if (scene->setScene(::Screen::SetSceneArg(SArgDayEndResultItem::kSceneType, ::Screen::SwitchTiming::AfterEnd,
                                              ::Screen::Backup::Drop, scene->getDispMember())))
        scene->startScene(&forward);
}

void ObjDayEndResultTitl::doDraw(Graphics& gfx) {
    gfx.orthoGraph.setPort();
    fillDestinationAlpha(gfx);
    screen->draw(gfx, gfx.orthoGraph);
}

} // namespace wn::Screen
