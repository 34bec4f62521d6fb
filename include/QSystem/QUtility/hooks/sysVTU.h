// What the utility library asks of the system layer (src/sysVTU): whether the
// current frame advances game time. The pads' auto-repeat and rumble patterns
// and the screen fader count only such frames, so they keep their pace in
// game time when the display runs faster than the game.
#pragma once

#include <cstdint>

// Non-zero on frames that advance game time.
std::uint32_t sysGetFrameStep();
