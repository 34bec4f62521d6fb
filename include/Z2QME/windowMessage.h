// The message window drawn in perspective: its characters pop in one by one
// (each with a draw info that times its appearance), roll over a drum of
// radius 30 at the box's top and bottom edges, fading out over those 30
// units, and every page scrolls up one box height in half a second (a
// quarter with B held) with an ease in and out while the text holds. The
// captions of pre-rendered movies derive from it.
#pragma once

#include <cstdint>

#include "Z2QME/TRenderingProcessor.h"
#include "Z2QME/messageObj.h"
#include "Z2QME/messageSequence.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

class Graphics;

namespace Z2QME::Window {

// One shown character's appearance: which character (-1 free) and how far
// its appearance has come.
struct DrawInfo {
    static constexpr float kDefaultEnd = 0.5f;
    int index = -1;
    float timer = 0.0f;
    float end = kDefaultEnd;
};

// A character's place on the drum: its alpha before the text alpha, the
// drum angle (radians) and the depth it sinks to.
struct DrumPlace {
    int alpha = 0;
    float angle = 0.0f;
    float depth = 0.0f;
    bool drawn = false;
};
// Where a character at pen height y sits in a box `boxHeight` high.
DrumPlace drumPlace(float y, float boxHeight, float radius);

// The ease of a page scroll after `timer` seconds: 0 to 1 over half a
// second; done past it.
float pageScrollFactor(float timer, bool* done);

class TSequenceProcessor : public Z2QME::TSequenceProcessor {
public:
    static constexpr std::uint32_t kFirstCharacterVoice = 6214;
    static constexpr std::uint32_t kNextCharacterVoice = 6224;
    static constexpr std::uint32_t kPageEndVoice = 6239;
    static constexpr std::uint32_t kSkipSound = 6254;
    using Z2QME::TSequenceProcessor::TSequenceProcessor;

    void onFirstCharacter() override;
    void onNextCharacter() override;
    void onPageEndWait() override;
    void onSkip() override;

private:
    bool voicesMuted() const;
};

class TRenderingProcessor : public Z2QME::TRenderingProcessor {
public:
    static constexpr float kDrumRadius = 30.0f;
    static constexpr float kShadowX = 10.0f;
    static constexpr float kShadowY = 5.0f;

    explicit TRenderingProcessor(const QMessage::TReference* reference) : Z2QME::TRenderingProcessor(reference) {}
    ~TRenderingProcessor() override;

    // The draw infos: all free, a program error when some exist already.
    void initDrawInfo(int count);
    // Alpha 0..255 of the character at pen (x, y), with its matrix (and its
    // shadow's) when asked for: through the first and second matrices.
    virtual int getCharacterAlpha(float x, float y, pc_mtx34* out, pc_mtx34* shadow);
    virtual void makeCharacterMatrix(pc_mtx34 out, const DrawInfo& info, float angle, float x, float y, float depth);
    virtual void onNewDrawInfo(DrawInfo&) {}

    void onUpdate(bool result) override;
    void onControlReset() override;
    float drawCharacter(float x, float y, float width, float height, int code, bool flag) override;
    float drawRubyCharacter(float x, float y, float width, float height, int code, bool flag) override;
    bool checkVisible(float x, float y) override;

    int activeCount() const { return activeInfos; }
    int freeCount() const { return freeInfos; }
    const DrawInfo* drawInfo(int slot) const { return slot >= 0 && slot < infoCount ? &infos[slot] : nullptr; }

    float drumRadius = kDrumRadius;

protected:
    DrawInfo* takeDrawInfo(int index);
    DrawInfo* findActive(int index);

    DrawInfo* infos = nullptr;
    int infoCount = 0;
    // The first `activeInfos` slots in order of use are active; the rest
    // free. A slot goes back to the free ones only by a reset.
    int activeInfos = 0;
    int freeInfos = 0;
};

class TControl : public Z2QME::TControl {
public:
    // The text's place in the window's layout.
    static constexpr float kTextX = 50.0f;
    static constexpr float kTextY = 232.0f;

    bool onInit() override;
    bool updateWithPads(QUTGamePad* pad1, QUTGamePad* pad2) override;
    void draw(Graphics* graphics) override;
    void reset() override;
    Z2QME::TSequenceProcessor* createSequenceProcessor() override;
    Z2QME::TRenderingProcessor* createRenderingProcessor() override;
    void initDrawInfo(int count);

    TRenderingProcessor* windowRendering() const { return static_cast<TRenderingProcessor*>(mRendering); }

    float scrollTimer = 0.0f;
    float scrollStart = 0.0f;
    float scrollTarget = 0.0f;
    bool scrolling = false;

private:
    void stepPageScroll(QUTGamePad* pad1);
};

// Seconds of this frame.
float frameSeconds();

} // namespace Z2QME::Window
