/*
 * Advances an animation frame by its rate and applies the play mode at both ends of the range.
 * Each update starts from kPlaying, so kStopped or kWrapped reports what happened in that update
 * alone. Modes that stop set the rate to zero, which holds the frame until a new rate is given.
 */
#include "QSystem/Q3D/Q3DFrameCtrl.h"

uint8_t Q3DKeyEventLatch = 0;

void Q3DFrameCtrl::init(int16_t end_) {
    playMode = kRepeat;
    state = kPlaying;
    start = 0;
    end = end_;
    loopStart = 0;
    rate = 1.0f;
    frame = 0.0f;
}

void Q3DFrameCtrl::update() {
    frame += rate;
    state = kPlaying;
    const float s = start, e = end, l = loopStart;
    switch (playMode) {
    case kOnce:
        if (s > frame) {
            rate = 0.0f;
            state = kStopped;
            frame = s;
        }
        if (frame >= e) {
            rate = 0.0f;
            state = kStopped;
            // Single precision: the last frame shown is e - 0.001.
            frame = e - 0.001f;
        }
        break;
    case kOnceReset:
        if (s > frame || frame >= e) {
            rate = 0.0f;
            state = kStopped;
            frame = s;
        }
        break;
    case kRepeat:
        if (s > frame) {
            // A loop length of zero or less would never bring the frame back into range, so the
            // loop is skipped then.
            if (const float d = l - s; d > 0.0f) {
                while (frame < s) frame += d;
            }
            state = kWrapped;
        }
        if (frame >= e) {
            // With end 30 and loopStart 10, frame 30.5 goes back by 20 to 10.5.
            if (const float d = e - l; d > 0.0f) {
                while (frame >= e) frame -= d;
            }
            state = kWrapped;
        }
        break;
    case kMirrorOnce:
        if (frame >= e) {
            // The overshoot is reflected: with end 30, frame 31 becomes 29.
            frame = e - (frame - e);
            rate = -rate;
        }
        if (s > frame) {
            frame = s - (frame - s);
            rate = 0.0f;
            state = kStopped;
        }
        break;
    case kMirrorRepeat: {
        // Turns one frame before the end, so with end 30 playback reverses at 29.
        const float turn = e - 1.0f;
        if (frame >= turn) {
            frame = turn - (frame - turn);
            rate = -rate;
        }
        if (s > frame) {
            frame = s - (frame - s);
            rate = -rate;
            state = kWrapped;
        }
        break;
    }
    default: break;
    }
}
