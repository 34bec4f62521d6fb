// The captain's three clocks. Damping written per thirtieth of a second
// scales with `frameTimeRatio`; steps written per 60 Hz game frame scale with
// `gameFrameShare` (a tick's worth is 1); counters that count game ticks step
// only when `tickDue` says a tick falls on this display frame.
#pragma once

#include <cmath>

#include "FrameTiming.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game::navi_time {

inline float frameTimeRatio() { return systemFrameTime() * 30.0f; }
inline float gameFrameShare() { return systemFrameTime() * 60.0f; }
inline bool tickDue() { return frame_timing::tickDue(); }

// A step that closes `perTick` of the remaining gap on a game tick closes
// 1 - (1 - perTick)^k at other display rates, k the frame's share of a tick.
inline float closeByPerTick(float perTick) {
    const float k = gameFrameShare();
    return k == 1.0f ? perTick : 1.0f - std::pow(1.0f - perTick, k);
}

} // namespace Game::navi_time
