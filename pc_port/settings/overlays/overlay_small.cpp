// The small overlays: the Expedition Lost notice, the randomized run's share
// code with its Ctrl+C copy, the randomizer's test-key line, the idle
// creature counter and the achievement pop-up; and the play tick the
// captain's update gives them.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Game/hooks/settings.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/settings/glass/glass_text.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/overlays/overlay_screens.h"
#include "pc_port/settings/overlays/overlay_widgets.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"

namespace {

// The play tick writes its clocks and play mark here, and the draw calls read them through
// overlay_in_play. The copy fields carry a Ctrl+C press from one frame to the next.
SmallOverlaysState g_small;
SmallOverlaysState& st() { return g_small; }
const OverlayCalls& calls() { return overlay_calls(); }
// The screen clock: the frames' game time in an unpaced run, so that the
// periodic checks and the play mark fall on the same frames on any machine.
uint64_t now_ms() { return pc_host_screen_clock_ms(); }

constexpr uint64_t kInPlayMs = 250;
constexpr uint64_t kCheatsEveryMs = 1000, kIdleEveryMs = 200, kTraceEveryMs = 1000, kAchEveryMs = 1000;
constexpr uint64_t kCopiedShowsMs = 2000;
constexpr float kPopupSeconds = 4.5f;
constexpr uint32_t kWhite = 0xffffffffu;

// A periodic check runs when its clock allows, then waits again.
void every(uint64_t now, uint64_t* last, uint64_t period, void (*check)()) {
    // Until the first play tick has ended, checksRan is false and every check runs whatever its
    // clock says. After that a check waits out its own period: with 200 ms, one last run at 1000
    // runs again on the first tick at 1200 or later.
    if (st().checksRan && now - *last < period) return;
    *last = now;
    check();
}

// Fills the layout size only once the console font has loaded. On false, w and h keep the caller's
// values, so callers must return without drawing.
bool layout_ready(int32_t* w, int32_t* h) {
    if (!f1menu_load_console_font()) return false;
    overlay_layout_size(w, h);
    return true;
}

// ---- share code ----

void copy_latch(const char* code) {
    SmallOverlaysState& s = st();
    const bool c = overlay_key_down(SDL_SCANCODE_C), control = overlay_control_held();
    if (!c || !control) {
        s.copyLatch = false;
        return;
    }
    // One press copies once: the latch holds while both keys stay down, and releasing either of
    // them clears it above. Without it the clipboard would be written on every drawn frame.
    if (s.copyLatch) return;
    SDL_SetClipboardText(code);
    s.copyLatch = true;
    s.copied = true;
    s.copiedMs = now_ms();
}

// ---- achievement pop-up ----

int32_t popup_width(const char* text) {
    // Both the cutting and the box width measure through here, so a line cut to fit is also
    // measured the same way for its box.
    return glass_font_ready() ? glass_text_width(text, 12) : glass_mono_printf_width(nullptr, text);
}

// The start of the last `n` characters of a UTF-8 text (continuation bytes
// belong to the character before them).
size_t cut_point(const char* text, size_t length, int n) {
    size_t at = length;
    // Stops at the start of the text when it has fewer than n characters, so the result is at
    // least 0.
    for (int i = 0; i < n && at > 0; ++i) {
        --at;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    }
    return at;
}

// Counts the bytes that begin a character, so a two-byte letter counts once.
int utf8_characters(const char* text) {
    int n = 0;
    for (const char* p = text; *p; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++n;
    return n;
}

// Replaces the top byte, which holds the opacity: white at alpha 128 becomes 0x80ffffff.
uint32_t with_alpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00ffffffu) | alpha << 24; }

} // namespace

SmallOverlaysState& overlay_small_state() { return g_small; }

// The ticked flag matters near clock zero: without it, a clock still under 250 would read as in
// play before any tick had come.
bool overlay_in_play() { return st().ticked && now_ms() - st().lastTickMs < kInPlayMs; }

void overlay_play_tick() {
    SmallOverlaysState& s = st();
    // One reading of the clock serves the play mark and all four checks, so they share the same
    // time within a tick.
    const uint64_t now = now_ms();
    s.lastTickMs = now;
    s.ticked = true;
    every(now, &s.cheatsMs, kCheatsEveryMs, calls().cheatsPoll);
    every(now, &s.idleMs, kIdleEveryMs, calls().countIdle);
    every(now, &s.traceMs, kTraceEveryMs, calls().creatureTrace);
    every(now, &s.achMs, kAchEveryMs, calls().achCheck);
    // Set after the four calls, so that the first tick runs all of them and not just the first.
    s.checksRan = true;
}

void overlay_expedition_lost_input() {
    SDL_GameController* pad = calls().player1Pad();
    // The pad is asked before the condition, so this call is made on every step, even when a key
    // already decides the result.
    const bool padA = f1menu_pad_action(pad, 0, int(MenuSlot::Accept));
    if (f1menu_key_pressed(SDL_SCANCODE_RETURN) || f1menu_key_pressed(SDL_SCANCODE_SPACE) ||
        (overlay_menu_bits() & kMenuVirtualAccept) || padA)
        overlay_expedition_lost_close();
}

void overlay_expedition_lost_draw() {
    int32_t w = 0, h = 0;
    if (!overlay_expedition_lost_is_open() || !layout_ready(&w, &h)) return;
    const int32_t cx = w / 2, cy = h / 2;
    f1menu_draw_panel(cx - 260, cy - 75, 520, 190, 22);
    overlay_draw_title_plate(&glass_canvas(), cx - 260, cy - 75, 520, "Expedition Lost");
    overlay_text_centred(cx, cy - 31, "Both captains fell during a Permadeath run.", kLightText, 13, 19);
    overlay_text_centred(cx, cy - 1, "That expedition's log is gone from the", kLightText, 13, 19);
    overlay_text_centred(cx, cy + 29, "memory card for good.", kLightText, 13, 19);
    overlay_draw_glyph_help(cx, cy + 73, "A: continue", kHelpGrey, 480);
}

void overlay_share_code_draw() {
    int32_t w = 0, h = 0;
    char code[64] = {};
    // The copy keys work only while the code can be shown, since every early return here also
    // skips copy_latch.
    if (!overlay_in_play() || !calls().rndRunningShareCode(code, int(sizeof code)) || !layout_ready(&w, &h)) return;
    // Comes before the line is built, so a copy made on this frame already shows as copied on this
    // frame.
    copy_latch(code);
    char line[128];
    const bool copied = overlay_share_code_line(code, now_ms(), line, int(sizeof line));
    overlay_text_at(16, h - 30, line, copied ? kHighlightGold : kLightText, 11, 16);
}

bool overlay_share_code_line(const char* code, uint64_t nowMs, char* out, int size) {
    const SmallOverlaysState& s = st();
    // The copied flag keeps a start value of 0 in copiedMs from counting as a copy. A copy at 5000
    // shows through 6999, and the hint is back at 7000.
    const bool copied = s.copied && nowMs - s.copiedMs < kCopiedShowsMs;
    std::snprintf(out, size_t(size), "%s  %s", code, copied ? "(copied)" : "Ctrl+C: copy");
    return copied;
}

void overlay_rnd_debug_draw() {
    int32_t w = 0, h = 0;
    if (!overlay_in_play() || !layout_ready(&w, &h)) return;
    const char* text = calls().rndDebugText();
    if (text && *text) overlay_text_at(16, 64, text, kHighlightGold, 10, 15);
}

// The text ends at 97.5% of the width and starts at 77.5% of the height, both rounded down: a 650
// x 500 layout gives a right edge of 633, a y of 387 and size 15. From a height of 640 the size
// grows with the layout, to 27 at 1080. On null text the outputs stay untouched.
bool overlay_idle_counter_place(int32_t w, int32_t h, const char* text, int32_t* x, int32_t* y, int32_t* size) {
    if (!text) return false;
    *size = h < 640 ? 15 : h / 40;
    *x = int32_t(std::floor(0.975 * double(w))) - overlay_text_width(text, *size);
    *y = int32_t(std::floor(0.775 * double(h)));
    return true;
}

void overlay_idle_counter_draw() {
    int32_t w = 0, h = 0;
    if (calls().speedrunActive() || !settings_store.idleCounter || f1menu_is_open() || !overlay_in_play()) return;
    const int count = calls().idleCount();
    // A count of zero or less draws nothing, so the counter disappears when no creature is idle.
    if (count <= 0 || !layout_ready(&w, &h)) return;
    char text[32];
    std::snprintf(text, sizeof text, "IDLE %d", count);
    int32_t x = 0, y = 0, size = 15;
    overlay_idle_counter_place(w, h, text, &x, &y, &size);
    // The line height is four thirds of the size: 20 for size 15, 36 for size 27.
    overlay_text_at(x, y, text, kHighlightGold, size, size * 4 / 3);
}

float overlay_popup_alpha(float age) {
    // The smaller of two ramps wins. The rise is full at 0.25 s, and the fall starts at 4.1 s and
    // ends at 4.5 s: age 0.1 gives 0.4, age 4.3 gives about 0.5. The clamp turns ages outside the
    // span into 0.
    const float a = std::min((kPopupSeconds - age) / 0.4f, 4.0f * age);
    return std::clamp(a, 0.0f, 1.0f);
}

void overlay_popup_cut(char* line, int32_t width, int32_t) {
    if (!line) return;
    size_t length = std::strlen(line);
    // The floor of five characters ends the loop even when the width can't be met, as the shortest
    // cut result is one character and the dots. "ABCDEFGH" becomes "ABCD..." and then "ABC...".
    while (popup_width(line) > width && utf8_characters(line) >= 5) {
        // Four characters go and "..." comes: one character shorter a round,
        // and never half of a character.
        const size_t at = cut_point(line, length, 4);
        // The four bytes are the dots and the terminator. They fit in place because the four
        // characters removed took at least four bytes.
        std::memcpy(line + at, "...", 4);
        length = at + 3;
    }
}

void overlay_achievement_draw() {
    int32_t w = 0, h = 0;
    float age = 0;
    const char* title = "Achievement unlocked";
    const char* source = nullptr;
    const int id = calls().achNextPopup(&age);
    // An unlocked achievement goes before the cheats notice, which is asked for only when no
    // pop-up is waiting. Whichever call supplies the text also sets the age that drives the fade.
    if (id >= 0) {
        source = calls().achName(id);
    } else {
        source = calls().achCheatsNotice(&age);
        title = "Achievements";
    }
    if (!source || !layout_ready(&w, &h)) return;
    const uint32_t alpha = uint32_t(overlay_popup_alpha(age) * 255.0f);
    if (alpha == 0) return;
    char line[256];
    std::snprintf(line, sizeof line, "%s", source);
    overlay_popup_cut(line, w - 200, 12);
    // The box is as wide as the wider of the two texts plus 20 on each side, and at most w - 40.
    // The panel starts at w - bw - 20, so text drawn at w - bw stands 20 inside it.
    const int32_t bw = std::min(w - 40, std::max(popup_width(line), popup_width(title)) + 40);
    f1menu_draw_panel(w - bw - 20, 20, bw, 66, 14);
    const uint32_t outline = menu_rgba(8, 12, 28, uint8_t(alpha));
    f1menu_draw_outlined_text(w - bw, 32, "%s", with_alpha(menu_rgba(255, 229, 120), alpha), outline, title);
    f1menu_draw_outlined_text(w - bw, 56, "%s", with_alpha(kWhite, alpha), outline, line);
}
