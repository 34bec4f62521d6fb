// The watch font: the TrueType file "vr/Fredoka.ttf" beside the program, read
// whole once (on the main thread, before the first face is asked for) and
// only read afterwards by the painter thread. Its bytes and parsed tables
// live in an object that is never destroyed, so the painter never reads
// freed memory at exit. Without it the watch shows no face.
#pragma once

#include <string>

#include "pc_port/watch/watch_canvas.h"

// The first call reads and checks the file; later calls answer the first
// result without opening it again.
bool bw_watch_load_font(const std::string& path);
bool bw_watch_font_ready();

inline constexpr WatchRgb kWatchCream = bw_watch_rgb(244, 238, 223);
inline constexpr WatchRgb kWatchGreyBlue = bw_watch_rgb(147, 162, 182);

// The scale for a text size: the size spans the highest ascender to the
// lowest descender.
float bw_watch_font_scale(float size);
// Width in canvas pixels, kerning included, nothing rounded.
float bw_watch_text_width(const std::string& text, float size);
// Draws at the baseline; returns the pen position after the last character.
float bw_watch_draw_text(WatchCanvas& canvas, const std::string& text, float x, float baseline, float size,
                         WatchRgb colour, float opacity);
float bw_watch_draw_text_cream(WatchCanvas& canvas, const std::string& text, float x, float baseline, float size);
float bw_watch_draw_text_grey(WatchCanvas& canvas, const std::string& text, float x, float baseline, float size);
// x that centres the text on `centre`.
float bw_watch_centred_x(const std::string& text, float centre, float size);
