// The quit path, until the console host core provides it.
#include "pc_port/host/pc_os_services.h"

#include <cstdio>
#include <unistd.h>

#include <SDL.h>

void pc_os_quit_now() {
    std::fflush(nullptr);
    SDL_Quit();
    _exit(0);
}
