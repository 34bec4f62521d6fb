// The randomizer's test keys (F5-F8 with `ZIBBI_RND_DEBUG`) and the hint the
// overlay shows while they are on.
#pragma once

#include <cstdint>

struct RndDebugPlace;

// The switch is on, the story runs and no speedrun is timed.
bool rnd_debug_enabled();
// The last key's report for 4 seconds, else the key list; null while the
// keys are off.
const char* rnd_debug_hint();
// The controlled captain beside the place, its Zibbis round it.
void rnd_warp_captain_near(const RndDebugPlace& place);

// Where the keys are read and the time is told (tests give their own).
struct RndDebugPlatform {
    bool (*keyDown)(int scancode);
    std::uint32_t (*ticks)();
};
void rnd_debug_set_platform(const RndDebugPlatform* keys); // null: the keyboard and SDL's clock
// The switch read again and the keys, the report and F7's turn forgotten.
void rnd_debug_reset_for_tests();
