/*
 * Scrolls a text box by lines and draws its characters turned about the x axis. Input moves a
 * target between zero, the top, and a negative lowest value; each pad update then eases the
 * renderer's offset towards it. Without input the target settles on the last snapped line. Drawing
 * without a matrix needs the text box to be set first.
 */
#include "Z2QME/illustratedBookMessage.h"

#include <algorithm>
#include <cmath>

#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace Z2QME::IllustratedBook {

namespace {

constexpr const char* kIllustratedBookMessageSource = "src/sysVTU/illustratedBookMessage";
// The values are per sixtieth of a second.
constexpr float kIllustratedBookFrameRate = 60.0f;

} // namespace

void TRenderingProcessor::makeCharacterMatrix(pc_mtx34 out, const Z2QME::Window::DrawInfo&, float angle, float x,
                                              float y, float depth) {
    pc_mtx_rotate(out, 'x', angle);
    out[0][3] = x;
    out[1][3] = y;
    out[2][3] = depth;
}

Z2QME::TSequenceProcessor* TControl::createSequenceProcessor() { return new TSequenceProcessor(mReference, this); }
Z2QME::TRenderingProcessor* TControl::createRenderingProcessor() { return new TRenderingProcessor(mReference); }

bool TControl::onInit() {
    Z2QME::Window::TControl::onInit();
    initDrawInfo(kDrawInfos);
    return true;
}

void TControl::setTextBox(Q2DPane* pane) {
    if (!pane || pane->getTypeID() != Q2DPane::TypeTextBox)
        QUTException::panic(kIllustratedBookMessageSource, __LINE__, "Z2Assert");
    textBox = pane;
    mRendering->setTextBoxInfo(pane);
}

// The lowest scroll shows the last line at the box's bottom, in whole lines.
void TControl::updateLowestScroll() {
    const float spacing = mRendering->defaultLineSpacing;
    // With a box height of 110, spacing 20 and a count of 9, this is -90, cut towards zero to -80.
    // A short text gives zero or more, which scroll and getScrollRatio take as nothing to scroll.
    const float lowest = mRendering->boxHeight - float(mRendering->getMeasuredLineCount() + 1) * spacing;
    lowestScroll = spacing > 0.0f ? std::trunc(lowest / spacing) * spacing : lowest;
}

bool TControl::updateWithPads(QUTGamePad*, QUTGamePad*) {
    const bool result = update();
    updateLowestScroll();
    const float seconds = Z2QME::Window::frameSeconds();
    // At a sixtieth of a second a frame, this closes followRate of the remaining gap; longer
    // frames close more.
    mRendering->offsetY += followRate * (scrollTarget - mRendering->offsetY) * kIllustratedBookFrameRate * seconds;
    return result;
}

float TControl::scroll(float input) {
    if (input == 0.0f) {
        scrollTarget = snappedScroll;
        return snappedScroll;
    }
    const float low = std::min(lowestScroll, 0.0f);
    const float seconds = Z2QME::Window::frameSeconds();
    scrollTarget = std::clamp(scrollTarget + scrollSpeed * input * kIllustratedBookFrameRate * seconds, low, 0.0f);
    const float spacing = mRendering->defaultLineSpacing;
    float lines = spacing > 0.0f ? std::trunc(scrollTarget / spacing) : 0.0f;
    // Truncation rounds towards the top, so moving down takes one line more. With spacing 20 and a
    // target of -50, negative input snaps to -60 and positive input to -40.
    if (input < 0.0f) lines -= 1.0f;
    const float snapped = lines * spacing;
    snappedScroll = std::clamp(snapped, low, 0.0f);
    return snapped;
}

// Runs from 0 at the top to 1 at the lowest line: -40 of -80 gives 0.5. The test also avoids
// dividing by zero.
float TControl::getScrollRatio() const { return lowestScroll >= 0.0f ? 1.0f : scrollTarget / lowestScroll; }

void TControl::drawWith(const pc_mtx34* firstMatrix, const pc_mtx34* secondMatrix) {
    if (!firstMatrix) {
        if (!textBox) QUTException::panic(kIllustratedBookMessageSource, __LINE__, "Z2Assert");
        firstMatrix = &textBox->getGlobalMtx();
    }
    Z2QME::Window::TControl::drawWith(firstMatrix, secondMatrix);
}

void TControl::reset() {
    Z2QME::Window::TControl::reset();
    scrollTarget = snappedScroll = lowestScroll = 0.0f;
}

} // namespace Z2QME::IllustratedBook
