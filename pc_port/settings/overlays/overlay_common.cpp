// The overlay screens' neighbours and the drawing and input helpers they
// share (see overlay_screens.h).
#include <algorithm>

#include "Game/hooks/modes.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/host/hooks/modes.h"
#include "pc_port/settings/overlays/captain_preview.h"
#include "pc_port/settings/glass/glass_text.h"
#include "pc_port/settings/menu/menu_input.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/overlays/overlay_screens.h"

namespace {

bool take_device_event(int* kind, int* id) { return pc_input_take_last_device_event(kind, id); }

// Until the game program puts in the game modes (overlay_game_calls.cpp):
// the randomizer off with a seed and flags of its own, no share code, every
// world complete; no co-op, no captain told; no speedrun records; the play
// tick's checks idle; no pop-up.
struct StandInModes {
    uint32_t flags = 0;
    uint64_t seed = 0;
};
// Lives outside the lambdas because a lambda has to capture nothing to become a plain function
// pointer.
StandInModes g_standIn;

// Input devices, captain previews and a few speedrun functions are already the real ones here; the
// others give fixed or harmless answers. Screens call entries without a null check, so a new
// member of OverlayCalls needs an entry here and a line in merge().
OverlayCalls stand_in_calls() {
    OverlayCalls c{};
    c.rndEnabled = [] { return false; };
    c.rndFlags = [] { return g_standIn.flags; };
    c.rndSetFlags = [](uint32_t flags) { g_standIn.flags = flags; };
    c.rndSeed = [] { return g_standIn.seed; };
    c.rndSetSeed = [](uint64_t seed) { g_standIn.seed = seed; };
    // Counts up instead of drawing a random number, so the seeds are repeatable: 0, 1, 2.
    c.rndNewSeed = [] { ++g_standIn.seed; };
    // Leaves an empty, terminated string so that a caller can print the buffer; a null or
    // zero-sized buffer is not touched.
    c.rndFormatShareCode = [](uint64_t, uint32_t, char* buffer, int size) {
        if (buffer && size > 0) buffer[0] = 0;
    };
    // Answers false without writing the seed or flags, so a caller may use them just after a true
    // answer.
    c.rndParseShareCode = [](const char*, uint64_t*, uint32_t*) { return false; };
    c.rndCheckSeed = [](uint64_t, uint32_t) { return true; };
    c.rndRunningShareCode = [](char*, int) { return false; };
    c.rndDebugText = []() -> const char* { return nullptr; };
    c.rndOptionGet = [](int) { return 0; };
    c.rndOptionSet = [](int, int) {};
    c.takeDeviceEvent = take_device_event;
    c.forgetDeviceEvents = pc_input_clear_last_device_event;
    c.assignPlayerDevice = pc_input_assign_player_device;
    c.resetPlayerDevices = pc_input_reset_player_devices;
    c.controllerCount = pc_input_controller_count;
    c.controllerName = pc_input_controller_name;
    c.player1Pad = pc_input_get_player1_pad;
    c.player2Pad = pc_input_get_player2_pad;
    c.player2OnKeyboard = pc_input_is_player2_on_keyboard;
    c.coopStage = [] { return false; };
    c.setCaptainModel = [](int, int) {};
    c.modelIsCreature = captains_model_is_creature;
    c.previewBegin = captain_preview_begin;
    c.previewDraw = captain_preview_draw;
    c.previewEnd = captain_preview_end;
    c.practiceDay = speedrun_practice_day;
    c.setPracticeDay = speedrun_set_practice_day;
    // Stops at 0 but has no upper end: day 2 with step -5 gives 0, day 2 with step 3 gives 5.
    c.stepPracticeDay = [](int day, int step) { return day + step < 0 ? 0 : day + step; };
    c.categoryName = [](int) { return ""; };
    c.categoryIsChallenge = [](int) { return false; };
    c.liveSplitConnected = [] { return false; };
    c.hasPersonalBest = [] { return false; };
    c.personalBest = [](SpeedrunRun*) { return false; };
    c.splitCount = [] { return 0; };
    c.split = [](int, SpeedrunSplit*) { return false; };
    c.sumOfBestMs = [] { return uint32_t(0); };
    c.recentCount = [] { return 0; };
    c.recent = [](int, SpeedrunRun*) { return false; };
    c.exportLss = [](char*, int) { return false; };
    c.eraseRecords = [] {};
    c.speedrunActive = speedrun_active;
    c.cheatsPoll = [] {};
    c.countIdle = [] {};
    c.idleCount = [] { return 0; };
    c.creatureTrace = [] {};
    c.achCheck = [] {};
    // -1 stands for no pop-up, because 0 could be an id; the float is left unwritten.
    c.achNextPopup = [](float*) { return -1; };
    c.achCheatsNotice = [](float*) -> const char* { return nullptr; };
    c.achName = [](int) -> const char* { return nullptr; };
    return c;
}

struct CallTables {
    // Members are set up in the order they are declared, so `installed` must stay above `inUse`,
    // which copies it.
    OverlayCalls installed = stand_in_calls();
    OverlayCalls inUse = installed;
};
// Made on first use, so another file's static setup may install calls before this file's own
// statics are ready.
CallTables& tables() {
    static CallTables t;
    return t;
}

// Every entry of `given` that is set replaces the one in `into`.
template <typename T>
void take(T& into, T given) {
    if (given) into = given;
}

// Each entry has to be named here. One left out would still compile, but the function given for it
// would be ignored without notice. `g` must not be null; both callers check.
void merge(OverlayCalls& c, const OverlayCalls* g) {
    take(c.rndEnabled, g->rndEnabled);
    take(c.rndFlags, g->rndFlags);
    take(c.rndSetFlags, g->rndSetFlags);
    take(c.rndSeed, g->rndSeed);
    take(c.rndSetSeed, g->rndSetSeed);
    take(c.rndNewSeed, g->rndNewSeed);
    take(c.rndFormatShareCode, g->rndFormatShareCode);
    take(c.rndParseShareCode, g->rndParseShareCode);
    take(c.rndCheckSeed, g->rndCheckSeed);
    take(c.rndRunningShareCode, g->rndRunningShareCode);
    take(c.rndDebugText, g->rndDebugText);
    take(c.rndOptionGet, g->rndOptionGet);
    take(c.rndOptionSet, g->rndOptionSet);
    take(c.takeDeviceEvent, g->takeDeviceEvent);
    take(c.forgetDeviceEvents, g->forgetDeviceEvents);
    take(c.assignPlayerDevice, g->assignPlayerDevice);
    take(c.resetPlayerDevices, g->resetPlayerDevices);
    take(c.controllerCount, g->controllerCount);
    take(c.controllerName, g->controllerName);
    take(c.player1Pad, g->player1Pad);
    take(c.player2Pad, g->player2Pad);
    take(c.player2OnKeyboard, g->player2OnKeyboard);
    take(c.coopStage, g->coopStage);
    take(c.setCaptainModel, g->setCaptainModel);
    take(c.modelIsCreature, g->modelIsCreature);
    take(c.previewBegin, g->previewBegin);
    take(c.previewDraw, g->previewDraw);
    take(c.previewEnd, g->previewEnd);
    take(c.practiceDay, g->practiceDay);
    take(c.setPracticeDay, g->setPracticeDay);
    take(c.stepPracticeDay, g->stepPracticeDay);
    take(c.categoryName, g->categoryName);
    take(c.categoryIsChallenge, g->categoryIsChallenge);
    take(c.liveSplitConnected, g->liveSplitConnected);
    take(c.hasPersonalBest, g->hasPersonalBest);
    take(c.personalBest, g->personalBest);
    take(c.splitCount, g->splitCount);
    take(c.split, g->split);
    take(c.sumOfBestMs, g->sumOfBestMs);
    take(c.recentCount, g->recentCount);
    take(c.recent, g->recent);
    take(c.exportLss, g->exportLss);
    take(c.eraseRecords, g->eraseRecords);
    take(c.speedrunActive, g->speedrunActive);
    take(c.cheatsPoll, g->cheatsPoll);
    take(c.countIdle, g->countIdle);
    take(c.idleCount, g->idleCount);
    take(c.creatureTrace, g->creatureTrace);
    take(c.achCheck, g->achCheck);
    take(c.achNextPopup, g->achNextPopup);
    take(c.achCheatsNotice, g->achCheatsNotice);
    take(c.achName, g->achName);
}

} // namespace

void overlay_install_calls(const OverlayCalls* calls) {
    CallTables& t = tables();
    if (calls) merge(t.installed, calls);
    t.inUse = t.installed;
}

// Starts again from `installed`, so replacements from an earlier call do not linger, and null
// takes them all away. `installed` itself is left alone, which lets a test put everything back.
void overlay_set_calls(const OverlayCalls* calls) {
    CallTables& t = tables();
    t.inUse = t.installed;
    if (calls) merge(t.inUse, calls);
}

const OverlayCalls& overlay_calls() { return tables().inUse; }

// Width and height fall back separately, so a canvas not yet sized still gives the screens a
// usable centre of 320, 240.
void overlay_layout_size(int32_t* w, int32_t* h) {
    const GlassCanvas& canvas = glass_canvas();
    *w = canvas.width > 0 ? canvas.width : 640;
    *h = canvas.height > 0 ? canvas.height : 480;
}

// Reads the held state through the host seam rather than from SDL directly, so a replaced seam
// decides the answer. A null array or a scancode past `count` reads as not held.
bool overlay_key_down(SDL_Scancode key) {
    int count = 0;
    const uint8_t* keys = pc_host_get_seams().keyboard_state(&count);
    const int k = int(key);
    return keys && k >= 0 && k < count && keys[k];
}

bool overlay_control_held() { return overlay_key_down(SDL_SCANCODE_LCTRL) || overlay_key_down(SDL_SCANCODE_RCTRL); }

uint16_t overlay_menu_bits() { return uint16_t(f1menu_input_state().menuBits | f1menu_console_pad_pressed()); }

// True once the accept and back inputs are all released, so that the press which opened a screen
// is not taken as its first answer. It looks at the pad's physical A and B, not at the bindings,
// and any set menu bit also holds it back.
bool overlay_ready_to_arm() {
    SDL_GameController* pad = overlay_calls().player1Pad();
    const bool padHeld = pad && (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A) ||
                                 SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_B));
    const bool keysHeld = overlay_key_down(SDL_SCANCODE_RETURN) || overlay_key_down(SDL_SCANCODE_SPACE) ||
                          overlay_key_down(SDL_SCANCODE_ESCAPE);
    return !padHeld && !keysHeld && overlay_menu_bits() == 0;
}

int32_t overlay_text_width(const char* text, int32_t size) { return text ? f1menu_text_width(text, size) : 0; }

void overlay_text_at(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t line) {
    if (text && *text) f1menu_draw_text(x, y, text, colour, size, line);
}

// The early return covers null and empty text, so nothing is measured for them. The start is the
// centre less half the width: 60 wide at 320 starts at 290.
void overlay_text_centred(int32_t cx, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t line) {
    if (!text || !*text) return;
    overlay_text_at(cx - overlay_text_width(text, size) / 2, y, text, colour, size, line);
}

// Gives the largest size that fits, or `to` if none above it does. `to` is not measured, so the
// text may still run over. Null text measures 0 and so gets `from`.
int32_t overlay_fit_size(const char* text, int32_t from, int32_t to, int32_t width) {
    for (int32_t size = from; size > to; --size)
        if (overlay_text_width(text, size) <= width) return size;
    return to;
}

// In the glass look `plain` is ignored, and in the flat look `look` is, so callers pass both.
// GlassRect takes the corners as given, whereas the panels need width and height.
void overlay_draw_box(int32_t x0, int32_t y0, int32_t x1, int32_t y1, OverlayBox look, uint32_t plain) {
    if (glass_font_ready()) {
        if (look == OverlayBox::Gold) glass_draw_panel(x0, y0, x1 - x0, y1 - y0, GlassPanel::GoldBody);
        glass_draw_panel(x0, y0, x1 - x0, y1 - y0, GlassPanel::Frame);
        return;
    }
    GlassCanvas& canvas = glass_canvas();
    glass_paint_set_colour(&canvas, &plain, GlassPaint::Both);
    const GlassRect rect{x0, y0, x1, y1};
    glass_paint_fill_rect(&canvas, &rect);
}

// The marker is a ">" in the text font, with a line height of one and a half times its size: size
// 14 gives 21.
void overlay_draw_marker(int32_t x, int32_t y, int32_t size) {
    overlay_text_at(x, y, ">", 0xff4bcfffu, size, size * 3 / 2);
}
