// The encyclopedia's text: the whole message at once, in a text box of the
// page's layout, scrolled line by line with the stick (snapped to whole
// lines) and followed smoothly; its characters roll over the box's edges
// like the message window's, without popping in.
#pragma once

#include "Z2QME/windowMessage.h"

class Q2DPane;

namespace Z2QME::IllustratedBook {

// The whole text at once, without voices; it has no pages to wait at.
class TSequenceProcessor : public Z2QME::TSeqProcNoSeq {
public:
    using TSeqProcNoSeq::TSeqProcNoSeq;
};

class TRenderingProcessor : public Z2QME::Window::TRenderingProcessor {
public:
    using Z2QME::Window::TRenderingProcessor::TRenderingProcessor;
    // Upright at its place on the drum, at its own size.
    void makeCharacterMatrix(pc_mtx34 out, const Z2QME::Window::DrawInfo& info, float angle, float x, float y,
                             float depth) override;
};

class TControl : public Z2QME::Window::TControl {
public:
    static constexpr int kDrawInfos = 512;
    static constexpr float kScrollSpeed = 3.5f;
    static constexpr float kFollowRate = 0.08f;

    bool onInit() override;
    bool updateWithPads(QUTGamePad* pad1, QUTGamePad* pad2) override;
    void drawWith(const pc_mtx34* firstMatrix, const pc_mtx34* secondMatrix) override;
    void reset() override;
    Z2QME::TSequenceProcessor* createSequenceProcessor() override;
    Z2QME::TRenderingProcessor* createRenderingProcessor() override;

    // The page's text box, which must be one.
    void setTextBox(Q2DPane* pane);
    // The stick's push (negative: on down the text); answers the snapped
    // scroll before it is kept within the text; 0 lets go of the stick.
    float scroll(float input);
    // How far down the text is scrolled: 0 at its top, 1 at its end (and
    // for a text that fits the box).
    float getScrollRatio() const;

    Q2DPane* textBox = nullptr;
    float scrollTarget = 0.0f;
    float snappedScroll = 0.0f;
    float lowestScroll = 0.0f;
    float scrollSpeed = kScrollSpeed;
    float followRate = kFollowRate;

private:
    void updateLowestScroll();
};

} // namespace Z2QME::IllustratedBook
