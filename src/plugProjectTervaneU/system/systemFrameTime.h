// The system's frame time for the world's per-frame steps; a nominal 60 Hz
// frame before the system exists (tools and tests without it).
#pragma once

#include "System.h"

namespace Game {

inline float systemFrameTime() { return sys ? sys->deltaTime : 1.0f / 60.0f; }

} // namespace Game
