// The overlay screens' neighbours and the drawing and input helpers they
// share (see overlay_screens.h).
#include <algorithm>

#include "Game/hooks/modes.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/host/hooks/modes.h"
#include "pc_port/modes/achievements.h"
#include "pc_port/modes/randomizer.h"
#include "pc_port/modes/rules.h"
#include "pc_port/settings/captain_preview.h"
#include "pc_port/settings/glass_text.h"
#include "pc_port/settings/menu_input.h"
#include "pc_port/settings/menu_toolkit.h"
#include "pc_port/settings/overlay_screens.h"

namespace {

// Gives the overlay screens one table of function pointers through which they reach the
// randomizer, input devices, captain previews, speedrun records and achievements, plus small
// helpers for layout size, held keys, text and boxes. The table is a static filled with the real
// functions on first use. overlay_set_calls fills it afresh and lays the caller's entries on top,
// and screens read it through overlay_calls. The drawing helpers work in layout coordinates and
// choose between glass panels and flat fills by whether the glass font is ready.
const char* achievement_name(int id) {
    const AchEntry* e = ach_entry(id);
    return e ? e->name : nullptr;
}
bool take_device_event(int* kind, int* id) { return pc_input_take_last_device_event(kind, id); }

// The table starts empty, so an entry without a line here stays null and would crash when called.
// A new member of OverlayCalls needs a line here and a matching take() in overlay_set_calls.
OverlayCalls real_overlay_calls() {
    OverlayCalls c{};
    c.rndEnabled = rnd_enabled;
    c.rndFlags = rnd_flags;
    c.rndSetFlags = rnd_set_flags;
    c.rndSeed = rnd_seed;
    c.rndSetSeed = rnd_set_seed;
    c.rndNewSeed = rnd_new_seed;
    c.rndFormatShareCode = rnd_format_share_code;
    c.rndParseShareCode = rnd_parse_share_code;
    c.rndCheckSeed = rnd_check_seed;
    c.rndRunningShareCode = rnd_running_share_code;
    c.rndDebugText = rnd_debug_text;
    c.takeDeviceEvent = take_device_event;
    c.forgetDeviceEvents = pc_input_clear_last_device_event;
    c.assignPlayerDevice = pc_input_assign_player_device;
    c.resetPlayerDevices = pc_input_reset_player_devices;
    c.controllerCount = pc_input_controller_count;
    c.controllerName = pc_input_controller_name;
    c.player1Pad = pc_input_get_player1_pad;
    c.player2Pad = pc_input_get_player2_pad;
    c.player2OnKeyboard = pc_input_is_player2_on_keyboard;
    c.coopStage = rules_coop_stage;
    c.setCaptainModel = captains_set_model;
    c.modelIsCreature = captains_model_is_creature;
    c.previewBegin = captain_preview_begin;
    c.previewDraw = captain_preview_draw;
    c.previewEnd = captain_preview_end;
    c.practiceDay = speedrun_practice_day;
    c.setPracticeDay = speedrun_set_practice_day;
    c.stepPracticeDay = speedrun_step_practice_day;
    c.categoryName = speedrun_category_name;
    c.categoryIsChallenge = speedrun_category_is_challenge;
    c.liveSplitConnected = speedrun_livesplit_connected;
    c.hasPersonalBest = speedrun_has_personal_best;
    c.personalBest = speedrun_personal_best;
    c.splitCount = speedrun_split_count;
    c.split = speedrun_split;
    c.sumOfBestMs = speedrun_sum_of_best_ms;
    c.recentCount = speedrun_recent_count;
    c.recent = speedrun_recent;
    c.exportLss = speedrun_export_lss;
    c.eraseRecords = speedrun_erase_records;
    c.speedrunActive = speedrun_active;
    c.noteInPlay = rules_note_in_play;
    c.updateIdleCount = rules_update_idle_count;
    c.idleCount = rules_idle_count;
    c.traceCreatures = rules_trace_creatures;
    c.achCheckProgress = ach_check_progress;
    c.achNextPopup = ach_next_popup;
    c.achCheatsNotice = ach_cheats_notice;
    // The table hands out names rather than entries, so the wrapper turns an id without an entry
    // into a null name, which callers must expect.
    c.achName = achievement_name;
    return c;
}

// Built on the first call, so it does not depend on the order in which static objects of different
// files are set up. The reference lets overlay_set_calls change the same table that overlay_calls
// returns.
OverlayCalls& calls_in_use() {
    static OverlayCalls c = real_overlay_calls();
    return c;
}

// Every entry of `given` that is set replaces the real one.
template <typename T>
void take(T& into, T given) {
    // A null entry means "keep what is there", so a caller fills in just the functions it wants to
    // replace and cannot blank one out.
    if (given) into = given;
}

} // namespace

// Replacements do not pile up, because the table goes back to the real functions first: a call
// that sets rndSeed followed by one that sets coopStage leaves rndSeed real again. Null restores
// the real table. The pointers are copied, so `g` may go away after the call.
void overlay_set_calls(const OverlayCalls* g) {
    OverlayCalls& c = calls_in_use();
    c = real_overlay_calls();
    if (!g) return;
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
    take(c.noteInPlay, g->noteInPlay);
    take(c.updateIdleCount, g->updateIdleCount);
    take(c.idleCount, g->idleCount);
    take(c.traceCreatures, g->traceCreatures);
    take(c.achCheckProgress, g->achCheckProgress);
    take(c.achNextPopup, g->achNextPopup);
    take(c.achCheatsNotice, g->achCheatsNotice);
    take(c.achName, g->achName);
}

// The reference is to the live table, so a later overlay_set_calls shows through it; a function
// pointer copied out of it would go stale.
const OverlayCalls& overlay_calls() { return calls_in_use(); }

// Each side falls back on its own while the canvas has no size: a canvas of 0 by 720 gives 640 by
// 720. Both pointers are written without a check and must not be null.
void overlay_layout_size(int32_t* w, int32_t* h) {
    const GlassCanvas& canvas = glass_canvas();
    *w = canvas.width > 0 ? canvas.width : 640;
    *h = canvas.height > 0 ? canvas.height : 480;
}

// Tells whether the key is held now, not whether it was just pressed. The scancode is checked
// against the length the seam reports, so a missing or short key array reads as "not held".
bool overlay_key_down(SDL_Scancode key) {
    int count = 0;
    const uint8_t* keys = pc_host_get_seams().keyboard_state(&count);
    const int k = int(key);
    return keys && k >= 0 && k < count && keys[k];
}

bool overlay_control_held() { return overlay_key_down(SDL_SCANCODE_LCTRL) || overlay_key_down(SDL_SCANCODE_RCTRL); }

// Joins the menu bits of two input sources; the cast is there because `|` on 16-bit values yields
// an int.
uint16_t overlay_menu_bits() { return uint16_t(f1menu_input_state().menuBits | f1menu_console_pad_pressed()); }

int32_t overlay_text_width(const char* text, int32_t size) { return text ? f1menu_text_width(text, size) : 0; }

void overlay_text_at(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t line) {
    if (text && *text) f1menu_draw_text(x, y, text, colour, size, line);
}

// Half the measured width is taken off the centre, rounded down: text 101 wide centred on 320
// starts at 270.
void overlay_text_centred(int32_t cx, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t line) {
    if (!text || !*text) return;
    overlay_text_at(cx - overlay_text_width(text, size) / 2, y, text, colour, size, line);
}

// Measures from the largest size down and takes the first that fits. `to` is returned unmeasured,
// so very long text can still be wider than `width`: from 15 to 7 tries 15 down to 8, then settles
// for 7.
int32_t overlay_fit_size(const char* text, int32_t from, int32_t to, int32_t width) {
    for (int32_t size = from; size > to; --size)
        if (overlay_text_width(text, size) <= width) return size;
    return to;
}

// Takes two corners, while glass_draw_panel takes a corner and a size, hence the subtractions. The
// gold body goes first so that the frame lies over it. `plain` matters just for the flat fill
// without the glass font, where `look` has no effect.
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

void overlay_draw_marker(int32_t x, int32_t y, int32_t size) {
    overlay_text_at(x, y, ">", 0xff4bcfffu, size, size * 3 / 2);
}
