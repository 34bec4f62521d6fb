// Frame timing: how long each game frame is, whether a game tick falls on
// this display frame and how far the display is between two ticks. The game
// logic was written for one game frame per one or two 60 Hz retraces; the PC
// display may run at 60, 120 or the monitor's rate.
#pragma once

#include <cstdint>

// Per-thread frame-time statistics; animators scale their speed by
// corrected / raw when both are above 0.
struct FrameTimeStats {
    float average = 0.0f;
    float jitter = 0.0f;
    float corrected = 0.0f;
    float raw = 0.0f;
    double total = 0.0;
    std::uint8_t valid = 0;
};

namespace frame_timing {

// This thread's statistics record.
FrameTimeStats& stats();

// The OS time base timing reads (ticks of bus clock / 4); null restores
// pc_os_get_time. For tests that step time by hand.
void setTimeBase(std::uint64_t (*timeBase)());

// The frame-rate setting (0 default, 2 = 120 Hz, 3 = the monitor's rate).
int fpsMode();
void setFpsMode(int mode);

// Whether a game tick is due on this display frame.
bool tickDue();
// The measured frame time of the last update before smoothing was applied,
// and the measured mode's flag; for tests and the developer overlay.
bool usesMeasuredTime();
float targetFrameTime();
float timeScale();

// Back to the start-up values, and the once-read switch read again.
void resetForTest();
// A time scale and tick flag of the test's choosing, held until the next
// frame's timing or reset; for tests of per-frame animations.
void setForTest(float timeScale, bool tickDue);

} // namespace frame_timing
