// Mouse-wheel turns as the host's event pump gathers them: one wheel event
// pushed and pumped (SDL's event subsystem must be up).
#pragma once

#include <SDL.h>

#include "pc_port/host/pc_input.h"

namespace zbtest {

inline void turnWheel(int steps) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = steps;
    SDL_PushEvent(&wheel);
    pc_input_pump(nullptr);
}

} // namespace zbtest
