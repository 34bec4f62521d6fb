// A scripted second player drives a virtual controller of its own. When the
// script is named, SDL is told before it starts to see only that controller
// and to keep reading it without window focus.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include <SDL.h>

namespace {

constexpr unsigned kScriptVendor = 0x1209;
constexpr unsigned kScriptProduct = 0x9302;

struct CoopScriptHints {
    CoopScriptHints() {
        const char* script = std::getenv("BRIMWATER_COOP_P2_SCRIPT");
        if (!script || !*script) return;
        char only[16];
        std::snprintf(only, sizeof only, "0x%04X/0x%04X", kScriptVendor, kScriptProduct);
        SDL_SetHintWithPriority("SDL_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT", only, SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", SDL_HINT_OVERRIDE);
        for (const char* hint : {"SDL_JOYSTICK_HIDAPI", "SDL_JOYSTICK_RAWINPUT", "SDL_JOYSTICK_WGI",
                                 "SDL_XINPUT_ENABLED", "SDL_DIRECTINPUT_ENABLED"})
            SDL_SetHintWithPriority(hint, "0", SDL_HINT_OVERRIDE);
    }
};

const CoopScriptHints g_coop_script_hints;

} // namespace
