/*
 * Ties callback nodes to the panes of a 2D layout and runs them with it. Both ways of adding a
 * node end in bind, which sets its pane, initialises it and then puts it in the callbacks tree.
 * Update and draw walk that tree's direct children, with the layout drawn before them. The tuning
 * variant rebuilds the screen's matrix from its scale and offset first.
 */
#include "Z2DScreen/Z2DScreen.h"

#include "QSystem/Q2D/Q2DGrafContext.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "System.h"
#include "pc_port/host/pc_vi.h"

namespace Z2DScreen {

namespace {
const char* const kZ2dScreenSource = "Z2DScreen";
// The frame when no render mode is set.
constexpr float kDefaultWidth = 640.0f;
constexpr float kDefaultHeight = 480.0f;
} // namespace

void Mgr::bind(Q2DPane* pane, CallBackNode* node) {
    node->pane = pane;
    node->doInit();
    callbacks.add(node);
}

Q2DPane* Mgr::addCallBack(std::uint64_t tag, CallBackNode* node) {
    if (!node) QUTException::panic(kZ2dScreenSource, __LINE__, "Z2Assert");
    Q2DPane* pane = search(tag);
    // For an unknown tag the node is left untouched: not initialised, and so not updated or drawn.
    if (!pane) return nullptr;
    bind(pane, node);
    return pane;
}

void Mgr::addCallBackPane(Q2DPane* pane, CallBackNode* node) {
    if (!node) QUTException::panic(kZ2dScreenSource, __LINE__, "Z2Assert");
    bind(pane, node);
}

void Mgr::update() {
    for (CNode* n = callbacks.child; n; n = n->next) static_cast<Node*>(n)->update();
}

void Mgr::drawLayoutAndNodes(Graphics& gfx, Q2DGrafContext& context) {
    Q2DScreen::draw(0.0f, 0.0f, &context);
    for (CNode* n = callbacks.child; n; n = n->next) static_cast<Node*>(n)->draw(gfx, context);
}

void Mgr::draw(Graphics& gfx, Q2DGrafContext& context) { drawLayoutAndNodes(gfx, context); }

void Mgr_tuning::draw(Graphics& gfx, Q2DGrafContext& context) {
    const pc_render_mode* mode = System::getRenderMode();
    const float width = mode ? mode->fb_width : kDefaultWidth;
    const float height = mode ? mode->efb_height : kDefaultHeight;
    rotate(width / 2, height / 2, 'z', 0.0f);
    setScale(scaleX, scaleY);
    makeMatrix(getTranslateX(), getTranslateY());
    // Adding the difference lands on the offset itself: from 10 to an offset of 25 it adds 15.
    addTranslation(offsetX - getTranslateX(), offsetY - getTranslateY());
    makeMatrix(offsetX, offsetY);
    drawLayoutAndNodes(gfx, context);
}

} // namespace Z2DScreen
