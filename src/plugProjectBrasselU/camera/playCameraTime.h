// The camera's rates are written per 1/30 s base tick; the tick ratio k (the
// frame time over that tick) carries them to any frame rate: a rate r closes
// 1 - (1 - r)^k of the gap, a damping d keeps d^k.
#pragma once

#include <cmath>

#include "System.h"

namespace Game::play_camera_time {

// Seconds of this frame; a 60 Hz frame before the system exists.
inline float frameTime() { return sys ? sys->deltaTime : 1.0f / 60.0f; }
inline float tickRatio() { return frameTime() * 30.0f; }
inline float damping(float d) { return std::pow(d, tickRatio()); }
inline float rate(float r) { return 1.0f - damping(1.0f - r); }

} // namespace Game::play_camera_time
