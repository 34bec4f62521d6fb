// The system object as game code reads it in unit tests: zeroed storage of a
// System's size with only the frame time set. Game code reads nothing else
// of it there (no graphics, no viewports).
#pragma once

#include <cstring>
#include <new>

#include "System.h"

namespace zbtest {

inline System* standInSystem(float frameTime) {
    alignas(System) static unsigned char storage[sizeof(System)];
    std::memset(storage, 0, sizeof storage);
    System* s = std::launder(reinterpret_cast<System*>(storage));
    s->deltaTime = frameTime;
    return s;
}

} // namespace zbtest
