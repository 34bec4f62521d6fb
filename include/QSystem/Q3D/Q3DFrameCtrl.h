// A frame counter for 3D animations: it advances by a rate each update and
// applies a play mode at the ends. Its owner copies the frame into the
// animations it plays; state 1 tells it that a once-mode animation ended.
#pragma once

#include <cstdint>

class Q3DFrameCtrl {
public:
    // Play modes.
    enum : uint8_t { kOnce = 0, kOnceReset = 1, kRepeat = 2, kMirrorOnce = 3, kMirrorRepeat = 4 };
    // States after an update.
    enum : uint8_t { kPlaying = 0, kStopped = 1, kWrapped = 2 };

    Q3DFrameCtrl() { init(0); }
    virtual ~Q3DFrameCtrl() = default;

    // Repeat mode over 0..end at rate 1 from frame 0.
    void init(int16_t end);
    // One step: the frame moves by the rate, then the mode applies at the
    // ends. A repeat span that is not positive holds the frame outside the
    // range (and reports a wrap).
    void update();

    float getFrame() const { return frame; }
    void setFrame(float f) { frame = f; }
    float getRate() const { return rate; }
    void setRate(float r) { rate = r; }
    uint8_t getState() const { return state; }

    uint8_t playMode;
    uint8_t state;
    int16_t start;
    int16_t end;
    int16_t loopStart;
    float rate;
    float frame;
};

// The library's process-wide key-event latch byte. The walking bodies clear it
// before they advance each of their animators.
extern uint8_t Q3DKeyEventLatch;
