// A colour over the screen (or a box of it) whose alpha is the fade level,
// faded in or out over a number of frames. It counts only frames that advance
// game time, so a fade keeps its pace when the display runs faster than the
// game.
#pragma once

#include <cstdint>

#include "pc_port/gx/gx.h"

class QUTFader {
public:
    static constexpr int kCovered = 0;
    static constexpr int kClear = 1;
    static constexpr int kFadingIn = 2;  // the cover disappears
    static constexpr int kFadingOut = 3; // the cover appears

    QUTFader(int x, int y, int width, int height, GXColor color);
    virtual ~QUTFader() = default;
    QUTFader(const QUTFader&) = delete;
    QUTFader& operator=(const QUTFader&) = delete;

    // Only from covered; whether it started.
    virtual bool startFadeIn(std::uint16_t frames);
    // Only from clear; whether it started.
    virtual bool startFadeOut(std::uint16_t frames);
    virtual void draw();

    // Once a frame, by the display.
    void control();

    // After `frames` advancing frames the status becomes `status`.
    void setDelayedStatus(int frames, int status) {
        mDelay = frames;
        mPendingStatus = status;
    }
    int getStatus() const { return mStatus; }
    void setStatus(int status) { mStatus = status; }
    std::uint8_t getAlpha() const { return mColor.a; }
    GXColor getColor() const { return mColor; }
    int getDelay() const { return mDelay; }

private:
    void advance();

    int mStatus = kCovered;
    std::uint16_t mDuration = 0;
    std::uint16_t mCounter = 0;
    GXColor mColor;
    float mLeft, mTop, mRight, mBottom;
    int mDelay = -1;
    int mPendingStatus = 0;
};
