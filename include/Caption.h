// The captions of a movie: a list of entries read from the movie's caption
// file, each naming a message and the movie frames it covers. While the movie
// plays the entry of the frame drawn is the current one.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Z2QME/windowMessage.h"

class Graphics;
class Stream;

namespace Z2QME::Caption {

// The caption's characters: no drum; each fades in over 0.2667 s after it is
// first drawn, all of them times the caption's own alpha as it fades out.
class TRenderingProcessor : public Window::TRenderingProcessor {
public:
    static constexpr float kAppearSeconds = 0.2667f;
    using Window::TRenderingProcessor::TRenderingProcessor;
    int getCharacterAlpha(float x, float y, pc_mtx34* out, pc_mtx34* shadow) override;
    void onNewDrawInfo(Window::DrawInfo& info) override { info.end = kAppearSeconds; }

    float captionAlpha = 1.0f;
};

// One caption on screen: off, showing from its start frame to its end
// frame, then fading out over six frames.
class TControl : public Window::TControl {
public:
    enum State : int { kOff = 0, kShowing = 1, kFading = 2 };
    static constexpr int kFadeFrames = 6;
    static constexpr int kDrawInfos = 256;
    // Its place on the screen.
    static constexpr float kCaptionY = 290.0f;
    static constexpr float kBoxHeight = 200.0f;

    bool onInit() override;
    Z2QME::TSequenceProcessor* createSequenceProcessor() override;
    Z2QME::TRenderingProcessor* createRenderingProcessor() override;
    void draw(Graphics* graphics) override;

    void setCaption(const char* tag, int start, int end);
    // The movie's frame on screen; false while off.
    using Window::TControl::update;
    bool update(int frame);
    bool isOff() const { return state == kOff; }
    TRenderingProcessor* captionRendering() const { return static_cast<TRenderingProcessor*>(mRendering); }

    State state = kOff;
    int startFrame = 0;
    int endFrame = 0;
    int fadeFrames = kFadeFrames;
};

} // namespace Z2QME::Caption

namespace Caption {

struct Node : public CNode {
    // The message identifier: up to 8 characters, zero-filled.
    char messageId[9] = {};
    std::uint16_t firstFrame = 0;
    std::uint16_t lastFrame = 0;
};

class Mgr : public CNode {
public:
    static constexpr int kControls = 3;

    Mgr();
    ~Mgr() override;

    // Removes all captions.
    void reset();
    // Reads a caption file from a text stream: the entry count, then per entry
    // the message identifier and its first and last frame. A file that ends
    // early or does not read as captions logs one line and leaves no
    // captions; false then.
    bool load(Stream& stream);
    // A negative frame does nothing; otherwise the current entry becomes the
    // first whose last frame is at or after `frame` (none past the last),
    // a new one is started on a free control (a fourth overlapping three
    // shown is a program error), and every control follows the frame.
    void update(int frame);
    // The controls that are not off, over the movie picture.
    void draw(Graphics& g);
    Z2QME::Caption::TControl* control(int i) const { return i >= 0 && i < kControls ? controls[i] : nullptr; }

    const Node* getCurrent() const { return mCurrent; }
    int getEntryCount() { return getChildCount(); }
    // Times a new current entry's message was started.
    int getStartCount() const { return mStarts; }

protected:
    // A caption control, initialised; none while the message manager is
    // not there.
    virtual Z2QME::Caption::TControl* newControl();

private:
    // The controls need the message manager; they are made once it exists.
    bool makeControls();
    void startOnFreeControl(const Node& node);

    Node* mCurrent = nullptr;
    int mStarts = 0;
    Z2QME::Caption::TControl* controls[kControls] = {};
};

} // namespace Caption
