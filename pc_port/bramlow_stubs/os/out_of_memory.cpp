// The start-up memory failure: the console arena could not be allocated.
#include <cstdio>
#include <cstdlib>

#include <SDL.h>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/out_of_memory.h"

// Prints the size that could not be had, shows it in a message box unless ZIBBET_TEST_HIDDEN is
// on, and exits with status 1. The flush comes first because the box blocks until it is closed.
// Shifting by 20 gives whole MiB: 0x1e000000 bytes print as 480.
void bw_vr_quit_out_of_memory(std::size_t bytes) {
    const unsigned mb = static_cast<unsigned>(bytes >> 20);
    std::printf("[PC Port] out of memory at startup: the %u MB arena could not be allocated; quitting\n", mb);
    std::fflush(stdout);
    if (!pc_env_switch_now("ZIBBET_TEST_HIDDEN", PcEnvRule::FirstIsOne)) {
        char text[400];
        std::snprintf(text, sizeof text,
                      "Project Brimwater 2 could not get the %u MB of memory it needs to start.\n\n"
                      "Close some other programs and start it again.",
                      mb);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Project Brimwater 2", text, nullptr);
    }
    std::exit(1);
}
