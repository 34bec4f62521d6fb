// The Speedrun screen of speedrun mode: the main list (start, category,
// practice day, best times, how it works, settings), "How It Works", the
// Speedrun Settings list, the chosen category's Best Times and the question
// before erasing them.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "Game/hooks/overlays.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/overlays/overlay_screens.h"
#include "pc_port/settings/overlays/overlay_widgets.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/file/settings_store.h"

namespace {

// The input step and the open call change this state, and drawing only reads it. It outlives the
// closing of the screen, so the result can still be read afterwards.
SpeedrunScreenState g_speedrun;
SpeedrunScreenState& st() { return g_speedrun; }
const OverlayCalls& calls() { return overlay_calls(); }
uint64_t now_ms() { return pc_host_get_seams().ticks_ms(); }

constexpr uint64_t kExportMessageMs = 4000;
constexpr int kMaxSplitsShown = 10;
// Three columns of twelve rows. overlay_speedrun_split_place and the "more" line both depend on
// this number.
constexpr int kShownSplitLimit = 36;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kEraseColour = 0xff78a0ffu; // (255, 160, 120)

// The list entries: 0..5 the main page's, 6..8 the settings page's.
enum Entry : int { kStart, kCategory, kPractice, kRecords, kIntro, kSettings, kSplits, kLiveSplit, kHideClock };
// These must match the order of the entries above: the main page's row numbers are its entry
// values, and the settings rows follow directly after them.
constexpr int kMainRows = 6, kSettingsRows = 3;

int rows_of(int page) { return page == kSpeedrunSettings ? kSettingsRows : kMainRows; }
// Settings row 2 is kSplits + 2, which is kHideClock. On the main page the cursor is the entry
// itself, which is why an entry name can be passed to go_to as a cursor.
int entry_at(int page, int cursor) { return page == kSpeedrunSettings ? kSplits + cursor : cursor; }

void close_with(int result) {
    st().result = result;
    st().open = false;
}

// Writes the live settings and the menu's copy together before saving. Changing only one would
// leave the two holding different values.
void store_setting(int32_t SettingsRecord::*field, int32_t value) {
    settings_store.*field = value;
    settings_menu_copy.*field = value;
    settings_save();
}

// One step's presses. Here `a` means accept (pad, Return or Space); the keyboard's A key counts as
// left.
struct SpeedrunInput {
    bool left = false, right = false, up = false, down = false, a = false, back = false, x = false, y = false,
         e = false;
};

bool any_key(std::initializer_list<SDL_Scancode> keys) {
    for (SDL_Scancode k : keys)
        if (f1menu_key_pressed(k)) return true;
    return false;
}

// Turns a held button into a single press: held, held, released, held gives press, nothing,
// nothing, press.
bool latched(bool held, bool* latch) {
    const bool press = held && !*latch;
    *latch = held;
    return press;
}

// Call it once per input step. It moves the X and Y latches on, so a second call in the same step
// would lose those presses.
SpeedrunInput gather_input() {
    SpeedrunScreenState& s = st();
    SDL_GameController* pad = calls().player1Pad();
    const uint16_t bits = overlay_menu_bits();
    SpeedrunInput in;
    in.left = f1menu_pad_left(pad) || any_key({SDL_SCANCODE_LEFT, SDL_SCANCODE_A});
    in.right = f1menu_pad_right(pad) || any_key({SDL_SCANCODE_RIGHT, SDL_SCANCODE_D});
    in.up = f1menu_pad_up(pad) || any_key({SDL_SCANCODE_UP, SDL_SCANCODE_W});
    in.down = f1menu_pad_down(pad) || any_key({SDL_SCANCODE_DOWN, SDL_SCANCODE_S});
    in.a = f1menu_pad_action(pad, 0, int(MenuSlot::Accept)) || any_key({SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE}) ||
           (bits & kMenuVirtualAccept);
    in.back =
        f1menu_pad_action(pad, 1, int(MenuSlot::Back)) || any_key({SDL_SCANCODE_ESCAPE}) || (bits & kMenuVirtualBack);
    // X and Y are read from SDL as held states, so they need latches of their own. Without a pad
    // they read as released, which also clears the latches.
    const bool xHeld = pad && SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_X);
    const bool yHeld = pad && SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_Y);
    in.x = latched(xHeld, &s.xLatch) || any_key({SDL_SCANCODE_X}) || (bits & 0x400u);
    in.y = latched(yHeld, &s.yLatch);
    in.e = any_key({SDL_SCANCODE_E});
    return in;
}

void go_to(int page, int cursor) {
    st().page = page;
    st().cursor = cursor;
}

// Sets a message either way, so a press that exports nothing still gets an answer. The time stamp
// starts the span during which overlay_speedrun_records_help shows it.
void export_records() {
    SpeedrunScreenState& s = st();
    char name[64] = {};
    if (calls().exportLss(name, int(sizeof name)))
        std::snprintf(s.exportText, sizeof s.exportText, "Saved save/speedrun/%s", name);
    else
        std::snprintf(s.exportText, sizeof s.exportText, "Nothing to export: finish a run first");
    s.exportMs = now_ms();
}

// One action a step, in the order export, erase, leave. Pressing Y and B together exports and
// stays on the page.
void records_step(const SpeedrunInput& in) {
    if (in.y || in.e) {
        export_records();
        return;
    }
    if (in.x) {
        // Without a personal best the question isn't opened, and the press is used up without any
        // effect.
        if (calls().hasPersonalBest()) go_to(kSpeedrunErase, st().cursor);
        return;
    }
    // Accept leaves as back does, since this page has no rows to choose. The cursor lands on the
    // Best Times row.
    if (in.a || in.back) go_to(kSpeedrunMain, kRecords);
}

// Both answers return to Best Times. Accept is looked at first, so it wins over back when both
// arrive in the same step.
void erase_step(const SpeedrunInput& in) {
    if (in.a) {
        calls().eraseRecords();
        go_to(kSpeedrunRecords, st().cursor);
    } else if (in.back) {
        go_to(kSpeedrunRecords, st().cursor);
    }
}

void entry_step(int entry, const SpeedrunInput& in) {
    // Rows that hold a value are handled here and return, with accept stepping them forward. The
    // rows that open or start something fall through to the second switch.
    switch (entry) {
    case kCategory:
        if (in.left || in.right || in.a) {
            // Left wins over right and accept. Adding the count before subtracting keeps the
            // remainder from going negative, so left from category 0 gives the last one.
            const int category = settings_store.speedrunCategory;
            store_setting(&SettingsRecord::speedrunCategory,
                          in.left ? (category + kSpeedrunCategories - 1) % kSpeedrunCategories
                                  : (category + 1) % kSpeedrunCategories);
            // Day 0 is practice off, so a day picked for one category isn't carried over to
            // another.
            calls().setPracticeDay(0);
        }
        return;
    case kPractice:
        if (in.left || in.right || in.a)
            calls().setPracticeDay(calls().stepPracticeDay(calls().practiceDay(), in.left ? -1 : 1));
        return;
    case kSplits: {
        // Left and right stop at the ends, while accept goes round: 9 becomes 10, and 10 becomes
        // 10 % 10 + 1 = 1. This way accept alone can reach every value.
        const int n = settings_store.speedrunSplitsShown;
        int next = n;
        if (in.left)
            next = n > 1 ? n - 1 : 1;
        else if (in.right)
            next = n < kMaxSplitsShown ? n + 1 : kMaxSplitsShown;
        else if (in.a)
            next = n % kMaxSplitsShown + 1;
        if (in.left || in.right || in.a) store_setting(&SettingsRecord::speedrunSplitsShown, next);
        return;
    }
    // Any nonzero value counts as on, and the row writes back 0 or 1.
    case kLiveSplit:
        if (in.left || in.right || in.a)
            store_setting(&SettingsRecord::speedrunLiveSplit, settings_store.speedrunLiveSplit ? 0 : 1);
        return;
    case kHideClock:
        if (in.left || in.right || in.a)
            store_setting(&SettingsRecord::speedrunLsHideClock, settings_store.speedrunLsHideClock ? 0 : 1);
        return;
    default: break;
    }
    // From here on left and right do nothing; only accept acts on the rows that remain.
    if (!in.a) return;
    switch (entry) {
    case kStart: close_with(kOverlayGoOn); return;
    case kRecords:
        go_to(kSpeedrunRecords, st().cursor);
        // Clears the message of an earlier visit, which could otherwise still be within its 4
        // seconds.
        st().exportText[0] = 0;
        return;
    case kIntro: go_to(kSpeedrunIntro, st().cursor); return;
    case kSettings: go_to(kSpeedrunSettings, 0); return;
    default: return;
    }
}

void list_step(const SpeedrunInput& in) {
    SpeedrunScreenState& s = st();
    const int n = rows_of(s.page);
    // Adding n first keeps the remainder positive: up from row 0 of 6 gives (0 + 6 - 1) % 6 = 5.
    // The cursor moves before the entry is handled, so a direction and accept in the same step act
    // on the new row.
    if (in.up) s.cursor = (s.cursor + n - 1) % n;
    if (in.down) s.cursor = (s.cursor + 1) % n;
    entry_step(entry_at(s.page, s.cursor), in);
    // Start may have just closed the screen. Without the open check, a back press in the same step
    // would replace its result with "backed out".
    if (!s.open || !in.back) return;
    if (s.page == kSpeedrunSettings)
        go_to(kSpeedrunMain, kSettings);
    else if (s.page == kSpeedrunMain)
        close_with(kOverlayBackedOut);
}

// ---- drawing ----

void row_text(int entry, char* out, size_t size) {
    const int category = settings_store.speedrunCategory;
    switch (entry) {
    case kStart: std::snprintf(out, size, "%s", calls().practiceDay() > 0 ? "Start Practice" : "Start Run"); return;
    case kCategory: std::snprintf(out, size, "< %s >", calls().categoryName(category)); return;
    case kPractice:
        if (calls().practiceDay() > 0)
            std::snprintf(out, size, "%s: < Day %d >", "Practice", calls().practiceDay());
        else
            std::snprintf(out, size, "%s: < Off >", "Practice");
        return;
    case kRecords: std::snprintf(out, size, "Best Times"); return;
    case kIntro: std::snprintf(out, size, "How It Works"); return;
    case kSettings: std::snprintf(out, size, "Settings"); return;
    case kSplits: std::snprintf(out, size, "%s: < %d >", "Splits shown", settings_store.speedrunSplitsShown); return;
    // The connection is asked about only while the setting is on; an enabled setting without a
    // connection reads as waiting.
    case kLiveSplit: {
        const char* state = !settings_store.speedrunLiveSplit ? "Off"
                            : calls().liveSplitConnected()    ? "Connected"
                                                              : "Waiting";
        std::snprintf(out, size, "%s: < %s >", "LiveSplit", state);
        return;
    }
    case kHideClock:
        std::snprintf(out, size, "%s: < %s >", "Hide game clock", settings_store.speedrunLsHideClock ? "On" : "Off");
        return;
    // An entry outside the list gives an empty text, so the buffer is a valid string on every
    // path.
    default: out[0] = 0; return;
    }
}

void draw_list_page(int32_t cx, int32_t cy) {
    const SpeedrunScreenState& s = st();
    const bool settingsPage = s.page == kSpeedrunSettings;
    const int n = rows_of(s.page);
    // The top offsets are half of these heights, which centres the panel. The main page has three
    // more rows than the settings page and is 3 * 52 = 156 taller, so adding a row means changing
    // the height, the offset and the row count together.
    const int32_t height = settingsPage ? 310 : 466;
    const int32_t top = settingsPage ? cy - 155 : cy - 233;
    f1menu_draw_panel(cx - 280, top, 560, height, 22);
    overlay_draw_title_plate(&glass_canvas(), cx - 280, top, 560, settingsPage ? "Speedrun Settings" : "Speedrun");
    for (int i = 0; i < n; ++i) {
        // Rows stand 52 apart and their boxes are 40 tall, leaving 12 between them. The main
        // page's last box ends at top + 376, above the help line at top + 420.
        const int32_t y = top + 86 + 52 * i;
        const bool focused = s.cursor == i;
        overlay_draw_box(cx - 150, y - 10, cx + 150, y + 30, focused ? OverlayBox::Gold : OverlayBox::Frame,
                         focused ? kOverlayFocusFill : kOverlayIdleFill);
        if (focused) overlay_draw_marker(cx - 166, y, 14);
        char text[96];
        row_text(entry_at(s.page, i), text, sizeof text);
        overlay_text_centred(cx, y, text, focused ? kWhite : kHelpGrey, 14, 20);
    }
    overlay_draw_glyph_help(cx, top + height - 46,
                            settingsPage ? "Arrows: change    B: back" : "Arrows: move    A: select    B: title screen",
                            kHelpGrey, 500);
}

// The line breaks are placed by hand, because the drawing splits at them and doesn't wrap long
// lines. A doubled break gives an empty line between paragraphs.
constexpr const char* kHowItWorks =
    "A real-time timer runs from New Game to the end\nof the category, loads included, with a split\nfor every day "
    "and every cave.\n\nEverything plays like the original game: the\ngameplay mods in F1 are off, cutscenes only "
    "skip\nwhere they could on Vantor, and nothing is saved.\n\nYour best times are kept for each category, "
    "and\nPractice replays a single day from where a run got.";

void draw_intro_page(int32_t cx, int32_t cy) {
    f1menu_draw_panel(cx - 320, cy - 210, 640, 420, 22);
    overlay_draw_title_plate(&glass_canvas(), cx - 320, cy - 210, 640, "Speedrun");
    int32_t y = cy - 140;
    // Goes on until no break is left, when p becomes null after the last line has been drawn. The
    // ten lines run from cy - 140 to cy + 76, and longer text has to stay above the help line at
    // cy + 164.
    for (const char* p = kHowItWorks; p;) {
        const char* end = std::strchr(p, '\n');
        const std::string line = end ? std::string(p, size_t(end - p)) : std::string(p);
        overlay_text_centred(cx, y, line.c_str(), kLightText, 12, 18);
        y += 24;
        p = end ? end + 1 : nullptr;
    }
    overlay_draw_glyph_help(cx, cy + 164, "A / B: back", kHelpGrey, 580);
}

// Measures at the same size it draws with, so the text ends at `right`.
void text_right(int32_t right, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t line) {
    overlay_text_at(right - overlay_text_width(text, size), y, text, colour, size, line);
}

// Called only when hasPersonalBest is true. A run without text shows an empty string, as a null
// pointer must not reach the "%s" format.
void draw_personal_best(int32_t cx, int32_t cy, bool challenge) {
    SpeedrunRun best;
    calls().personalBest(&best);
    char time[32], text[160];
    overlay_speedrun_format_time(best.timeMs, time, sizeof time);
    overlay_text_at(cx - 324, cy - 158, "Personal Best", kHighlightGold, 14, 20);
    text_right(cx + 324, cy - 158, time, kHighlightGold, 14, 20);
    // A challenge category leaves out the day count and shows only the run's text.
    if (challenge)
        std::snprintf(text, sizeof text, "%s", best.text ? best.text : "");
    else
        std::snprintf(text, sizeof text, "%d days   %s", best.days, best.text ? best.text : "");
    overlay_text_at(cx - 324, cy - 132, text, kHelpGrey, 10, 15);
    overlay_speedrun_format_time(calls().sumOfBestMs(), time, sizeof time);
    std::snprintf(text, sizeof text, "Sum of Best  %s", time);
    text_right(cx + 324, cy - 132, text, kHelpGrey, 10, 15);
}

void draw_splits(int32_t cx, int32_t cy) {
    const int n = calls().splitCount();
    if (n < 1) return;
    const int32_t column = overlay_speedrun_column_width(n);
    for (int i = 0; i < n && i < kShownSplitLimit; ++i) {
        SpeedrunSplit split;
        // A split that can't be read is skipped, but its place stays empty, because positions come
        // from the index and not from the number drawn.
        if (!calls().split(i, &split)) continue;
        int32_t x = 0, y = 0;
        // The result needs no check, as the loop's bounds already exclude every index this call
        // refuses.
        overlay_speedrun_split_place(i, n, cx, cy, &x, &y);
        char time[32];
        overlay_speedrun_format_time(split.timeMs, time, sizeof time);
        overlay_text_at(x, y, split.name, kLightText, 8, 13);
        // The time ends 12 short of the column's width, which keeps it apart from the next
        // column's name.
        text_right(x + column - 12, y, time, kLightText, 8, 13);
    }
    char more[32];
    // Stands one 16-pixel step below the twelfth row, which is at cy + 70.
    if (overlay_speedrun_more_line(n, more, int(sizeof more))) text_right(cx + 324, cy + 86, more, kHelpGrey, 8, 13);
}

void draw_recent(int32_t cx, int32_t cy, bool challenge) {
    overlay_text_at(cx - 324, cy + 102, "Recent Runs", kHighlightGold, 11, 16);
    const int n = calls().recentCount();
    for (int i = 0; i < n; ++i) {
        SpeedrunRun run;
        if (!calls().recent(i, &run)) continue;
        char time[32], text[160];
        overlay_speedrun_format_time(run.timeMs, time, sizeof time);
        if (challenge)
            std::snprintf(text, sizeof text, "%s   %s", time, run.text ? run.text : "");
        else
            std::snprintf(text, sizeof text, "%s   %dd   %s", time, run.days, run.text ? run.text : "");
        // Three runs to a row: run 4 stands in the second column at cy + 142. The third row is at
        // cy + 160, so a fourth at cy + 178 would reach the help line at cy + 174.
        overlay_text_at(cx - 324 + 216 * (i % 3), cy + 124 + 18 * (i / 3), text, kLightText, 8, 13);
    }
}

// Draws the erase question too: the page looks the same and only the help line differs, so the
// records in question stay in view.
void draw_records_page(int32_t cx, int32_t cy) {
    const int category = settings_store.speedrunCategory;
    const bool challenge = calls().categoryIsChallenge(category);
    f1menu_draw_panel(cx - 360, cy - 220, 720, 440, 22);
    char title[96];
    std::snprintf(title, sizeof title, "Best Times: %s", calls().categoryName(category));
    overlay_draw_title_plate(&glass_canvas(), cx - 360, cy - 220, 720, title);
    // Splits and recent runs are shown only alongside a personal best; without one a single notice
    // takes their place.
    const bool best = calls().hasPersonalBest();
    if (best) {
        draw_personal_best(cx, cy, challenge);
        draw_splits(cx, cy);
        draw_recent(cx, cy, challenge);
    } else {
        overlay_text_centred(cx, cy - 20, "No finished runs yet.", kLightText, 14, 20);
    }
    uint32_t colour = kHelpGrey;
    // Sets the colour together with the text, so a question or message stands out from the plain
    // key help.
    const char* help = overlay_speedrun_records_help(&colour);
    overlay_draw_glyph_help(cx, cy + 174, help, colour, 660);
}

} // namespace

SpeedrunScreenState& overlay_speedrun_state() { return g_speedrun; }

void overlay_speedrun_format_time(uint32_t ms, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    // Hours appear only when there are any, and the leading number isn't padded: 65250 gives
    // "1:05.250" and 3725042 gives "1:02:05.042". The largest 32-bit value gives "1193:02:47.295",
    // so a 32-byte buffer is enough.
    const unsigned hours = ms / 3600000u, minutes = ms / 60000u % 60u, seconds = ms / 1000u % 60u, rest = ms % 1000u;
    if (hours > 0)
        std::snprintf(buffer, size_t(size), "%u:%02u:%02u.%03u", hours, minutes, seconds, rest);
    else
        std::snprintf(buffer, size_t(size), "%u:%02u.%03u", minutes, seconds, rest);
}

// Both layouts fill the same 648 pixels: two columns of 324 hold up to 24 splits at twelve a
// column, and three of 216 hold the rest.
int32_t overlay_speedrun_column_width(int splits) { return splits > 24 ? 216 : 324; }

const char* overlay_speedrun_records_help(uint32_t* colour) {
    const SpeedrunScreenState& s = st();
    // The question is checked first, so a recent export message can't hide it.
    if (s.page == kSpeedrunErase) {
        *colour = kEraseColour;
        return "Erase all records of this category?    A: erase    B: keep";
    }
    if (s.exportText[0] && now_ms() - s.exportMs < kExportMessageMs) {
        *colour = kHighlightGold;
        // Points into the screen's state, so the text changes with the next export or opening; a
        // caller that keeps it longer must copy it.
        return s.exportText;
    }
    *colour = kHelpGrey;
    return calls().hasPersonalBest() ? "B: back    X: erase records    Y / E: export to LiveSplit" : "B: back";
}

// The row isn't checked against the page: row 3 of the settings page gives an empty text, while
// row 6 of the main page gives the first settings entry.
void overlay_speedrun_row_text(int page, int row, char* out, int size) {
    row_text(entry_at(page, row), out, size_t(size));
}

bool overlay_speedrun_split_place(int index, int splits, int32_t cx, int32_t cy, int32_t* x, int32_t* y) {
    // On false, x and y are left as they were. Otherwise columns fill from top to bottom: index 27
    // of 30 is column 2, row 3, at cx - 324 + 432 = cx + 108 and cy - 106 + 48 = cy - 58.
    if (index < 0 || index >= splits || index >= kShownSplitLimit) return false;
    *x = cx - 324 + overlay_speedrun_column_width(splits) * (index / 12);
    *y = cy - 106 + 16 * (index % 12);
    return true;
}

bool overlay_speedrun_more_line(int splits, char* out, int size) {
    // With 36 splits or fewer `out` isn't written, so it may be read only after true. 40 splits
    // give "... 4 more".
    if (splits <= kShownSplitLimit) return false;
    std::snprintf(out, size_t(size), "... %d more", splits - kShownSplitLimit);
    return true;
}

void overlay_speedrun_settings_open() {
    SpeedrunScreenState& s = st();
    s.open = true;
    s.armed = false;
    s.result = kOverlayStillOpen;
    s.cursor = 0;
    s.exportText[0] = 0;
    // The latches start as held, so an X or Y already down at opening doesn't count until it has
    // been released and pressed again.
    s.xLatch = s.yLatch = true;
    // The explanation opens by itself once. The setting is saved as soon as it is shown, so later
    // openings go straight to the list, where it stays available as a row.
    if (!settings_store.speedrunIntroHidden) {
        s.page = kSpeedrunIntro;
        store_setting(&SettingsRecord::speedrunIntroHidden, 1);
    } else {
        s.page = kSpeedrunMain;
    }
    f1menu_reset_key_repeat();
}

bool overlay_speedrun_is_open() { return st().open; }
// Keeps the last result after closing, until the next opening sets it back to still open.
int overlay_speedrun_result() { return st().result; }

void overlay_speedrun_input() {
    SpeedrunScreenState& s = st();
    if (!s.open) return;
    // Waits for the buttons that may have opened the screen to come up. The step that arms also
    // returns, so input is first read on the step after it and the opening press can't start a
    // run.
    if (!s.armed) {
        if (!overlay_ready_to_arm()) return;
        s.armed = true;
        f1menu_reset_key_repeat();
        return;
    }
    // Read on every page, even where X and Y do nothing, so that the latches stay current. An X
    // held since the list page therefore doesn't raise the erase question on entering Best Times.
    const SpeedrunInput in = gather_input();
    switch (s.page) {
    case kSpeedrunIntro:
        // Leads to the main list with its "How It Works" row focused, whether the page came up by
        // itself or was chosen there.
        if (in.a || in.back) go_to(kSpeedrunMain, kIntro);
        return;
    case kSpeedrunRecords: records_step(in); return;
    case kSpeedrunErase: erase_step(in); return;
    default: list_step(in); return;
    }
}

void overlay_speedrun_draw() {
    const SpeedrunScreenState& s = st();
    // Draws nothing while the console font isn't loaded, although the input step goes on working
    // on the open screen.
    if (!s.open || !f1menu_load_console_font()) return;
    int32_t w = 0, h = 0;
    overlay_layout_size(&w, &h);
    const int32_t cx = w / 2, cy = h / 2;
    switch (s.page) {
    case kSpeedrunIntro: draw_intro_page(cx, cy); return;
    case kSpeedrunRecords:
    case kSpeedrunErase: draw_records_page(cx, cy); return;
    default: draw_list_page(cx, cy); return;
    }
}
