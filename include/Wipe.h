// Screen transitions run after a section's drawing: fade to black, fade in
// from black, a short fade out then in, an instant black or clear screen. A
// wipe draws a full-screen box whose alpha follows its progress and then
// advances the progress by the frame time. When the headset shows fades
// itself, the wipe reports its opacity as the frame's headset fade level
// instead of drawing.
#pragma once

#include <cstdint>

#include "CNode.h"

class WipeBase : public CNode {
public:
    WipeBase();
    ~WipeBase() override = default;

    // One frame: draw, then advance by the frame time.
    virtual void update();
    // Draws the current progress; a wipe that has drawn progress 1 stops.
    virtual void draw();
    virtual bool isWipeIn() { return false; }
    virtual bool isWipeOut() { return false; }
    virtual void onStart() {}
    virtual void doDraw(float) {}

    // Restarts from progress 0 (also while running).
    void start(float duration_);
    bool isActive() const { return active != 0; }

    float progress = 0.0f;
    float duration = 1.0f; // seconds
    std::uint8_t active = 0;
    std::uint8_t spareFlag = 1;

    // The running step of a wipe driven by another (the out-in fader's
    // phases): draw, stop after drawing 1, else advance.
    void stepEmbedded();
};

// The faders fill the screen in `color` with an alpha of their own.
class WipeInFader : public WipeBase {
public:
    // Covered for the first fifth, then clearing to alpha 0 at progress 1.
    static std::uint8_t alphaAt(float t);
    bool isWipeIn() override { return progress > 0.5f; }
    bool isWipeOut() override { return progress < 0.5f; }
    void doDraw(float t) override;

    std::uint8_t color[3] = {0, 0, 0};
    std::uint8_t spare = 0;
};

class WipeOutFader : public WipeBase {
public:
    // Fully covered from progress 0.8 on.
    static std::uint8_t alphaAt(float t);
    bool isWipeIn() override { return progress < 0.5f; }
    bool isWipeOut() override { return progress > 0.5f; }
    void doDraw(float t) override;

    std::uint8_t color[3] = {0, 0, 0};
    std::uint8_t spare = 0;
};

class BlackFader : public WipeBase {
public:
    bool isWipeIn() override { return black == 0; }
    bool isWipeOut() override { return black != 0; }
    // A solid box while `black` is 1, a fully transparent one otherwise.
    void doDraw(float t) override;

    std::uint8_t color[3] = {0, 0, 0};
    std::uint8_t spare = 0;
    std::uint8_t black = 1;
};

// A fade out over 0.1 s, one frame undrawn, then a fade in over the rest.
class WipeOutInFader : public WipeBase {
public:
    static constexpr float kOutDuration = 0.1f;

    bool isWipeIn() override { return outPhase ? progress < 0.5f : progress > 0.5f; }
    bool isWipeOut() override { return !isWipeIn(); }
    void onStart() override;
    void doDraw(float t) override;

    WipeOutFader out;
    WipeInFader in;
    std::uint8_t outPhase = 0;
};

// Declared; nothing builds one.
class BallFader : public WipeBase {
public:
    bool isWipeOut() override { return true; }
};

// The fill every fader draws: the orthographic context of the current
// graphics object, then a box over the render mode unless the headset takes
// the alpha (true: nothing drawn).
bool wipe_vr_fade_hook(std::uint8_t alpha);
// The headset fade level of this frame (0..1), reset to 0; once per headset
// frame.
float wipe_take_vr_fade();
// Raises the headset fade level to x when x is greater.
void wipe_raise_vr_fade(float x);
// Forgets the switches read from the environment and the fade level (tests).
void wipe_reset_state();
