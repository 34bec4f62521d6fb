// Between the SteamVR start and its wait screen (vr_start.cpp, vr_wait_screen.cpp).
#pragma once

#include <cstdint>

// Waits, with the window answering and the wait screen painted, until *done
// is set (read atomically). True when the window was closed meanwhile.
// A simulated start saves one picture of the wait screen and obeys
// ZIBBET_VR_TEST_CLOSE_AFTER.
bool bw_vr_wait_with_screen(std::uint8_t* done, bool simulated);

// Seconds on the high-resolution counter since `counter`.
double bw_vr_seconds_since(std::uint64_t counter);
