// The New Game screen: Difficulty, Game mode and Start; with the randomizer
// on for the coming run its introduction and its settings page (every
// option, the share code, a new seed, Start) instead.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/modes/randomizer.h"
#include "pc_port/settings/glass/glass_text.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/overlays/overlay_screens.h"
#include "pc_port/settings/overlays/overlay_widgets.h"
#include "qil/hooks/settings.h"

namespace {

// Keeps the choices for a new game in one shared state and shows either a plain page or two
// randomizer pages, picked on each step by rndEnabled. overlay_newgame_open resets the state;
// overlay_newgame_input waits until it is armed, then gathers one set of inputs and hands it to
// the current page's step, while drawing only reads the state. Typed characters arrive apart from
// that, through overlay_seed_text_input. Hard and permadeath live in the state, but seed, flags
// and the other options go through the call table as they change, so backing out does not undo
// them here.
NewGameState g_newGame;
NewGameState& st() { return g_newGame; }
const OverlayCalls& calls() { return overlay_calls(); }

constexpr int kPlainRows = 3;
constexpr int kPlainStartRow = 2;
// Rows 0 to 11 are options, followed by the seed code, new seed and Start. The same row numbers
// index the choice counts, labels, values and descriptions and are passed to rndOptionGet and
// rndOptionSet, so adding or moving a row means changing all of these together.
constexpr int kRndRows = 15;
constexpr int kRndSeedRow = 12, kRndNewSeedRow = 13, kRndStartRow = 14;
constexpr int kRndIntroPage = 0, kRndSettingsPage = 1;
// Each count must match the filled strings of the same row in kRndValues, whose other slots are
// null. Row 10, Debt, has four.
constexpr int kChoicesByRow[12] = {2, 2, 2, 3, 3, 2, 2, 2, 2, 2, 4, 2};

constexpr const char* kCodeInvalid = "That code is not valid, so your code was kept.";
constexpr const char* kCodePasted = "Code pasted: same world as your friend.";
constexpr const char* kSeedUncompletable = "No completable world for this seed. Try another.";

constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kPaleRed = 0xff9696ffu; // (255, 150, 150)

// Null text gives an empty message, and text too long for the field is cut. An empty message lets
// the settings page show the focused row's description instead.
void set_message(const char* text) { std::snprintf(st().message, sizeof st().message, "%s", text ? text : ""); }
void clear_message() { st().message[0] = 0; }
void close_with(NewGameResult result) {
    st().result = int(result);
    st().open = false;
}
// Only permadeath shapes the result. The difficulty is read separately through
// overlay_newgame_hard.
NewGameResult start_result() { return st().permadeath ? NewGameResult::Permadeath : NewGameResult::Standard; }

// ---- the step's inputs ----

struct NewGameInput {
    bool left = false, right = false, up = false, down = false, confirm = false, back = false;
    bool keyLeft = false, keyRight = false; // the keyboard's own, which Control holds back
    bool copy = false, paste = false, backspace = false;
    bool enter = false; // the seed field's confirm: no Space, which it may type
};

bool key(SDL_Scancode k) { return f1menu_key_pressed(k); }

NewGameInput gather_input() {
    NewGameInput in;
    SDL_GameController* pad = calls().player1Pad();
    const uint16_t bits = overlay_menu_bits();
    in.keyLeft = key(SDL_SCANCODE_LEFT) || key(SDL_SCANCODE_A);
    in.keyRight = key(SDL_SCANCODE_RIGHT) || key(SDL_SCANCODE_D);
    // The controller's slots are read every step, so their repeat follows
    // the held buttons.
    const bool padLeft = f1menu_pad_left(pad), padRight = f1menu_pad_right(pad);
    // Reading the pad into locals first matters: inside the || chains below, a pressed key could
    // end the test before the pad was read.
    const bool padUp = f1menu_pad_up(pad), padDown = f1menu_pad_down(pad);
    const bool padConfirm = f1menu_pad_action(pad, 0, int(MenuSlot::Accept));
    const bool padBack = f1menu_pad_action(pad, 1, int(MenuSlot::Back));
    in.left = padLeft || (bits & kMenuVirtualLeft);
    in.right = padRight || (bits & kMenuVirtualRight);
    in.up = padUp || key(SDL_SCANCODE_UP) || key(SDL_SCANCODE_W) || (bits & kMenuVirtualUp);
    in.down = padDown || key(SDL_SCANCODE_DOWN) || key(SDL_SCANCODE_S) || (bits & kMenuVirtualDown);
    in.confirm = padConfirm || key(SDL_SCANCODE_RETURN) || key(SDL_SCANCODE_SPACE) || (bits & kMenuVirtualAccept);
    in.back = padBack || key(SDL_SCANCODE_ESCAPE) || (bits & kMenuVirtualBack);
    in.enter = padConfirm || key(SDL_SCANCODE_RETURN) || key(SDL_SCANCODE_KP_ENTER) || (bits & kMenuVirtualAccept);
    const bool control = overlay_control_held();
    in.copy = control && key(SDL_SCANCODE_C);
    in.paste = control && key(SDL_SCANCODE_V);
    in.backspace = key(SDL_SCANCODE_BACKSPACE);
    return in;
}

// ---- the plain page ----

bool* plain_value(int row) { return row == 0 ? &st().hard : &st().permadeath; }

// The column is only a cursor; hard and permadeath hold the stored choice. Left and right move the
// cursor, and confirm stores it. Moving from Normal to Hard and then leaving the row without
// confirming keeps Normal.
void plain_step(const NewGameInput& in) {
    NewGameState& s = st();
    if (in.back) {
        close_with(NewGameResult::BackedOut);
        return;
    }
    if (in.up || in.down) {
        // Adding the row count before the remainder lets up wrap: from row 0, (0 + 3 - 1) % 3 is
        // 2, the Start row, whereas -1 % 3 would stay negative.
        s.focusRow = in.up ? (s.focusRow + kPlainRows - 1) % kPlainRows : (s.focusRow + 1) % kPlainRows;
        // The cursor starts on the new row's stored choice. Start has no choices, and plain_value
        // would return permadeath for it, hence the test.
        if (s.focusRow < kPlainStartRow) s.column = *plain_value(s.focusRow) ? 1 : 0;
        return;
    }
    const bool left = in.left || in.keyLeft, right = in.right || in.keyRight;
    if ((left || right) && s.focusRow < kPlainStartRow) {
        s.column = 1 - s.column;
        return;
    }
    if (!in.confirm) return;
    if (s.focusRow == kPlainStartRow)
        close_with(start_result());
    else
        *plain_value(s.focusRow) = s.column == 1;
}

// ---- the randomizer pages ----

int row_value(int row) {
    // Rows 0 and 1 belong to this screen's own state; the other options are kept behind the call
    // table under the same row number.
    if (row == 0) return st().hard ? 1 : 0;
    if (row == 1) return st().permadeath ? 1 : 0;
    return calls().rndOptionGet(row);
}

void set_row_value(int row, int value) {
    if (row == 0)
        st().hard = value != 0;
    else if (row == 1)
        st().permadeath = value != 0;
    else
        calls().rndOptionSet(row, value);
}

// Takes a step of 1 or -1 and wraps at both ends. For Debt, with four choices, 0 stepped by -1
// gives (0 + 4 - 1) % 4 = 3, and 3 stepped by 1 gives 0. The row must be below kRndSeedRow, since
// the counts end there.
void step_row(int row, int step) {
    const int n = kChoicesByRow[row];
    set_row_value(row, (row_value(row) + n + step) % n);
}

// SDL hands over ownership of the string, so it is copied and then released with SDL_free. A
// missing or failed clipboard read comes back as an empty string.
std::string clipboard_text() {
    std::string text;
    if (!SDL_HasClipboardText()) return text;
    if (char* c = SDL_GetClipboardText()) {
        text = c;
        SDL_free(c);
    }
    return text;
}

// A code's seed and flags become the run's; false when it does not read.
bool take_code(const char* text) {
    uint64_t seed = 0;
    uint32_t flags = 0;
    // Nothing is set until the whole code has parsed, so a bad code leaves the run's seed and
    // flags alone, as the kCodeInvalid message tells the player.
    if (!calls().rndParseShareCode(text, &seed, &flags)) return false;
    calls().rndSetSeed(seed);
    calls().rndSetFlags(flags);
    return true;
}

// The field opens empty rather than with the current code. Whether SDL text input was already on
// is remembered, so that stop_editing turns it off only if it was turned on here.
void start_editing() {
    NewGameState& s = st();
    s.editing = true;
    s.seedLength = 0;
    s.seedText[0] = 0;
    clear_message();
    s.textInputWasActive = SDL_IsTextInputActive();
    if (!s.textInputWasActive) SDL_StartTextInput();
}

void stop_editing() {
    NewGameState& s = st();
    // This return lets the open and close paths call stop_editing at any time. Without it, text
    // input that something else had started could be switched off.
    if (!s.editing) return;
    s.editing = false;
    if (!s.textInputWasActive) SDL_StopTextInput();
}

void confirm_typed_code() {
    NewGameState& s = st();
    // An empty field counts as no change and gives no message. Editing ends either way, so after a
    // rejected code the seed row has to be confirmed again for another try.
    if (s.seedLength > 0 && !take_code(s.seedText)) set_message(kCodeInvalid);
    stop_editing();
}

// The up, down, left, right and confirm inputs are ignored here, because W, A, S, D and Space also
// set them while the player is typing.
void editing_step(const NewGameInput& in) {
    NewGameState& s = st();
    if (in.paste) {
        // A paste replaces what was typed and is confirmed at once. If the filter keeps no
        // character of it, editing just ends and the current code stays.
        const std::string text = clipboard_text();
        s.seedLength = 0;
        s.seedText[0] = 0;
        overlay_seed_filter_append(&s, text.c_str());
        if (s.seedLength == 0)
            stop_editing();
        else
            confirm_typed_code();
        return;
    }
    // The length drops first, so the terminator lands on the last character: at length 3, index 2
    // is cleared.
    if (in.backspace && s.seedLength > 0) s.seedText[--s.seedLength] = 0;
    if (in.enter) {
        confirm_typed_code();
        return;
    }
    if (in.back) stop_editing();
}

void copy_code() {
    char code[kRndShareCodeLength + 1] = {};
    // The code is built from the current seed and flags, by the same call that fills the seed box,
    // so the copied text matches the one on screen.
    calls().rndFormatShareCode(calls().rndSeed(), calls().rndFlags(), code, int(sizeof code));
    SDL_SetClipboardText(code);
    char message[96];
    std::snprintf(message, sizeof message, "Copied %s", code);
    set_message(message);
}

void paste_code() {
    // Outside the field the clipboard text goes to the parser as it is, without the seed filter.
    // An empty clipboard changes nothing, not even the message.
    const std::string text = clipboard_text();
    if (text.empty()) return;
    set_message(take_code(text.c_str()) ? kCodePasted : kCodeInvalid);
}

void settings_confirm(int row) {
    if (row == kRndSeedRow) {
        start_editing();
    } else if (row == kRndNewSeedRow) {
        calls().rndNewSeed();
        clear_message();
    } else if (row == kRndStartRow) {
        // Pasted, typed and newly rolled seeds are first checked here, at Start. A seed that fails
        // keeps the screen open with a message, so the player can change the seed or an option and
        // try again.
        if (!calls().rndCheckSeed(calls().rndSeed(), calls().rndFlags()))
            set_message(kSeedUncompletable);
        else
            close_with(start_result());
    } else {
        // Confirm on an option row acts like right, moving to the next choice and wrapping after
        // the last.
        step_row(row, 1);
    }
}

void settings_step(const NewGameInput& in) {
    NewGameState& s = st();
    // While the seed field is open it takes all input, so that typing a letter cannot also move
    // the focus or change an option.
    if (s.editing) {
        editing_step(in);
        return;
    }
    if (in.up || in.down) {
        s.rndRow = in.up ? (s.rndRow + kRndRows - 1) % kRndRows : (s.rndRow + 1) % kRndRows;
        clear_message();
        return;
    }
    const bool control = overlay_control_held();
    // Holding Control drops only the keyboard's left and right, so Ctrl+A or Ctrl+D changes no
    // option, while the pad and the virtual buttons still work.
    const bool left = in.left || (in.keyLeft && !control), right = in.right || (in.keyRight && !control);
    if ((left || right) && s.rndRow < kRndSeedRow) {
        step_row(s.rndRow, left ? -1 : 1);
        clear_message();
        return;
    }
    if (in.copy) {
        copy_code();
        return;
    }
    if (in.paste) {
        paste_code();
        return;
    }
    if (in.confirm) {
        settings_confirm(s.rndRow);
        return;
    }
    // Back returns to the introduction and keeps the options as set; a second back, handled by
    // intro_step, closes the screen.
    if (in.back) {
        s.rndPage = kRndIntroPage;
        clear_message();
    }
}

void intro_step(const NewGameInput& in) {
    NewGameState& s = st();
    if (in.confirm) {
        s.rndPage = kRndSettingsPage;
        // Focus starts on Start, so confirming twice from the introduction begins the run with the
        // current settings.
        s.rndRow = kRndStartRow;
        clear_message();
    } else if (in.back) {
        close_with(NewGameResult::BackedOut);
    }
}

// ---- drawing ----

constexpr const char* kPlainLabels[2] = {"Difficulty", "Game mode"};
constexpr const char* kPlainChoices[2][2] = {{"Normal", "Hard"}, {"Standard", "Permadeath"}};

// Gold marks the stored choice, not the cursor. Row focus changes only the stored choice's fill,
// and the caller draws the cursor's marker beside whichever column it is on.
void draw_choice(int32_t bx, int32_t y, const char* label, bool stored, bool focusedRow) {
    const uint32_t plain = stored ? (focusedRow ? kOverlayFocusFill : kOverlayChosenFill) : kOverlayIdleFill;
    overlay_draw_box(bx - 110, y - 10, bx + 110, y + 30, stored ? OverlayBox::Gold : OverlayBox::Frame, plain);
    overlay_text_centred(bx, y, label, stored ? kWhite : kHelpGrey, 14, 20);
}

// The description lines of the plain page's focused row, and their colour.
const char* plain_description(uint32_t* colour) {
    // The text follows the cursor's column rather than the stored value, so the player can read
    // what Hard or Permadeath does before confirming it.
    const NewGameState& s = st();
    *colour = kLightText;
    if (s.focusRow == 0) {
        if (s.column == 1) {
            *colour = kPaleRed;
            return "Tougher enemies, captains take more damage.\n8-minute days, at most 80 creatures, fewer sprays "
                   "and honey.";
        }
        return "Original enemy health, day length,\nfield limit and sprays.";
    }
    if (s.focusRow == 1) {
        if (s.column == 1) {
            *colour = kPaleRed;
            return "If both captains go down,\nthis file is erased.";
        }
        return "Both captains down ends the day.\nThe original rules.";
    }
    return "Begin the expedition\nwith these settings.";
}

// Splits the text at each newline and draws every piece one pitch lower: two lines from y = 100
// with a pitch of 22 land at 100 and 122. Null text draws nothing.
void draw_lines_centred(int32_t cx, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t line,
                        int32_t pitch) {
    const char* p = text;
    while (p) {
        const char* end = std::strchr(p, '\n');
        const std::string part = end ? std::string(p, size_t(end - p)) : std::string(p);
        overlay_text_centred(cx, y, part.c_str(), colour, size, line);
        y += pitch;
        p = end ? end + 1 : nullptr;
    }
}

void draw_plain_page(int32_t w, int32_t h) {
    const NewGameState& s = st();
    const int32_t cx = w / 2, cy = h / 2;
    f1menu_draw_panel(cx - 280, cy - 195, 560, 390, 22);
    overlay_draw_title_plate(&glass_canvas(), cx - 280, cy - 195, 560, "New Game");
    for (int r = 0; r < 2; ++r) {
        const int32_t y = cy - 101 + 80 * r;
        const bool focused = s.focusRow == r;
        overlay_text_at(cx - 230, y - 36, kPlainLabels[r], focused ? kHighlightGold : kHelpGrey, 13, 19);
        // Stored choice and cursor are compared with the column separately, so one box can be gold
        // while the marker stands by the other.
        const int storedColumn = (r == 0 ? s.hard : s.permadeath) ? 1 : 0;
        for (int c = 0; c < 2; ++c) {
            const int32_t bx = c == 0 ? cx - 120 : cx + 120;
            draw_choice(bx, y, kPlainChoices[r][c], storedColumn == c, focused);
            if (focused && s.column == c) overlay_draw_marker(bx - 126, y, 14);
        }
    }
    const bool startFocused = s.focusRow == kPlainStartRow;
    overlay_draw_box(cx - 110, cy + 49, cx + 110, cy + 89, startFocused ? OverlayBox::Gold : OverlayBox::Frame,
                     startFocused ? kOverlayFocusFill : kOverlayIdleFill);
    if (startFocused) overlay_draw_marker(cx - 126, cy + 59, 14);
    overlay_text_centred(cx, cy + 59, "Start", startFocused ? kWhite : kHelpGrey, 14, 20);
    uint32_t colour = kLightText;
    const char* description = plain_description(&colour);
    draw_lines_centred(cx, cy + 97, description, colour, 12, 18, 22);
    overlay_draw_glyph_help(cx, cy + 149, "Arrows: move    A: select    B: back", kHelpGrey, 500);
}

constexpr const char* kIntroPairs[4][2] = {
    {"Treasures, enemies and bosses get shuffled.", "Choose how wild it gets on the next page."},
    {"Same seed and settings, same world.", "Share your code to race a friend."},
    {"Every world can be finished.", "Seeds are checked, and the debt can always be paid."},
    {"Hard mode and Permadeath work here too.", "Set them with the other options."},
};

void draw_intro_page(int32_t w, int32_t h) {
    const int32_t cx = w / 2, cy = h / 2;
    f1menu_draw_panel(cx - 310, cy - 170, 620, 360, 22);
    overlay_draw_title_plate(&glass_canvas(), cx - 310, cy - 170, 620, "Randomizer");
    const char* headline = "Every run is a brand new expedition.";
    const int32_t hs = overlay_fit_size(headline, 15, 9, 560);
    overlay_text_centred(cx, cy - 136, headline, kHighlightGold, hs, hs * 3 / 2);
    for (int i = 0; i < 4; ++i) {
        const int32_t y = cy - 65 + 58 * i;
        // The round bullets are drawn only while the glass font is not ready.
        if (!glass_font_ready())
            f1menu_fill_round_rect(&glass_canvas(), {cx - 270, y - 18, 10, 10, 5}, menu_rgba(255, 236, 140),
                                   menu_rgba(220, 160, 40));
        // Line height is one and a half times the text size, rounded down: size 13 gives 19, and
        // size 9 gives 13.
        const int32_t s1 = overlay_fit_size(kIntroPairs[i][0], 13, 9, 520);
        overlay_text_at(cx - 246, y - 23, kIntroPairs[i][0], kLightText, s1, s1 == 9 ? 13 : s1 * 3 / 2);
        const int32_t s2 = overlay_fit_size(kIntroPairs[i][1], 11, 9, 520);
        overlay_text_at(cx - 246, y, kIntroPairs[i][1], kHelpGrey, s2, s2 == 9 ? 13 : s2 * 3 / 2);
    }
    overlay_draw_glyph_help(cx, cy + 156, "A / Enter: continue    B / Esc: back", kHelpGrey, 580);
}

// Labels cover rows 0 to 12 only. The new seed row and Start carry their text on their buttons.
constexpr const char* kRndLabels[13] = {
    "Difficulty",  "Game mode",   "Treasures", "Enemies", "Bosses",      "Bosses <-> enemies", "Globes",
    "Sweetblooms", "Cave layout", "Plants",    "Debt",    "Spoiler log", "Seed code"};
constexpr const char* kRndValues[12][4] = {{"Normal", "Hard"},
                                           {"Standard", "Permadeath"},
                                           {"Vanilla", "Shuffled"},
                                           {"Vanilla", "Shuffled", "Chaos"},
                                           {"Vanilla", "Shuffled", "Chaos"},
                                           {"No", "Yes"},
                                           {"Fixed", "Shuffled"},
                                           {"Fixed", "Shuffled"},
                                           {"Random", "Fixed by seed"},
                                           {"Fixed", "Shuffled"},
                                           {"10,000 (original)", "5,000", "15,000", "20,000"},
                                           {"Off", "On"}};
// The focused row indexes this table directly, so every row from 0 to 14 needs an entry, the two
// seed rows and Start included.
constexpr const char* kRndDescriptions[kRndRows] = {
    "Hard: tougher enemies, 8-minute days, 80 Zibbet.",
    "Permadeath: if both captains go down, the file is erased.",
    "Treasures trade places. Each cave keeps its count. Wemmet stays put.",
    "Shuffled: same kind of creature. Chaos: any creature that fits the spot.",
    "Bosses trade arenas. The Drench Phantom and Grand Hoardmite stay put.",
    "Bosses may appear where creatures were, and the other way round.",
    "The two globes that open new areas can move too (always reachable).",
    "Sweetbloom colours trade places outside the Hollow of Quiet caves.",
    "Fixed by seed: the same seed always builds the same cave rooms.",
    "Plants and flora trade places with each other.",
    "Brasks the company owes. The world is always payable without Longing Heath.",
    "Writes randomizer_spoiler.txt with where everything went.",
    "This world and its settings in one code. A: enter a friend's. Ctrl+C: copy.",
    "Roll a new random seed.",
    "Begin the expedition with these settings.",
};

void draw_seed_box(int32_t cx, int32_t y, bool focused) {
    const NewGameState& s = st();
    overlay_draw_box(cx + 30, y - 2, cx + 280, y + 20, focused ? OverlayBox::Gold : OverlayBox::Frame,
                     focused ? kOverlayFocusFill : kOverlayIdleFill);
    char text[sizeof s.seedText + 2]; // the field and its cursor
    if (s.editing) {
        const size_t n = std::strlen(s.seedText);
        // Only the characters are copied, without their terminator; the cursor takes that place
        // and a new terminator follows, so "AB-1" is shown as "AB-1|".
        std::memcpy(text, s.seedText, n);
        text[n] = '|';
        text[n + 1] = '\0';
    } else {
        calls().rndFormatShareCode(calls().rndSeed(), calls().rndFlags(), text, int(sizeof text));
    }
    // The size shrinks from 11 until the text is narrower than 235, which leaves a margin in the
    // 250 wide box. At 9 it stops, and the text is drawn whatever its width.
    int32_t size = 11;
    while (size > 9 && overlay_text_width(text, size) >= 235) --size;
    overlay_text_centred(cx + 155, y, text, focused ? kWhite : kLightText, size, size * 3 / 2);
}

void draw_settings_rows(int32_t cx, int32_t cy) {
    const NewGameState& s = st();
    // The 14 rows run from cy - 214 to cy + 124 in steps of 26. Start, row 14, is drawn by
    // draw_settings_page below them.
    for (int r = 0; r < 14; ++r) {
        const int32_t y = cy - 214 + 26 * r;
        const bool focused = s.rndRow == r;
        if (r < 13) {
            const int32_t size = overlay_fit_size(kRndLabels[r], 12, 9, 300);
            overlay_text_at(cx - 280, y, kRndLabels[r], focused ? kHighlightGold : kHelpGrey, size,
                            size == 9 ? 13 : size * 3 / 2);
        }
        // The new seed row has no label on the left, so its marker stands next to the button
        // instead.
        if (focused) overlay_draw_marker(r == kRndNewSeedRow ? cx + 12 : cx - 298, y, 13);
        const ChoiceHighlight hl = focused ? ChoiceHighlight::On : ChoiceHighlight::Off;
        if (r < kRndSeedRow) {
            char value[64];
            // The clamp keeps the index within the four columns of the table.
            std::snprintf(value, sizeof value, "<  %s  >", kRndValues[r][std::clamp(row_value(r), 0, 3)]);
            overlay_draw_choice_button(&glass_canvas(), cx + 30, y - 2, value, hl);
        } else if (r == kRndSeedRow) {
            draw_seed_box(cx, y, focused);
        } else {
            overlay_draw_choice_button(&glass_canvas(), cx + 30, y - 2, "New random seed", hl);
        }
    }
}

void draw_settings_page(int32_t w, int32_t h) {
    const NewGameState& s = st();
    const int32_t cx = w / 2, cy = h / 2;
    f1menu_draw_panel(cx - 320, cy - 250, 640, 500, 22);
    overlay_draw_title_plate(&glass_canvas(), cx - 320, cy - 250, 640, "Randomizer Settings");
    draw_settings_rows(cx, cy);
    const bool startFocused = s.rndRow == kRndStartRow;
    overlay_draw_box(cx - 115, cy + 154, cx + 115, cy + 176, startFocused ? OverlayBox::Gold : OverlayBox::Frame,
                     startFocused ? kOverlayFocusFill : kOverlayIdleFill);
    if (startFocused) overlay_draw_marker(cx - 133, cy + 156, 13);
    const int32_t startSize = overlay_fit_size("Start", 13, 9, 214);
    overlay_text_centred(cx, cy + 155, "Start", startFocused ? kWhite : kHelpGrey, startSize, startSize * 3 / 2);
    // The line at the bottom shows the editing prompt first, then a waiting message, then the
    // row's description. Moving the focus or stepping a row with left or right clears the message
    // and so brings the description back.
    const char* line = kRndDescriptions[s.rndRow];
    uint32_t colour = kLightText;
    if (s.editing) {
        line = "Type or paste (Ctrl+V) a friend's code.";
        if (s.message[0]) colour = kHighlightGold;
    } else if (s.message[0]) {
        line = s.message;
        colour = kHighlightGold;
    }
    const int32_t size = overlay_fit_size(line, 12, 9, 580);
    overlay_text_centred(cx, cy + 186, line, colour, size, size * 3 / 2);
    overlay_draw_glyph_help(
        cx, cy + 216,
        s.editing ? "Enter / A: confirm    Esc / B: cancel" : "Arrows: change    A / Enter: select    B / Esc: back",
        kHelpGrey, 600);
}

// The randomizer pages are laid out on a 640 x 500 design fitted to the
// canvas; the canvas size is put back after them.
void draw_randomizer_pages() {
    GlassCanvas& canvas = glass_canvas();
    const int32_t oldW = canvas.width, oldH = canvas.height;
    int32_t w = oldW, h = oldH;
    f1menu_fit_layout(&w, &h);
    canvas.width = w;
    canvas.height = h;
    if (st().rndPage == kRndIntroPage)
        draw_intro_page(w, h);
    else
        draw_settings_page(w, h);
    // The flush has to come before the old size is restored, so that it runs with the fitted size
    // the page was laid out for.
    glass_flush();
    canvas.width = oldW;
    canvas.height = oldH;
}

} // namespace

NewGameState& overlay_newgame_state() { return g_newGame; }

void overlay_newgame_open() {
    // This runs before the reset because it relies on the editing and text input flags left by an
    // earlier opening. The seed, flags and other options are not reset here.
    stop_editing();
    NewGameState& s = st();
    s.open = true;
    s.armed = false;
    s.focusRow = 0;
    s.column = 0;
    s.hard = false;
    s.permadeath = false;
    s.result = int(NewGameResult::Open);
    s.rndPage = kRndIntroPage;
    s.rndRow = 0;
    s.seedLength = 0;
    s.seedText[0] = 0;
    clear_message();
    f1menu_reset_key_repeat();
}

int overlay_newgame_result() { return st().result; }
bool overlay_newgame_hard() { return st().hard; }
bool overlay_newgame_is_open() { return st().open; }

// Appends letters, digits and dashes in upper case and drops everything else, including each byte
// of a non-ASCII character: "k7 é-x" adds "K7-X". Characters beyond kSeedFieldLimit are dropped
// too. seedText needs one byte more than that limit, as the terminator is rewritten after each
// character.
void overlay_seed_filter_append(NewGameState* s, const char* text) {
    if (!s || !text) return;
    for (const char* p = text; *p; ++p) {
        char c = *p;
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        const bool allowed = c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
        if (!allowed || s->seedLength >= kSeedFieldLimit) continue;
        s->seedText[s->seedLength++] = c;
        s->seedText[s->seedLength] = 0;
    }
}

void overlay_seed_text_input(const char* utf8_text) {
    // Typed text counts only while the seed field is open; at other times it is ignored.
    if (st().open && st().editing) overlay_seed_filter_append(&st(), utf8_text);
}

void overlay_newgame_input() {
    NewGameState& s = st();
    if (!s.open) return;
    // Input is ignored until overlay_ready_to_arm agrees, and the step that arms returns as well,
    // so a press from that moment does not act on the page.
    if (!s.armed) {
        if (!overlay_ready_to_arm()) return;
        s.armed = true;
        f1menu_reset_key_repeat();
        return;
    }
    const NewGameInput in = gather_input();
    // The mode is asked on each step, and overlay_newgame_draw asks the same question, so input
    // and drawing follow the same page.
    if (!calls().rndEnabled())
        plain_step(in);
    else if (s.rndPage == kRndIntroPage)
        intro_step(in);
    else
        settings_step(in);
    // Whichever page closed the screen, this keeps text input started for the seed field from
    // staying on.
    if (!s.open) stop_editing();
}

void overlay_newgame_draw() {
    if (!st().open || !f1menu_load_console_font()) return;
    // The randomizer pages fit and flush their own canvas size, while the plain page uses the
    // common overlay layout.
    if (calls().rndEnabled()) {
        draw_randomizer_pages();
        return;
    }
    int32_t w = 0, h = 0;
    overlay_layout_size(&w, &h);
    draw_plain_page(w, h);
}
