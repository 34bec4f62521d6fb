// The randomizer's test keys: with `ZIBBI_RND_DEBUG` set, F5 fills the field
// with Zibbis of every colour, F6 sends the nearest loose treasure home, F7
// (above ground) warps the captain beside the next cave entrance and F8 (in
// a cave) beside the floor's way down. Story play only, never in a speedrun;
// each key's report stays on the overlay for 4 seconds.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Game/hooks/modes.h"
#include "hooks/game.h"
#include "pc_port/modes/randomizer.h"
#include "pc_port/modes/randomizer_keys.h"
#include "pc_port/modes/speedrun.h"

namespace {

constexpr const char* kDebugSwitch = "ZIBBI_RND_DEBUG";
constexpr const char* kKeyList = "Test keys: F5 Zibbet  F6 collect nearest treasure  F7 next cave  F8 next floor";
constexpr std::uint32_t kMessageLifeMs = 4000;
// Five colours at 20 each ask for up to 100 births per F5 press, the number the "already on the
// field" message names.
constexpr int kBirthsPerColour = 20;
constexpr int kEntranceLimit = 16;
constexpr int kMessageBytes = 96;

enum Key { kF5, kF6, kF7, kF8, kKeyCount };
constexpr int kKeyScancodes[kKeyCount] = {SDL_SCANCODE_F5, SDL_SCANCODE_F6, SDL_SCANCODE_F7, SDL_SCANCODE_F8};
constexpr RndZibbiColour kBirthColours[] = {RndZibbiColour::kRed, RndZibbiColour::kBlue, RndZibbiColour::kYellow,
                                            RndZibbiColour::kPurple, RndZibbiColour::kWhite};

// One instance holds everything that lasts between frames: the cached switch, last frame's key
// levels, the current report and F7's turn.
struct DebugKeysState {
    bool switchRead = false;
    bool switchOn = false;
    bool wasDown[kKeyCount] = {};
    bool hasMessage = false;
    char message[kMessageBytes] = "";
    std::uint32_t messageTicks = 0;
    unsigned entranceCounter = 0;
    const RndDebugPlatform* platform = nullptr;
};
DebugKeysState g_keys;

bool sdlKeyDown(int scancode) { return speedrun_platform_defaults().keyDown(scancode); }
std::uint32_t sdlTicks() { return speedrun_platform_defaults().ticks(); }
constexpr RndDebugPlatform kRandomizerKeysPlatform = {sdlKeyDown, sdlTicks};

// A null pointer means the real keyboard and clock, so callers go through here and never read the
// pointer themselves.
const RndDebugPlatform& platform() { return g_keys.platform ? *g_keys.platform : kRandomizerKeysPlatform; }

bool switchOn() {
    if (!g_keys.switchRead) {
        const char* text = std::getenv(kDebugSwitch);
        // Unset, empty and exactly "0" leave the keys off; any other text, even "00", turns them
        // on. The answer is cached, so a later change of the environment has no effect until the
        // reset.
        g_keys.switchOn = text && *text && std::strcmp(text, "0") != 0;
        g_keys.switchRead = true;
    }
    return g_keys.switchOn;
}

// The keys that went down on this frame.
void pressedKeys(bool (&pressed)[kKeyCount]) {
    for (int k = 0; k < kKeyCount; ++k) {
        const bool down = platform().keyDown(kKeyScancodes[k]);
        // A press is down now and up at the previous poll, so a held key fires once. The old level
        // must be compared before the next line overwrites it.
        pressed[k] = down && !g_keys.wasDown[k];
        g_keys.wasDown[k] = down;
    }
}

// Whether the key had something to say; `out` holds it.
bool fillField(char* out, int size) {
    int born = 0;
    for (RndZibbiColour colour : kBirthColours) {
        const int count = game_rnd_debug_birth_zibbis(colour, kBirthsPerColour);
        // A negative count abandons the remaining colours and the report, so the overlay keeps
        // what it showed before.
        if (count < 0) return false;
        born += count;
    }
    if (born > 0)
        std::snprintf(out, std::size_t(size), "F5: %d Zibbet born", born);
    else
        std::snprintf(out, std::size_t(size), "F5: %d Zibbet born (already 100 on the field)", born);
    return true;
}

bool sendTreasure(char* out, int size) {
    char name[64] = "";
    switch (game_rnd_debug_send_nearest_treasure(name, int(sizeof name))) {
    case RndDebugSend::kSent:
        std::snprintf(out, std::size_t(size), "F6: %s goes to the ship/pod", *name ? name : "?");
        break;
    case RndDebugSend::kNoTreasure: std::snprintf(out, std::size_t(size), "F6: no loose treasure on this map"); break;
    case RndDebugSend::kNoHome: std::snprintf(out, std::size_t(size), "F6: no ship or pod here"); break;
    }
    return true;
}

bool nextCave(char* out, int size) {
    RndDebugPlace entrances[kEntranceLimit];
    int count = game_rnd_debug_cave_entrances(entrances, kEntranceLimit);
    // The count may exceed the array, and indexing below must stay within the 16 entries that
    // exist.
    if (count > kEntranceLimit) count = kEntranceLimit;
    if (count <= 0) {
        std::snprintf(out, std::size_t(size), "F7: no cave entrances here");
        return true;
    }
    // The counter runs on across maps and is reduced at each press: with 3 entrances, counts 0, 1,
    // 2, 3 pick entrances 0, 1, 2, 0. A zero count has already returned, so the modulo is defined.
    const RndDebugPlace& entrance = entrances[g_keys.entranceCounter++ % unsigned(count)];
    rnd_warp_captain_near(entrance);
    // The precision stops after four characters, so a tag that fills all four needs no terminator.
    std::snprintf(out, std::size_t(size), "F7: next to cave %.4s (press A to enter)", entrance.tag);
    return true;
}

bool nextFloor(char* out, int size) {
    RndDebugPlace place;
    // The place is read only in the two cases that found an exit; with kNone it is left alone and
    // the captain does not move.
    switch (game_rnd_debug_floor_exit(&place)) {
    case RndDebugExit::kHole:
        rnd_warp_captain_near(place);
        std::snprintf(out, std::size_t(size), "F8: next to the hole (press A)%s",
                      place.covered ? " - covered by a rock" : "");
        break;
    case RndDebugExit::kGeyser:
        rnd_warp_captain_near(place);
        std::snprintf(out, std::size_t(size), "F8: next to the geyser (press A)");
        break;
    case RndDebugExit::kNone: std::snprintf(out, std::size_t(size), "F8: no hole or geyser yet"); break;
    }
    return true;
}

// Copies the text, as the caller's buffer lives on its stack, and stamps the time from which the
// overlay counts.
void report(const char* message) {
    std::snprintf(g_keys.message, sizeof g_keys.message, "%s", message);
    g_keys.messageTicks = platform().ticks();
    g_keys.hasMessage = true;
    std::printf("rnd-debug: %s\n", message);
}

} // namespace

bool rnd_debug_enabled() { return switchOn() && game_randomizer_state().story && !speedrun_active(); }

void rnd_warp_captain_near(const RndDebugPlace& place) { game_rnd_debug_warp_near(place); }

void rnd_debug_keys(int where) {
    if (!rnd_debug_enabled() || !game_rnd_debug_play()) return;
    bool pressed[kKeyCount];
    pressedKeys(pressed);
    const bool inCave = where != 0;
    // Left unset on purpose: a handler fills it before returning true, and it is read only then.
    // If two keys land on one frame, both reports are printed but the later one holds the overlay.
    char message[kMessageBytes];
    if (pressed[kF5] && fillField(message, int(sizeof message))) report(message);
    if (pressed[kF6] && sendTreasure(message, int(sizeof message))) report(message);
    if (pressed[kF7] && !inCave && nextCave(message, int(sizeof message))) report(message);
    if (pressed[kF8] && inCave && nextFloor(message, int(sizeof message))) report(message);
}

const char* rnd_debug_hint() {
    if (!rnd_debug_enabled()) return nullptr;
    // Unsigned subtraction stays right when the clock wraps: a report at 0xFFFFFF9C read at 0x64
    // is 200 ms old.
    if (g_keys.hasMessage && platform().ticks() - g_keys.messageTicks < kMessageLifeMs) return g_keys.message;
    return kKeyList;
}

// Keeps the pointer, not a copy, so the struct must outlive its use here.
void rnd_debug_set_platform(const RndDebugPlatform* keys) { g_keys.platform = keys; }
// This also drops a platform set earlier, so a test installs its own after the reset, not before.
void rnd_debug_reset_for_tests() { g_keys = DebugKeysState{}; }
