// Pane callbacks of the dr widget library: extra drawing bound to single
// panes of a layout screen.
#pragma once

#include <cstdint>

#include "Z2DScreen/Z2DScreen.h"

namespace Z2QME {
class TRenderingProcessor;
}

namespace dr {
namespace Screen {

// Draws the message that the text-box pane's user tag names in place of the
// pane's own text, placed by the pane's base position.
class CallBack_Message : public Z2DScreen::CallBackNode {
public:
    // Takes the screens' renderer of the 2D library (null without one: the
    // pane then draws nothing).
    CallBack_Message();
    void draw(Graphics& graphics, Q2DGrafContext& context) override;

    Z2QME::TRenderingProcessor* renderer; // shared through the 2D library
    std::uint64_t messageTag = 0;         // the pane's user tag last seen
    std::uint32_t messageGroup = 0;
    std::uint32_t messageIndex = 0;
    float offsetX = 0.0f; // the alignment offset of the last draw
    float offsetY = 0.0f;
    float factors[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // handed to the renderer before each draw
};

// The message with its shadow. Here the pane draws neither: nothing makes one,
// and its draw does nothing.
class CallBack_MessageAndShadow final : public CallBack_Message {
public:
    void draw(Graphics& graphics, Q2DGrafContext& context) override;
};

// Binds a message callback to every text box of the screen whose user tag is
// not 0, depth first, and empties the box's own text.
void setCallBack_Message(Z2DScreen::Mgr* screen);

} // namespace Screen
} // namespace dr
