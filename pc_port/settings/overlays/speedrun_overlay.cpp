// The speedrun's on-screen timer, drawn each frame from the retrace wait
// after the run's own tick. It keeps nothing but the scale: everything else
// is read from the run, its records and the LiveSplit link each frame.
#include "pc_port/settings/overlays/speedrun_overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/modes/speedrun.h"
#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/settings/glass/glass_batch.h"
#include "pc_port/settings/glass/glass_text.h"
#include "pc_port/settings/file/settings_accessors.h"

namespace {

// Lays the timer out as a column in a space 480 units high. speedrun_draw_overlay first sets the
// scale from the canvas height, which the unit helpers need before they can convert to pixels. It
// then passes a running top, `L`, to the blocks, and a block that draws moves it down, so an
// absent one leaves no gap. Drawing goes through the function table in g_ov, which a caller can
// swap.
constexpr uint32_t kClockTop = 0xffffffe1u, kClockBottom = 0xffebe1aau;
constexpr uint32_t kStoppedTop = 0xff46e1ffu, kStoppedBottom = 0xff0087ffu;
constexpr const char* kAreaNames[] = {"Hollow of Quiet", "Morning Thicket", "Puzzling Mere", "Longing Heath"};

void glass_fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    GlassCanvas* canvas = &glass_canvas();
    glass_paint_set_colour(canvas, &colour, GlassPaint::Both);
    const GlassRect r{x0, y0, x1, y1};
    glass_paint_fill_rect(canvas, &r);
}
void glass_shadowed(int32_t x, int32_t y, const char* text, uint32_t top, uint32_t bottom, int32_t size, int32_t line) {
    glass_draw_text_shadowed(x, y, text, top, bottom, size, line, GlassShadow::Drop);
}
int32_t glass_height() { return glass_canvas().height; }

// Filled by position, so the order must match the members of SpeedrunDraw.
constexpr SpeedrunDraw kGlass = {glass_fill, glass_text_width, glass_draw_text, glass_shadowed, glass_height};

struct OverlayFile {
    SpeedrunDraw draw = kGlass;
    bool (*readInput)(SpeedrunInputView* out) = nullptr;
    float scale = 1.0f;
};
OverlayFile g_ov;

// At least one pixel, so a small window never asks for a zero text size.
int32_t glyph(float units) { return std::max(1, speedrun_px(units)); }

void text(float x, float y, const char* s, uint32_t colour, float size, float line) {
    g_ov.draw.text(speedrun_px(x), speedrun_px(y), s, colour, glyph(size), glyph(line));
}
void text_shadowed(float x, float y, const char* s, uint32_t top, uint32_t bottom, float size, float line) {
    g_ov.draw.textShadowed(speedrun_px(x), speedrun_px(y), s, top, bottom, speedrun_px(size), speedrun_px(line));
}
// Right-aligned at `right` units; returns the text's left edge in units.
float text_right(float right, float y, const char* s, uint32_t colour) {
    // The width comes back in pixels at the size text() will draw, and is divided by the scale so
    // the caller can go on placing in units.
    const float w = float(g_ov.draw.textWidth(s, glyph(7))) / g_ov.scale;
    text(right - w, y, s, colour, 7, 11);
    return right - w;
}

// All three must hold, so the clock comes back by itself when the link drops.
bool hidden_clock() {
    return settings_get_speedrunLiveSplit() && speedrun_ls_linked() && settings_get_speedrunLsHideClock();
}

void draw_clock(const SpeedrunRunState& run) {
    char clock[32];
    speedrun_format_time(speedrun_elapsed_ms(), clock, sizeof clock);
    const float w = float(g_ov.draw.textWidth(clock, speedrun_px(14)));
    // The text starts 10 units inside the panel, and the extra 20 leaves the same margin on its
    // right.
    speedrun_fill_round_rect(8, 8, w / g_ov.scale + 20, 33, 8, kSrPanel);
    text_shadowed(18, 13, clock, run.stopped ? kStoppedTop : kClockTop, run.stopped ? kStoppedBottom : kClockBottom, 14,
                  21);
    // The dot sits 4 units right of the panel, which ends at 28 plus the text's width, and is
    // centred on the panel's height.
    if (settings_get_speedrunLiveSplit())
        speedrun_fill_round_rect(32 + w / g_ov.scale, 20.5f, 8, 8, 4, speedrun_ls_linked() ? kSrAhead : kSrBehind);
}

void draw_reset_bar(const SpeedrunRunState& run, float* L) {
    if (run.resetHoldStart == 0 || !run.resetArmed) return;
    // The bar is full after 1000 ticks and stays full; 250 ticks fill 30 of its 120 units.
    const float held = std::min(float(speedrun_ticks() - run.resetHoldStart) / 1000.0f, 1.0f);
    speedrun_fill_round_rect(8, *L, 120, 14, 6, kSrPanel);
    speedrun_fill_round_rect(8, *L, 120 * held, 14, 6, kSrActive);
    text(14, *L + 1, "Reset", kSrText, 7, 11);
    *L += 20;
}

bool is_day_split(const char* name) {
    for (const char* area : kAreaNames) {
        const size_t n = std::strlen(area);
        // The compare has matched n characters, so name[n] is at worst the terminator. An area
        // name with no space after it does not count.
        if (std::strncmp(name, area, n) == 0 && name[n] == ' ') return true;
    }
    return false;
}

// The personal best's time for practice day `day`: its day-end splits (and
// its last split) counted in order.
bool pb_day_time(int day, uint64_t* out) {
    const SpeedrunRecords& r = speedrun_records();
    int counted = 0;
    uint64_t previous = 0;
    for (int i = 0; i < r.pbSplitCount; ++i) {
        // Other splits are passed over without moving `previous`, so their time stays inside the
        // day. With day ends at 600000 and 1300000, day 2 gives 700000.
        if (!is_day_split(r.pbSplits[i].name) && i != r.pbSplitCount - 1) continue;
        if (++counted == day) {
            *out = r.pbSplits[i].ms - previous;
            return true;
        }
        previous = r.pbSplits[i].ms;
    }
    // Reached for a day below 1 or past the last one counted; `out` is left untouched.
    return false;
}

void draw_practice(const SpeedrunRunState& run, float* L) {
    char line[96], time[32], diff[32];
    std::snprintf(line, sizeof line, "Practice - Day %d", run.practiceDay);
    text_shadowed(14, *L, line, kSrText, kSrText, 9, 14);
    *L += 20;
    if (!run.stopped) return;
    const uint64_t ms = speedrun_elapsed_ms();
    speedrun_format_time(ms, time, sizeof time);
    uint64_t dayMs = 0;
    uint32_t colour = kSrText;
    if (pb_day_time(run.practiceDay, &dayMs)) {
        // The unsigned difference wraps when the run is faster, and the cast turns it negative:
        // 50000 against 52000 gives -2000.
        speedrun_format_diff(int64_t(ms - dayMs), diff, sizeof diff);
        std::snprintf(line, sizeof line, "%s  PB %s", time, diff);
        colour = ms < dayMs ? kSrAhead : kSrBehind;
    } else {
        std::snprintf(line, sizeof line, "%s  (no PB for this day)", time);
    }
    text_shadowed(14, *L, line, colour, colour, 9, 14);
    *L += 20;
}

void draw_result(const SpeedrunRunState& run, float* L) {
    char line[48], diff[32];
    if (run.newPersonalBest) {
        text_shadowed(14, *L, "New Personal Best!", kSrGold, kSrGold, 9, 14);
    } else {
        speedrun_format_diff(int64_t(speedrun_elapsed_ms() - speedrun_records().pbMs), diff, sizeof diff);
        std::snprintf(line, sizeof line, "PB %s", diff);
        text_shadowed(14, *L, line, kSrBehind, kSrBehind, 9, 14);
    }
    *L += 20;
}

// Gold goes by this segment alone and comes before the comparison with the personal best, so a
// split that is behind overall can still be gold. The first split's segment runs from zero.
uint32_t diff_colour(const SpeedrunRunState& run, int i, int64_t diff) {
    uint64_t best = 0;
    const uint64_t seg = i > 0 ? run.splits[i].ms - run.splits[i - 1].ms : run.splits[i].ms;
    if (speedrun_best_segment(run.splits[i].name, &best) && seg < best) return kSrGold;
    return diff < 0 ? kSrAhead : kSrBehind;
}

const SpeedrunSplitEntry* pb_split(const char* name) {
    const SpeedrunRecords& r = speedrun_records();
    for (int i = 0; i < r.pbSplitCount; ++i)
        if (std::strcmp(r.pbSplits[i].name, name) == 0) return &r.pbSplits[i];
    return nullptr;
}

// Returns the space the list takes below L.
float draw_splits(const SpeedrunRunState& run, float L) {
    const int shown = settings_get_speedrunSplitsShown();
    if (run.splitCount == 0 || shown < 0) return 0;
    // With 12 splits and 5 shown the list starts at index 7; with fewer splits than that it starts
    // at 0.
    const int first = std::max(run.splitCount - shown, 0);
    const int k = run.splitCount - first;
    const float height = float(k) * 15 + 8;
    speedrun_fill_round_rect(8, L, 230, height, 6, kSrPanel);
    for (int r = 0; r < k; ++r) {
        const int i = first + r;
        const float y = L + 4 + 15 * float(r);
        char time[32], diff[32];
        text(16, y, run.splits[i].name, kSrText, 7, 11);
        speedrun_format_time(run.splits[i].ms, time, sizeof time);
        const float left = text_right(230, y, time, kSrText);
        if (const SpeedrunSplitEntry* pb = pb_split(run.splits[i].name)) {
            const int64_t d = int64_t(run.splits[i].ms - pb->ms);
            speedrun_format_diff(d, diff, sizeof diff);
            text_right(left - 8, y, diff, diff_colour(run, i, d));
        }
    }
    // Five rows take 83 units, 15 each plus 4 above and below, and 89 are returned with the gap.
    return height > 0 ? height + 6 : 0;
}

void draw_debug_line() {
    if (!pc_env_switch_now("ZIBBET_SR_DEBUG", PcEnvRule::NonEmptyFirstNotZero)) return;
    speedrun_fill_round_rect(8, 452, 400, 18, 6, kSrPanel);
    text(14, 455, "TEST  F6 day end  F7 cave exit  F8 finish  F10 to cave", kSrGold, 6, 11);
}

} // namespace

void speedrun_overlay_text_centred(float cx, float y, const char* s, uint32_t colour, float size, float line) {
    const float w = float(g_ov.draw.textWidth(s, glyph(size))) / g_ov.scale;
    text(cx - w / 2, y, s, colour, size, line);
}

// The table is copied, so the caller's struct need not outlive the call.
void speedrun_overlay_set_draw(const SpeedrunDraw* draw) { g_ov.draw = draw ? *draw : kGlass; }
void speedrun_overlay_set_input(bool (*read)(SpeedrunInputView* out)) { g_ov.readInput = read; }
float speedrun_overlay_scale() { return g_ov.scale; }
// Adding a half before truncating rounds to the nearest pixel for positions from zero up: 7 units
// at scale 1.5 give 11.
int32_t speedrun_px(float units) { return int32_t(units * g_ov.scale + 0.5f); }

void speedrun_fill_round_rect(float x, float y, float w, float h, float radius, uint32_t colour) {
    const int32_t x0 = speedrun_px(x), x1 = speedrun_px(x + w), y0 = speedrun_px(y);
    // Sizes are differences of rounded edges, so two shapes that share an edge in units share it
    // in pixels too.
    const int32_t height = speedrun_px(y + h) - y0, width = x1 - x0;
    if (width < 1 || height < 1) return;
    // Capped at half the shorter side, so the insets from left and right cannot cross.
    const int32_t r = std::min(speedrun_px(radius), std::min(width, height) / 2);
    for (int32_t row = 0; row < height; ++row) {
        const int32_t fromEdge = std::min(row, height - 1 - row);
        int32_t inset = 0;
        if (fromEdge < r) {
            // Measured from the middle of the pixel row, which keeps d below r and the root real.
            // For r = 4 the insets from the edge inward are 3, 1, 1, 1.
            const double d = double(r) - fromEdge - 0.5;
            inset = r - int32_t(std::floor(std::sqrt(double(r) * r - d * d)));
        }
        g_ov.draw.fillRect(x0 + inset, y0 + row, x1 - inset, y0 + row + 1, colour);
    }
}

void speedrun_draw_overlay() {
    const SpeedrunRunState& run = speedrun_run();
    if (!run.modeOn || !(run.running || run.stopped || run.waitingFirstLevel)) return;
    const int32_t canvas = g_ov.draw.canvasHeight();
    // Leaves before the scale could become zero, since text_right and others divide by it.
    if (canvas <= 0) return;
    g_ov.scale = float(canvas) / 480.0f;
    GlassScope scope;
    glass_scope_begin(&scope, 0, canvas);
    // The scope stays open until glass_scope_end below, so nothing in between may return early.
    glass_scope_bind(&glass_canvas());
    const bool hidden = hidden_clock();
    float L = hidden ? 8 : 46;
    if (!hidden) draw_clock(run);
    draw_reset_bar(run, &L);
    if (run.waitingFirstLevel) {
        text_shadowed(14, L, "Timer starts on the first level", kSrText, kSrText, 8, 12);
        L += 18;
    }
    // Practice is tested first, so a stopped practice run gets its day's comparison and not the
    // result line.
    if (run.practice)
        draw_practice(run, &L);
    else if (run.stopped)
        draw_result(run, &L);
    // Hiding the clock hides the splits as well; the reset bar and state lines still show.
    const float list = hidden ? 0 : draw_splits(run, L);
    draw_debug_line();
    SpeedrunInputView in;
    if ((g_ov.readInput ? g_ov.readInput : speedrun_read_platform_input)(&in))
        speedrun_draw_input_display(L + list + (in.controller ? 4 : 6), in);
    glass_scope_end(&scope);
}
