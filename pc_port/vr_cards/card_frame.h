// How every card ends: its float canvas becomes an 8-bit CardImage (rows
// flipped for a texture whose origin is at the bottom), and cards that wait
// for the player share one confirm block at their foot: a divider, the row of
// confirm chips with its action (the laser's target), a grey line of advice
// and the empty track of the hold bar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/vr_cards/card_canvas.h"
#include "pc_port/vr_cards/control_chips.h"

// A rectangle in canvas pixels, top-left origin (before the flip).
struct CardRect {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
};

struct CardImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba; // premultiplied as painted; the first row is the canvas's bottom one
    uint8_t hasHoldBar = 0;
    CardRect holdBar;
    uint8_t hasButton = 0;
    CardRect button;
};

CardImage bw_comfort_canvas_to_image(const CardCanvas& canvas);
// The same, carrying the button and hold-bar rectangles a confirm block set
// in `rects`.
CardImage bw_comfort_canvas_to_card(const CardCanvas& canvas, const CardImage& rects);
// The confirm block of a 760-wide card at top y; sets the image's button and
// hold bar.
void bw_comfort_draw_confirm_row(CardCanvas& canvas, CardImage& image, float y, const char* action,
                                 const ControlLabel& first, const ControlLabel& second, const char* message);
// The stand-alone confirm strip under the controls card's pages.
void bw_comfort_build_got_it_card(CardImage& out, int32_t minWidth, const char* action,
                                  const ButtonControlNames& names);
