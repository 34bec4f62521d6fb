#include "dr/ScreenCallBack.h"

#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DTextBox.h"
#include "SimpleMessage.h"
#include "Z2QME/TRenderingProcessor.h"
#include "dr/Lib2D.h"
#include "dr/ScreenUtil.h"
#include "pc_port/gx/gx.h"

namespace dr {
namespace Screen {

namespace {

// The text origin's distance from the box's top-left corner for a base
// position 0-8: columns left, centre, right; rows top, middle, bottom.
void alignmentOffset(const Q2DPane& pane, float& x, float& y) {
    static constexpr float kShare[] = {0.0f, 0.5f, 1.0f};
    const int base = pane.getBasePosition();
    x = pane.getWidth() * kShare[base % 3];
    y = pane.getHeight() * kShare[(base / 3) % 3];
}

// The tree below `pane` in draw order, `pane` first.
void bindMessagePanes(Z2DScreen::Mgr* screen, Q2DPane* pane) {
    if (pane->getTypeID() == Q2DPane::TypeTextBox && pane->getUserInfo() != 0) {
        screen->addCallBackPane(pane, new CallBack_Message);
        static_cast<Q2DTextBox*>(pane)->setString("");
    }
    for (Q2DPane* child = pane->getFirstChild(); child; child = child->getNextSibling())
        bindMessagePanes(screen, child);
}

} // namespace

CallBack_Message::CallBack_Message() : renderer(lib2D ? lib2D->renderer() : nullptr) {}

void CallBack_Message::draw(Graphics&, Q2DGrafContext& context) {
    if (!pane || !renderer || !isParentsVisible(pane)) return;
    const std::uint64_t tag = pane->getUserInfo();
    if (tag != messageTag) {
        messageTag = tag;
        std::uint16_t group = 0, index = 0;
        splitMessageTag(tag, group, index);
        messageGroup = group;
        messageIndex = index;
    }
    pc_mtx34 position;
    pc_mtx_concat(context.positionMatrix(), pane->getGlobalMtx(), position);
    GXLoadPositionMatrix(position, GX_PNMTX0);
    alignmentOffset(*pane, offsetX, offsetY);
    // The offset moves what is drawn, not the measured lines: alignment
    // inside the box stays the renderer's.
    renderer->setTextBoxInfo(pane);
    renderer->offsetX = -offsetX;
    renderer->offsetY = -offsetY;
    for (int i = 0; i < 4; ++i) renderer->colourFactor[i] = factors[i];
    renderer->drawMessage(std::uint16_t(messageGroup), std::uint16_t(messageIndex));
}

void CallBack_MessageAndShadow::draw(Graphics&, Q2DGrafContext&) {}

void setCallBack_Message(Z2DScreen::Mgr* screen) {
    if (screen) bindMessagePanes(screen, screen);
}

} // namespace Screen
} // namespace dr
