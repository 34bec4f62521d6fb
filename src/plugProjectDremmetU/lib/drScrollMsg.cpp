#include "Halvick/ScrollMsg.h"

#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "SimpleMessage.h"
#include "Z2QME/TRenderingProcessor.h"
#include "Z2QME/illustratedBookMessage.h"

namespace Halvick {

namespace {

// A scroll message bound to a pane that is no text box.
[[noreturn]] void layoutError(int line) { QUTException::panic(kZukanSource, line, "Z2Assert"); }

} // namespace

float TCallbackScrollMsg::sCharSize = TCallbackScrollMsg::kCharSize;
float TCallbackScrollMsg::sLineSpacing = TCallbackScrollMsg::kLineSpacing;

TCallbackScrollMsg::TCallbackScrollMsg() : TCallbackScrollMsg(nullptr) {}

TCallbackScrollMsg::TCallbackScrollMsg(Z2QME::IllustratedBook::TControl* control_) : control(control_) {
    sCharSize = kCharSize;
    sLineSpacing = kLineSpacing;
    if (!control) {
        control = new Z2QME::IllustratedBook::TControl;
        control->init();
    }
    reset();
}

TCallbackScrollMsg::~TCallbackScrollMsg() { delete control; }

void TCallbackScrollMsg::reset() {
    control->reset();
    if (pane) {
        std::uint16_t group = 0, index = 0;
        splitMessageTag(pane->getUserInfo(), group, index);
        messageTag = pane->getUserInfo();
        messageGroup = group;
        messageIndex = index;
        control->setMessageCode(group, index);
        control->rendering()->setTextBoxInfo(pane);
        control->textBox = pane;
    }
    // The renderer's line pitch is the message library's own (its character
    // size and spacing together); only the scroll feel is the books'.
    control->scrollSpeed = kScrollSpeed;
    control->followRate = kScrollSmoothing;
}

void TCallbackScrollMsg::update() { control->updateWithPads(nullptr, nullptr); }

// The letters stand where the context draws the pane: its place (a
// perspective port's view) before the pane's own matrix.
void TCallbackScrollMsg::draw(Graphics&, Q2DGrafContext& context) {
    if (!pane || !pane->isVisible()) return;
    pc_mtx_concat(context.positionMatrix(), pane->getGlobalMtx(), placed);
    control->drawWith(&placed, nullptr);
}

void TCallbackScrollMsg::setTextBox() {
    if (!pane || pane->getTypeID() != Q2DPane::TypeTextBox) layoutError(__LINE__);
    control->setTextBox(pane);
}

float TCallbackScrollMsg::scroll(float direction) { return control->scroll(direction); }

float TCallbackScrollMsg::getScrollRatio() const { return control->getScrollRatio(); }

} // namespace Halvick
