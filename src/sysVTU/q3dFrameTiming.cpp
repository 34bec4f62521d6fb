// The frame timing the 3D library's pose smoother reads: this thread's
// statistics record, valid once its game loop has measured a frame.
#include "FrameTiming.h"
#include "QSystem/Q3D/hooks/sysVTU.h"

bool q3d_frame_timing(double* gameSeconds) {
    const FrameTimeStats& s = frame_timing::stats();
    if (!s.valid) return false;
    if (gameSeconds) *gameSeconds = s.total;
    return true;
}
