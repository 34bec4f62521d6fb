// The draw-after callback: a hidden picture's copy drawn after its screen in
// the full-screen orthographic view, widened on a wide display so that it
// keeps its shape outside the centred 4:3 area.
#include "Graphics.h"
#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/DispMember.h"
#include "dr/ScreenSwing.h"
#include "dr/ScreenUtil.h"
#include "pc_port/present/present_2d.h"

namespace dr::Screen {

namespace {

// The orthographic view with its left and right edges moved out by
// (factor - 1) x half its width.
Q2DOrthoGraph widenedOrtho(const Q2DOrthoGraph& ortho, float factor) {
    Q2DOrthoGraph wide = ortho;
    Q2DBox box = ortho.orthoBox();
    const float out = (factor - 1.0f) * box.width() * 0.5f;
    box.x0 -= out;
    box.x1 += out;
    wide.setOrthoBox(box, ortho.orthoNear(), ortho.orthoFar());
    return wide;
}

void drawCopyAt(Q2DPicture* copy, const Q2DBox& box) {
    copy->draw(box.x0, box.y0, box.width(), box.height(), false, false, false);
}

} // namespace

void CallBack_DrawAfter::draw(Graphics& graphics, Q2DGrafContext& context) {
    if (!enabled || !source || !copy) return;
    pc_vec3 first, fourth;
    source->getGlobalCorner(&first, 0);
    source->getGlobalCorner(&fourth, 3);
    const Q2DBox box{first.x, first.y, fourth.x, fourth.y};
    const float factor = Q2DPerspGraph::sWideFactor;
    if (factor > 1.0f && context.getContextKind() != Q2DGrafContext::KindPersp) {
        Q2DOrthoGraph wide = widenedOrtho(graphics.orthoGraph, factor);
        pc_gx_hold_unmapped_ortho(true);
        wide.setPort();
        drawCopyAt(copy, box);
        pc_gx_hold_unmapped_ortho(false);
    } else {
        graphics.orthoGraph.setPort();
        drawCopyAt(copy, box);
    }
    context.setPort();
}

Q2DPicture* copyPictureAtOrigin(const Q2DPicture* picture, std::uint64_t tag) {
    auto* copy = new Q2DPicture(tag, Q2DBox{0.0f, 0.0f, picture->getWidth(), picture->getHeight()});
    if (QUTTexture* texture = picture->getTexture(0)) copy->appendTexture(texture->getHeader(), 1.0f);
    copy->setBlackWhite(picture->getBlack(), picture->getWhite());
    copy->setAlpha(picture->getAlpha());
    const GXColor* corners = picture->getCornerColors();
    copy->setCornerColor(corners[0], corners[1], corners[2], corners[3]);
    copy->setTexCoords(picture->getTexCoords());
    copy->setBasePosition(0);
    return copy;
}

CallBack_DrawAfter* setCallBack_DrawAfter(Z2DScreen::Mgr* screen, std::uint64_t tag) {
    auto* source = static_cast<Q2DPicture*>(searchPane(screen, tag));
    auto* after = new CallBack_DrawAfter;
    after->source = source;
    after->copy = copyPictureAtOrigin(source, ::Screen::tag("drDAcopy"));
    source->hide();
    after->enabled = true;
    screen->addCallBack(tag, after);
    return after;
}

} // namespace dr::Screen
