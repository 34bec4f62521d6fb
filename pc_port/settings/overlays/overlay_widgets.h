// The widgets the F1 menu and the overlay screens share: a window's title
// plate, a dialog box, a choice button, a centred help line whose button
// letters become button icons, a word-wrapped paragraph and the headset
// page's hint bar. Each picks its look per call (menu_toolkit.h). Positions
// are integer pixels of the overlay canvas.
#pragma once

#include <cstdint>

#include "pc_port/settings/glass/glass_batch.h"

// Theme colours of the menu, (R, G, B, A).
inline constexpr uint32_t kThemeTitleGold = 0xff60d4ffu;
inline constexpr uint32_t kThemeText = 0xfffae8deu;
inline constexpr uint32_t kThemeHint = 0xffbc9a8cu;
inline constexpr uint32_t kThemeDim = 0xff886c60u;
inline constexpr uint32_t kThemeDark = 0xff221614u;
inline constexpr uint32_t kHighlightGold = 0xff4bcfffu;
inline constexpr uint32_t kLightText = 0xfffaefcdu;
inline constexpr uint32_t kHelpGrey = 0xffbeaa96u;

void overlay_draw_title_plate(GlassCanvas* layout, int32_t x, int32_t y, int32_t w, const char* title);
void overlay_draw_dialog_box(GlassCanvas* layout, int32_t x, int32_t y, int32_t w, int32_t h, const char* title,
                             const char* line1, const char* line2);
enum class ChoiceHighlight : bool { Off = false, On = true };
void overlay_draw_choice_button(GlassCanvas* layout, int32_t x, int32_t y, const char* label,
                                ChoiceHighlight highlight);
// The glyph size (and its line height) a choice label is drawn at.
int32_t overlay_choice_label_size(const char* label, int32_t* line_height);

// A help line cut at its button letters: A, B, X, Y or Z at the start or
// after a blank, followed by a blank, "/" or ":".
struct HelpPiece {
    int32_t start = 0, length = 0;
    bool glyph = false;
};
inline constexpr int kHelpPieceLimit = 64;
int overlay_help_pieces(const char* text, HelpPiece* pieces, int limit);
void overlay_draw_glyph_help(int32_t cx, int32_t y, const char* text, uint32_t colour, int32_t max_width);

void overlay_draw_wrapped(int32_t x, int32_t y, int32_t max_width, const char* text, uint32_t colour, int32_t size,
                          int32_t line_height, int32_t bottom);

// Draws the hint bar at y; with a null layout it only measures. The number of
// lines the bar takes.
int overlay_hint_bar(GlassCanvas* layout, int32_t y);
