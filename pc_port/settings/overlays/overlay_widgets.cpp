// The overlay widgets (see overlay_widgets.h).
#include "pc_port/settings/overlays/overlay_widgets.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "pc_port/settings/glass/glass_text.h"
#include "pc_port/settings/menu/menu_toolkit.h"

namespace {

// Draws the menu's shared widgets in one of two looks: glass panels and glass text once the glass
// font is ready, otherwise banded boxes and outlined console text. The two-look widgets ask for
// the look at the start of a call and keep to it until they return. A help line is cut into text
// runs and button letters, measured at falling scales, then drawn at the first scale that fits, so
// measuring and drawing must advance by the same widths. The wrapped paragraph and the hint bar
// lay out from left to right and move down a line when the width runs out.
constexpr int32_t kButtonWidth = 250, kButtonHeight = 22;
// The limit is exclusive: a label measured at 234 still passes and leaves 16 of the button's 250
// pixels, 8 on either side.
constexpr int32_t kChoiceLabelLimit = 235;
// Pieces point into a longer string and have no terminator of their own, so they are copied out in
// parts of this size plus one byte for the zero. A piece of 600 bytes goes as 255, 255 and 90.
constexpr int kHelpPartBytes = 255;
constexpr uint32_t kPlateTitle = menu_rgba(218, 255, 255);
constexpr uint32_t kWidgetWhite = 0xffffffffu;

bool widgets_skinned() { return glass_font_ready() != 0; }
int32_t console_width(const char* text) { return glass_mono_printf_width(nullptr, text); }

void widgets_banded(const MenuBox& box, uint32_t top, uint32_t bottom) {
    f1menu_fill_round_rect_banded(&glass_canvas(), box, top, bottom);
}

// A null text draws nothing, which lets a dialog leave out its title or either line.
void draw_centred_skinned(int32_t cx, int32_t y, const char* text, uint32_t colour, int32_t size, int32_t lh) {
    if (!text) return;
    glass_draw_text(cx - glass_text_width(text, size) / 2, y, text, colour, size, lh);
}

void draw_centred_plain(int32_t cx, int32_t y, const char* text, uint32_t colour, uint32_t outline) {
    if (!text) return;
    // The text is passed as an argument to "%s", so a percent sign in it is not taken for a format
    // here.
    f1menu_draw_outlined_text(cx - console_width(text) / 2, y, "%s", colour, outline, text);
}

// Only a letter standing alone counts. In "X/Y: move" the X becomes an icon, but the Y does not,
// because a slash and not a blank stands before it. A letter that ends the string fails too: the
// byte after it is the terminator.
bool is_button_letter(const char* text, int32_t i) {
    const char c = text[i];
    if (c != 'A' && c != 'B' && c != 'X' && c != 'Y' && c != 'Z') return false;
    if (i > 0 && text[i - 1] != ' ') return false;
    const char next = text[i + 1];
    return next == ' ' || next == '/' || next == ':';
}

// The box is both the side of a button icon and the distance the pen moves past it, so a line's
// width depends on it as well as on the text size.
struct HelpScale {
    int32_t size, box, lineHeight;
};
// Largest first: the search stops at the first scale that fits, so another order would pick
// smaller text than needed. The last entry doubles as the fallback and is taken by its index, 4.
constexpr HelpScale kHelpScales[] = {{14, 26, 20}, {13, 24, 18}, {12, 22, 17}, {11, 20, 15}, {10, 18, 14}};

// A piece's text width at a size, measured in the parts it is drawn in.
int32_t piece_width(const char* text, const HelpPiece& p, int32_t size) {
    int32_t width = 0;
    char part[kHelpPartBytes + 1];
    for (int32_t at = 0; at < p.length; at += kHelpPartBytes) {
        const int32_t n = std::min(kHelpPartBytes, p.length - at);
        std::memcpy(part, text + p.start + at, size_t(n));
        part[n] = 0;
        width += glass_text_width(part, size);
    }
    return width;
}

int32_t draw_piece(int32_t x, int32_t y, const char* text, const HelpPiece& p, uint32_t colour, const HelpScale& s) {
    char part[kHelpPartBytes + 1];
    // The parts are cut exactly as in piece_width; if the two loops differed, the line would no
    // longer be centred on what was measured.
    for (int32_t at = 0; at < p.length; at += kHelpPartBytes) {
        const int32_t n = std::min(kHelpPartBytes, p.length - at);
        std::memcpy(part, text + p.start + at, size_t(n));
        part[n] = 0;
        glass_draw_text_shadowed(x, y, part, colour, colour, s.size, s.lineHeight, GlassShadow::None);
        x += glass_text_width(part, s.size);
    }
    // The pen position after the text, where the next piece starts.
    return x;
}

void draw_glyph(int32_t x, int32_t y, char letter, uint32_t colour, const HelpScale& s) {
    // Centres the icon on the text line and lifts it one pixel. At the largest scale that is (20 -
    // 26) / 2 - 1 = -4, so the icon starts four pixels above the text's y.
    const int32_t top = y + (s.lineHeight - s.box) / 2 - 1;
    // When no icon is drawn, the plain letter is centred in the same box, so the pieces after it
    // keep their places.
    if (glass_draw_button_icon(x, top, s.box, letter)) return;
    const char text[2] = {letter, 0};
    glass_draw_text(x + (s.box - glass_text_width(text, s.size)) / 2, y, text, colour, s.size, s.lineHeight);
}

} // namespace

void overlay_draw_title_plate(GlassCanvas*, int32_t x, int32_t y, int32_t w, const char* title) {
    if (!title) title = "";
    if (widgets_skinned()) {
        // This look keeps a fixed 250-pixel plate centred on the window, whatever the title's
        // length; only the plain look below widens it.
        glass_draw_panel(x + w / 2 - 125, y - 18, 250, 52, GlassPanel::Frame);
        glass_draw_text(x + (w - glass_text_width(title, 16)) / 2, y - 2, title, kPlateTitle, 16, 24);
        return;
    }
    const int32_t width = console_width(title);
    // At least 250 wide, otherwise 46 pixels of margin on either side of the title.
    int32_t pw = std::max(250, width + 92);
    int32_t left = x + (w - pw) / 2;
    // Keeps 35 pixels of the window free on both sides. In a window 340 wide, a title of 200 asks
    // for 292; that reaches 340 - 69 = 271, so the plate becomes 270 wide and starts at x + 35.
    if (pw >= w - 69) {
        pw = w - 70;
        left = x + 35;
    }
    // Painted from back to front: an offset shadow, a light rim, the dark face inside it and a
    // gloss over the face's top. Each layer covers part of the one before, so the order matters.
    widgets_banded({left + 5, y - 11, pw, 52, 18}, menu_rgba(0, 0, 0, 130), menu_rgba(0, 0, 0, 210));
    widgets_banded({left, y - 18, pw, 52, 18}, menu_rgba(224, 230, 238, 220), menu_rgba(66, 70, 78, 245));
    widgets_banded({left + 3, y - 14, pw - 6, 44, 15}, menu_rgba(20, 22, 27, 248), menu_rgba(2, 3, 5, 252));
    widgets_banded({left + 10, y - 10, pw - 20, 16, 10}, menu_rgba(255, 255, 255, 92), menu_rgba(255, 255, 255, 2));
    f1menu_draw_outlined_text(x + w / 2 - width / 2, y + 2, "%s", kPlateTitle, menu_rgba(0, 8, 12), title);
}

// The title hangs from the top edge and the two lines from the bottom edge, so a taller box only
// widens the space between them.
void overlay_draw_dialog_box(GlassCanvas*, int32_t x, int32_t y, int32_t w, int32_t h, const char* title,
                             const char* line1, const char* line2) {
    const int32_t cx = x + w / 2;
    if (widgets_skinned()) {
        glass_reset_text_margins();
        glass_draw_panel(x, y, w, h, GlassPanel::WindowBody);
        glass_draw_panel(x, y, w, h, GlassPanel::Frame);
        draw_centred_skinned(cx, y + 10, title, kHighlightGold, 14, 20);
        draw_centred_skinned(cx, y + h - 39, line1, kLightText, 10, 15);
        draw_centred_skinned(cx, y + h - 23, line2, kLightText, 10, 15);
        return;
    }
    widgets_banded({x, y, w, h, 14}, menu_rgba(5, 7, 12), menu_rgba(0, 1, 4));
    widgets_banded({x + 4, y + 4, w - 8, 30, 11}, menu_rgba(74, 84, 112), menu_rgba(18, 23, 40));
    draw_centred_plain(cx, y + 12, title, kHighlightGold, menu_rgba(49, 20, 0));
    draw_centred_plain(cx, y + h - 39, line1, kLightText, menu_rgba(0, 8, 13));
    draw_centred_plain(cx, y + h - 23, line2, kLightText, menu_rgba(0, 8, 13));
}

// Tries 12, 11 and 10, giving line heights 18, 16 and 15, and falls back to 9 with 13 without
// measuring it, so a very long label can still exceed the limit. The line height pointer may be
// null.
int32_t overlay_choice_label_size(const char* label, int32_t* line_height) {
    for (int32_t size : {12, 11, 10})
        if (f1menu_text_width(label, size) < kChoiceLabelLimit) {
            if (line_height) *line_height = size * 3 / 2;
            return size;
        }
    if (line_height) *line_height = 13;
    return 9;
}

void overlay_draw_choice_button(GlassCanvas*, int32_t x, int32_t y, const char* label, ChoiceHighlight highlight) {
    if (!label) label = "";
    const bool on = highlight == ChoiceHighlight::On;
    if (widgets_skinned()) {
        // The gold body goes under the frame; without the highlight only the frame is drawn.
        if (on) glass_draw_panel(x, y, kButtonWidth, kButtonHeight, GlassPanel::GoldBody);
        glass_draw_panel(x, y, kButtonWidth, kButtonHeight, GlassPanel::Frame);
    } else {
        glass_fill_quad(float(x), float(y), float(x + kButtonWidth), float(y + kButtonHeight),
                        on ? menu_rgba(70, 92, 150, 240) : menu_rgba(26, 30, 48, 220));
    }
    int32_t lineHeight = 0;
    const int32_t size = overlay_choice_label_size(label, &lineHeight);
    const int32_t width = f1menu_text_width(label, size);
    f1menu_draw_text(x + kButtonWidth / 2 - width / 2, y + 2, label, on ? kWidgetWhite : kLightText, size, lineHeight);
}

// Stores byte offsets into the text and copies nothing, so the text must outlive the pieces.
// "Press A to go" gives {0, 6} as text, {6, 1} as a glyph and {7, 6} as text; the blanks around
// the letter stay in the text runs.
int overlay_help_pieces(const char* text, HelpPiece* pieces, int limit) {
    if (!text || !pieces || limit <= 0) return 0;
    int count = 0;
    int32_t runStart = 0;
    const int32_t length = int32_t(std::strlen(text));
    for (int32_t i = 0; i < length && count < limit; ++i) {
        if (!is_button_letter(text, i)) continue;
        if (i > runStart) pieces[count++] = {runStart, i - runStart, false};
        // The run before the letter may have just taken the last slot, so the limit is tested
        // again.
        if (count < limit) pieces[count++] = {i, 1, true};
        runStart = i + 1;
    }
    if (runStart < length && count < limit) pieces[count++] = {runStart, length - runStart, false};
    return count;
}

void overlay_draw_glyph_help(int32_t cx, int32_t y, const char* text, uint32_t colour, int32_t max_width) {
    if (!text) return;
    if (!widgets_skinned()) {
        draw_centred_plain(cx, y, text, colour, menu_rgba(8, 12, 28));
        return;
    }
    // Pieces past the array's limit are neither measured nor drawn.
    HelpPiece pieces[kHelpPieceLimit];
    const int count = overlay_help_pieces(text, pieces, kHelpPieceLimit);
    const auto width_at = [&](const HelpScale& s) {
        int32_t w = 0;
        for (int i = 0; i < count; ++i) w += pieces[i].glyph ? s.box : piece_width(text, pieces[i], s.size);
        return w;
    };
    // Stays in force when even the smallest scale is too wide; the line is then still centred and
    // runs past max_width on both sides.
    HelpScale scale = kHelpScales[4];
    for (const HelpScale& s : kHelpScales)
        if (width_at(s) <= max_width) {
            scale = s;
            break;
        }
    int32_t x = cx - width_at(scale) / 2;
    for (int i = 0; i < count; ++i) {
        if (pieces[i].glyph) {
            draw_glyph(x, y, text[pieces[i].start], colour, scale);
            x += scale.box;
        } else {
            x = draw_piece(x, y, text, pieces[i], colour, scale);
        }
    }
}

// Fills lines greedily and folds runs of blanks into one. A word wider than max_width is not
// broken: it gets a line to itself and sticks out.
void overlay_draw_wrapped(int32_t x, int32_t y, int32_t max_width, const char* text, uint32_t colour, int32_t size,
                          int32_t line_height, int32_t bottom) {
    if (!text) return;
    std::string line, candidate;
    int32_t top = y;
    bool stopped = false;
    const auto flush = [&] {
        // A line is drawn only if its full height fits above bottom, and the first that fails ends
        // the paragraph. With y 100, height 15 and bottom 130, the first line ends at 115; the
        // second would end at 117 + 15 = 132 and is dropped.
        if (!stopped && top + line_height > bottom) stopped = true;
        if (!stopped) f1menu_draw_text(x, top, line.c_str(), colour, size, line_height);
        top += line_height + 2;
        line.clear();
    };
    for (const char* p = text; *p && !stopped;) {
        if (*p == '\n') {
            // A newline with no text waiting is an empty line and takes about half a line: 8
            // pixels at height 15.
            if (line.empty())
                top += line_height / 2 + 1;
            else
                flush();
            ++p;
            continue;
        }
        if (*p == ' ') {
            ++p;
            continue;
        }
        const char* end = p;
        while (*end && *end != ' ' && *end != '\n') ++end;
        const std::string word(p, end);
        p = end;
        if (line.empty()) {
            line = word;
            continue;
        }
        candidate = line + " " + word;
        if (f1menu_text_width(candidate.c_str(), size) <= max_width) {
            line.swap(candidate);
            continue;
        }
        flush();
        line = word;
    }
    // The last line has no newline or overflowing word to push it out.
    if (!line.empty() && !stopped) flush();
}

int overlay_hint_bar(GlassCanvas* layout, int32_t y) {
    constexpr int32_t kStartX = 482, kEndX = 683, kLinePitch = 15, kSize = 10;
    MenuButtonNames names;
    f1menu_vr_button_names(&names);
    struct Pair {
        const char* key;
        const char* action;
    };
    // One-handed, the grip is the cancel button, so the grips do not switch tabs.
    const Pair pairs[] = {{names.accept, "press"},
                          {names.cancel, "back"},
                          {names.oneHanded ? "" : "Grips", "tabs"},
                          {names.back, "close"}};
    // One line is reported even when no pair has a key name.
    int lines = 1;
    int32_t x = kStartX, top = y;
    for (const Pair& p : pairs) {
        if (!p.key || !*p.key) continue;
        const int32_t keyWidth = f1menu_text_width(p.key, kSize);
        // The 12 is the capsule's 4 pixels of padding on either side of the key plus a gap of 4
        // before the action.
        const int32_t width = keyWidth + f1menu_text_width(p.action, kSize) + 12;
        // The first pair on a line is kept however wide it is, so no line is left empty. With four
        // pairs 57 wide, the starts are 482, 549 and 616; the fourth would run from 683 to 740,
        // past the end, and opens line two.
        if (x > kStartX && x + width > kEndX) {
            ++lines;
            x = kStartX;
            top += kLinePitch;
        }
        if (layout) {
            const int32_t capsule = keyWidth + 8;
            // The radius is capped at half the width, so a very narrow capsule keeps valid
            // corners.
            f1menu_fill_round_rect(layout, {x, top, capsule, 12, std::min(6, capsule / 2)}, menu_rgba(235, 240, 250),
                                   menu_rgba(235, 240, 250));
            f1menu_draw_text(x + 4, top + 1, p.key, kThemeDark, kSize, 12);
            f1menu_draw_text(x + keyWidth + 12, top + 1, p.action, kThemeHint, kSize, 12);
        }
        x += width + 10;
    }
    return lines;
}
