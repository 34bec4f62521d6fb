// The colour table of a layout: every picture pane below a pane with the
// white and black colours it was made with, so that a screen can tint all
// of its pictures towards two colours together (a menu greying out, a
// warning flushing red) and put them back.
#pragma once

#include <cstdint>

#include "pc_port/gx/gx.h"

class Q2DPane;
class Q2DPicture;

namespace dr::Screen {

struct ColorTable {
    struct Entry {
        Q2DPicture* picture = nullptr; // none in an unused entry
        GXColor white = {255, 255, 255, 255};
        GXColor black = {0, 0, 0, 0};
    };

    explicit ColorTable(int count_);
    ~ColorTable();
    ColorTable(const ColorTable&) = delete;
    ColorTable& operator=(const ColorTable&) = delete;

    int count;
    Entry* entries;
};

// A table of `count` entries (in the current heap) holding every picture at
// or below `pane`, depth first; more pictures than entries stop the program.
// A count below 1 makes none.
ColorTable* makeColorTable(Q2DPane* pane, int count);
// Per channel from x (1 - t) + to x t, t held to 0..1.
void blendColor(const GXColor& from, const GXColor& to, float t, GXColor& out);
// Each recorded picture blended from its own colours towards `white` and
// `black` by t (at most 1); a t below 0 puts the recorded colours back.
void applyColorTable(ColorTable* table, const GXColor& white, const GXColor& black, float t);
// The colour with another alpha.
inline GXColor withAlpha(GXColor c, std::uint8_t alpha) { return {c.r, c.g, c.b, alpha}; }

} // namespace dr::Screen
