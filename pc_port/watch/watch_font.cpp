/*
 * Loads one TrueType font into a state shared by the whole process and paints text from it, glyph
 * by glyph, onto a watch canvas. bw_watch_load_font fills that state once, and the measuring and
 * drawing calls only read it; until it is ready they give a zero width or hand the pen back
 * unmoved. Measuring and drawing use the same glyph lookup, advances and kerning, so text centred
 * by its width lands where it was measured. The load has to finish before another thread draws,
 * because the ready flag is read without a lock.
 */
#include "pc_port/watch/watch_font.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "pc_port/platform/paths.h"
#include "pc_port/vr_cards/card_font.h"

namespace {

// Once the font is ready, bytes may not be resized or replaced: info would be left pointing at
// freed memory.
struct WatchFontState {
    std::once_flag once;
    bool ready = false;
    std::vector<uint8_t> bytes; // the parsed tables point into these
    stbtt_fontinfo info{};
    int32_t ascent = 0, descent = 0;
};

WatchFontState& fontState() {
    static WatchFontState* state = new WatchFontState;
    return *state;
}

void printFontLine(const char* format, const std::string& path) {
    std::printf(format, path.c_str());
    std::fflush(stdout);
}

bool loadOnce(WatchFontState& f, const std::string& path) {
    std::ifstream in(pcplat::path_from_utf8(path), std::ios::binary);
    if (!in) {
        printFontLine("[VR] watch: %s is missing - no watch face\n", path);
        return false;
    }
    f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int ascent = 0, descent = 0, gap = 0;
    // The comma expression reads the metrics only after the font has opened. A height of zero or
    // less is refused because bw_watch_font_scale divides by it.
    if (f.bytes.empty() || !bw_comfort_open_font_checked(f.bytes.data(), f.bytes.size(), f.info) ||
        (stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap), ascent - descent <= 0)) {
        printFontLine("[VR] watch: %s could not be read - no watch face\n", path);
        f.bytes.clear();
        return false;
    }
    f.ascent = ascent;
    f.descent = descent;
    return true;
}

// Takes each byte as one code point, so a multi-byte UTF-8 character becomes several glyphs. An
// index beyond the font's glyph count falls back to glyph 0.
int glyphOf(const WatchFontState& f, unsigned char ch) {
    const int g = stbtt_FindGlyphIndex(&f.info, ch);
    return g < f.info.numGlyphs ? g : 0;
}

float advanceOf(const WatchFontState& f, int glyph) {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.info, glyph, &advance, &bearing);
    return float(advance);
}

float kerningOf(const WatchFontState& f, const std::string& text, size_t i) {
    if (i + 1 >= text.size()) return 0;
    return float(stbtt_GetCodepointKernAdvance(&f.info, (unsigned char)text[i], (unsigned char)text[i + 1]));
}

// One glyph at the pen: every stroke widened one pixel to the right, which
// makes the small text bold.
void drawGlyph(WatchCanvas& canvas, const WatchFontState& f, int glyph, float pen, float baseline, float scale,
               WatchRgb colour, float opacity, std::vector<unsigned char>& buffer) {
    // Splits the pen into a whole pixel and a fraction rendered into the glyph: 10.3 becomes
    // column 10 and shift 0.3.
    const float ix = std::floor(pen), shift = pen - ix;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&f.info, glyph, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // A space has an empty box and ends here; the caller still advances the pen. The upper limit
    // bounds the buffer.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return;
    buffer.assign(size_t(w) * size_t(h), 0);
    stbtt_MakeGlyphBitmapSubpixel(&f.info, buffer.data(), w, h, w, scale, scale, shift, 0, glyph);
    // The baseline is rounded to a whole row, so a line's glyphs share it.
    const int32_t top = int32_t(std::lround(baseline)) + y0, left = int32_t(ix) + x0;
    for (int r = 0; r < h; ++r) {
        const unsigned char* row = &buffer[size_t(r) * size_t(w)];
        for (int k = 0; k < w; ++k) {
            // Taking the larger of a pixel and its left neighbour widens strokes: coverage 0, 200,
            // 50 becomes 0, 200, 200, and the extra column after the loop adds the last 50.
            const unsigned char c = k == 0 ? row[0] : std::max(row[k], row[k - 1]);
            bw_watch_blend(canvas, left + k, top + r, float(c) / 255.0f * opacity, colour);
        }
        bw_watch_blend(canvas, left + w, top + r, float(row[w - 1]) / 255.0f * opacity, colour);
    }
}

} // namespace

bool bw_watch_load_font(const std::string& path) {
    WatchFontState& f = fontState();
    std::call_once(f.once, [&] { f.ready = loadOnce(f, path); });
    return f.ready;
}

bool bw_watch_font_ready() {
    // The flag is written once under the once_flag before any painter runs.
    return fontState().ready;
}

// The descent is normally negative, so subtracting it adds: ascent 900, descent -300 and size 24
// give 24 / 1200 = 0.02.
float bw_watch_font_scale(float size) {
    const WatchFontState& f = fontState();
    return f.ready ? size / float(f.ascent - f.descent) : 0.0f;
}

float bw_watch_text_width(const std::string& text, float size) {
    const WatchFontState& f = fontState();
    if (!f.ready) return 0;
    const float scale = bw_watch_font_scale(size);
    float width = 0;
    for (size_t i = 0; i < text.size(); ++i)
        width += advanceOf(f, glyphOf(f, (unsigned char)text[i])) * scale + kerningOf(f, text, i) * scale;
    return width;
}

float bw_watch_draw_text(WatchCanvas& canvas, const std::string& text, float x, float baseline, float size,
                         WatchRgb colour, float opacity) {
    const WatchFontState& f = fontState();
    if (!f.ready) return x;
    const float scale = bw_watch_font_scale(size);
    std::vector<unsigned char> buffer;
    float pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const int glyph = glyphOf(f, (unsigned char)text[i]);
        drawGlyph(canvas, f, glyph, pen, baseline, scale, colour, opacity, buffer);
        pen += advanceOf(f, glyph) * scale;
        pen += kerningOf(f, text, i) * scale;
    }
    return pen;
}

float bw_watch_draw_text_cream(WatchCanvas& canvas, const std::string& text, float x, float baseline, float size) {
    return bw_watch_draw_text(canvas, text, x, baseline, size, kWatchCream, 1);
}

float bw_watch_draw_text_grey(WatchCanvas& canvas, const std::string& text, float x, float baseline, float size) {
    return bw_watch_draw_text(canvas, text, x, baseline, size, kWatchGreyBlue, 1);
}

float bw_watch_centred_x(const std::string& text, float centre, float size) {
    return centre - bw_watch_text_width(text, size) / 2;
}
