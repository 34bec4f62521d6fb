#include "launcher/ui/window_icon.h"

#include "launcher/ui/launcher_art.h"

#include <SDL.h>
#include <stb_image.h>

namespace zibbet::launcher {

void setWindowIcon(SDL_Window* window) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(art::iconData, int(art::iconSize), &w, &h, &channels, 4);
    if (!pixels) return;
    // RGBA32 is the format whose bytes are red, green, blue, alpha in memory.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, 4 * w, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
    stbi_image_free(pixels);
}

} // namespace zibbet::launcher
