/*
 * Covers a rectangle with one colour and fades that cover by changing its alpha. startFadeIn or
 * startFadeOut sets the status, and each call of control then moves the fade on through advance
 * and draws it. When there is no frame step, the cover is drawn again unchanged.
 */
#include "QSystem/QUtility/QUTFader.h"

#include "QSystem/QUtility/hooks/Q2D.h"
#include "QSystem/QUtility/hooks/sysVTU.h"
#include "pc_port/present/present_2d.h"

QUTFader::QUTFader(int x, int y, int width, int height, GXColor color)
    : mColor(color), mLeft(float(x)), mTop(float(y)), mRight(float(x + width)), mBottom(float(y + height)) {}

bool QUTFader::startFadeIn(std::uint16_t frames) {
    // Only a fully covered screen can fade in; a call during a running fade leaves it alone and
    // returns false.
    if (mStatus != kCovered) return false;
    mStatus = kFadingIn;
    mCounter = 0;
    mDuration = frames;
    return true;
}

bool QUTFader::startFadeOut(std::uint16_t frames) {
    if (mStatus != kClear) return false;
    mStatus = kFadingOut;
    mCounter = 0;
    mDuration = frames;
    return true;
}

// The port in force is the caller's: the display sets a full-screen
// orthographic port before it runs the fader. The cover is held out of the
// 4:3 mapping so that it reaches the bars beside the picture too.
void QUTFader::draw() {
    if (mColor.a == 0) return;
    pc_gx_hold_unmapped_ortho(true);
    Q2DFillBox(mLeft, mTop, mRight - mLeft, mBottom - mTop, mColor);
    pc_gx_hold_unmapped_ortho(false);
}

void QUTFader::advance() {
    switch (mStatus) {
    case kFadingIn:
        if (mDuration == 0) {
            mStatus = kClear;
            mColor.a = 0;
            return;
        }
        ++mCounter;
        // With a duration of 4 the alpha goes 192, 128, 64, 0.
        mColor.a = std::uint8_t(255 - mCounter * 255 / mDuration);
        if (mCounter >= mDuration) mStatus = kClear;
        return;
    case kFadingOut:
        if (mDuration == 0) {
            mStatus = kCovered;
            mColor.a = 255;
            return;
        }
        ++mCounter;
        mColor.a = std::uint8_t(mCounter * 255 / mDuration);
        if (mCounter >= mDuration) mStatus = kCovered;
        return;
    case kCovered: mColor.a = 255; return;
    default: return;
    }
}

void QUTFader::control() {
    if (!sysGetFrameStep()) {
        if (mStatus != kClear) draw();
        return;
    }
    if (mDelay >= 0) {
        // A delay of 2 lets two step frames pass; the third takes the pending status and leaves
        // -1, which means no change is waiting.
        if (mDelay == 0) mStatus = mPendingStatus;
        --mDelay;
    }
    if (mStatus == kClear) return;
    advance();
    draw();
}
