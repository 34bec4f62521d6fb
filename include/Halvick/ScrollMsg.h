// A message callback whose text is longer than its box: the encyclopedia's
// description window and the front end's card-reader explanation both scroll
// their text with it. It lives in the dr library, below both screens.
#pragma once

#include "dr/ScreenCallBack.h"

namespace Z2QME::IllustratedBook {
class TControl;
}

namespace Halvick {

// The source unit named by the books' layout and range assertions.
inline constexpr const char* kZukanSource = "zukan2D";

// A message callback whose text is longer than its box: the whole message
// laid out by the encyclopedia's message control, scrolled line by line.
class TCallbackScrollMsg : public dr::Screen::CallBack_Message {
public:
    // One set of text metrics for every scroll message of the program.
    static constexpr float kCharSize = 48.0f;
    static constexpr float kLineSpacing = 15.0f;
    static constexpr float kScrollSpeed = 3.5f;
    static constexpr float kScrollSmoothing = 0.08f;
    static float sCharSize;
    static float sLineSpacing;

    // A message control of its own, initialised and reset; a caller with
    // message tables of its own hands its control in (the callback owns it).
    TCallbackScrollMsg();
    explicit TCallbackScrollMsg(Z2QME::IllustratedBook::TControl* control_);
    ~TCallbackScrollMsg() override;
    TCallbackScrollMsg(const TCallbackScrollMsg&) = delete;
    TCallbackScrollMsg& operator=(const TCallbackScrollMsg&) = delete;

    // Back to the top of the bound pane's message (its user tag), with the
    // shared metrics.
    void reset();
    void update() override;
    void draw(Graphics& graphics, Q2DGrafContext& context) override;
    // The bound pane must be a text box.
    void setTextBox();
    // +1 toward the start of the text, -1 toward its end; the new offset.
    float scroll(float direction);
    // Offset over the largest offset: 0 at the top, 1 at the end and for a
    // text that fits its box.
    float getScrollRatio() const;

    Z2QME::IllustratedBook::TControl* control = nullptr;
    // The pane's matrix through its context's, as the last draw used it.
    pc_mtx34 placed{};
};

} // namespace Halvick
