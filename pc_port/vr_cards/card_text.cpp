// Card text: glyphs are rasterised on demand each call (no cache), merged by
// maximum into a coverage buffer that covers the line's box plus the halo's
// reach, thickened one pixel to the right so thin strokes survive the
// headset's filtering, haloed in dark ink where asked and blended once.
#include "pc_port/vr_cards/card_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pc_port/vr_cards/bitmap_font.h"
#include "pc_port/vr_cards/card_font.h"

namespace {

// Borrowed pointer, null while nothing is tracing. Being thread_local, it records only text drawn
// on the thread that set it.
thread_local std::vector<CardTextDrawn>* t_cardTextTrace = nullptr;

bool cardTextContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Glyph of a code point in the TrueType font: the middle dot falls back to a
// hyphen, anything else missing to '?'. An index the font's own tables put
// past its glyph count counts as missing.
int cardTextGlyph(const CardFont& f, uint32_t code) {
    const auto find = [&](uint32_t cp) {
        const int g = stbtt_FindGlyphIndex(&f.info, int(cp));
        return g < f.info.numGlyphs ? g : 0;
    };
    int g = find(code);
    // Each fallback runs only while the glyph is still 0. If the font lacks '?' as well, the
    // result stays 0, which callers also use as their "no previous glyph" mark.
    if (g == 0 && code == 0xB7) g = find('-');
    if (g == 0) g = find('?');
    return g;
}

// Pixels per font unit, chosen so that ascent to descent spans `size` pixels. Descent is negative
// below the baseline: with ascent 800, descent -200 and size 20 the scale is 0.02, so the line box
// runs from y - 16 to y + 4.
float cardTextScale(const CardFont& f, float size) { return size / float(f.ascent - f.descent); }

// The line box of a baseline: top and bottom in canvas pixels.
void cardTextLineBox(const CardFont& f, float y, float size, float& top, float& bottom) {
    if (f.loaded) {
        const float s = cardTextScale(f, size);
        top = y - float(f.ascent) * s;
        bottom = y - float(f.descent) * s;
    } else {
        // Bounds for the bitmap font, whose cell runs from 0.9375 * size above the baseline to
        // 0.3125 * size below it; see the 12 and 16 row factors in cardTextBitmapGlyphs.
        top = y - size;
        bottom = y + 0.35f * size;
    }
}

// The coverage buffer of one draw call and where it sits on the canvas.
struct TextWork {
    int cols = 0, rows = 0;
    int originX = 0, originY = 0; // canvas column and row of work (0, 0)
    std::vector<float> value;

    // Takes canvas coordinates and drops whatever falls outside the buffer, so glyph loops need no
    // clipping of their own. Keeping the maximum instead of a sum stops overlapping glyph edges
    // from building up into darker seams.
    void merge(int canvasX, int canvasY, float v) {
        const int x = canvasX - originX, y = canvasY - originY;
        if (x < 0 || y < 0 || x >= cols || y >= rows) return;
        float& cell = value[size_t(y) * cols + x];
        cell = std::max(cell, v);
    }
};

// Walks the pen exactly as bw_comfort_measure_truetype does: kerning and spacing go in before a
// glyph that has a predecessor, the advance after it. Change both together, or the drawn text and
// its measured width drift apart.
void cardTextTrueTypeGlyphs(const CardFont& f, TextWork& work, const char* text, float x, float y, float size,
                            float spacing) {
    const float s = cardTextScale(f, size);
    const long baseRow = std::lround(y);
    std::vector<unsigned char> glyphBytes;
    float pen = x;
    int previous = 0;
    for (const char* p = text; *p;) {
        const int glyph = cardTextGlyph(f, bw_comfort_utf8_next(p));
        if (previous != 0) pen += float(stbtt_GetGlyphKernAdvance(&f.info, previous, glyph)) * s + spacing;
        // The pen's fraction goes to the rasteriser and its whole part to the canvas position, so
        // letters keep their subpixel spacing. A pen at 10.3 rasterises with shift 0.3 and lands
        // from column 10. The box and bitmap calls must get the same shift, since the box sizes
        // the buffer.
        const float whole = std::floor(pen);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&f.info, glyph, s, s, pen - whole, 0.0f, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A glyph without ink, such as a space, has an empty box; it draws nothing but still
        // advances the pen below.
        if (w > 0 && h > 0) {
            glyphBytes.assign(size_t(w) * h, 0);
            stbtt_MakeGlyphBitmapSubpixel(&f.info, glyphBytes.data(), w, h, w, s, s, pen - whole, 0.0f, glyph);
            for (int gy = 0; gy < h; ++gy)
                for (int gx = 0; gx < w; ++gx)
                    work.merge(int(whole) + x0 + gx, int(baseRow) + y0 + gy, glyphBytes[size_t(gy) * w + gx] / 255.0f);
        }
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&f.info, glyph, &advance, &bearing);
        pen += float(advance) * s;
        previous = glyph;
    }
}

// The atlas is 192 texels wide: 16 cells of 12 by 16, starting at code 32. 'A' (65) gives row 65 /
// 16 - 2 = 2 and column 65 % 16 = 1, so its cell starts at texel (12, 32). Reads outside the cell
// return 0, which keeps bilinear sampling from picking up a neighbouring letter. Codes below 32
// must not get here.
float bitmapTexel(const uint8_t* atlas, uint32_t c, int gx, int gy) {
    if (gx < 0 || gy < 0 || gx >= 12 || gy >= 16) return 0.0f;
    return atlas[size_t((int(c) / 16 - 2) * 16 + gy) * 192 + (c % 16) * 12 + size_t(gx)] / 255.0f;
}

float bitmapSample(const uint8_t* atlas, uint32_t c, float col, float row) {
    const float fc = std::floor(col), fr = std::floor(row);
    const int x0 = int(fc), y0 = int(fr);
    const float wx = col - fc, wy = row - fr;
    return bitmapTexel(atlas, c, x0, y0) * (1 - wx) * (1 - wy) + bitmapTexel(atlas, c, x0 + 1, y0) * wx * (1 - wy) +
           bitmapTexel(atlas, c, x0, y0 + 1) * (1 - wx) * wy + bitmapTexel(atlas, c, x0 + 1, y0 + 1) * wx * wy;
}

void cardTextBitmapGlyphs(TextWork& work, const char* text, float x, float y, float size, float spacing) {
    // One cell of 16 rows scales to 1.25 * size pixels. At size 16, k is 1.25 and a cell covers 20
    // by 15 pixels, while the pen moves only 12 plus spacing; neighbouring cells may therefore
    // overlap, and merge settles it.
    const float k = size * 1.25f / 16.0f;
    const long cellRows = std::lround(16.0f * k), cellCols = std::lround(12.0f * k);
    if (cellRows < 1 || cellCols < 1) return;
    const long top = std::lround(y - 12.0f * k);
    const uint8_t* atlas = bw_comfort_bitmap_font_atlas();
    float pen = x;
    for (const char* p = text; *p;) {
        const uint32_t c = bw_comfort_utf8_next(p);
        // Only printable ASCII has a drawn cell here. A space or any other code point leaves a gap
        // of the same advance, so the layout still matches bw_comfort_measure_text.
        if (c >= 33 && c <= 126) {
            const int left = int(std::floor(pen));
            for (long i = 0; i < cellRows; ++i)
                for (long m = 0; m < cellCols; ++m) {
                    // Maps the centre of each output pixel back to atlas texel centres. With k =
                    // 1.25, pixel 0 samples at 0.5 / 1.25 - 0.5 = -0.1, a blend with the empty
                    // border. The gain of 1.15 firms up soft strokes and is capped at full
                    // coverage.
                    const float v = std::min(1.0f, 1.15f * bitmapSample(atlas, c, (float(m) + 0.5f) / k - 0.5f,
                                                                        (float(i) + 0.5f) / k - 0.5f));
                    if (v > 0.0f) work.merge(left + int(m), int(top + i), v);
                }
        }
        pen += 0.75f * size + spacing;
    }
}

// Each pixel takes the larger of itself and its left neighbour.
void cardTextThicken(TextWork& work) {
    for (int y = 0; y < work.rows; ++y) {
        float* row = work.value.data() + size_t(y) * work.cols;
        // Runs right to left so that row[x - 1] still holds its old value. Left to right, one lit
        // pixel would smear to the end of the row; this way 0, 1, 0, 0 becomes 0, 1, 1, 0.
        for (int x = work.cols - 1; x >= 1; --x) row[x] = std::max(row[x], row[x - 1]);
    }
}

bool cardTextOnCanvas(const CardCanvas& c, int x, int y) { return x >= 0 && y >= 0 && x < c.width && y < c.height; }

void cardTextHalo(CardCanvas& canvas, const TextWork& work, float halo, int reach) {
    const int side = 2 * reach + 1;
    std::vector<float> weight(size_t(side) * side);
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            weight[size_t(dy + reach) * side + size_t(dx + reach)] =
                std::clamp(halo + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
    const CardColor dark = CardColor::rgb8(5, 7, 12);
    for (int y = 0; y < work.rows; ++y)
        for (int x = 0; x < work.cols; ++x) {
            const int cx = work.originX + x, cy = work.originY + y;
            if (!cardTextOnCanvas(canvas, cx, cy)) continue;
            float h = 0.0f;
            for (int dy = -reach; dy <= reach; ++dy) {
                const int ny = y + dy;
                if (ny < 0 || ny >= work.rows) continue;
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int nx = x + dx;
                    if (nx < 0 || nx >= work.cols) continue;
                    // The strongest weighted coverage nearby wins, so each canvas pixel is
                    // darkened once however many letter pixels surround it.
                    h = std::max(h, work.value[size_t(ny) * work.cols + nx] *
                                        weight[size_t(dy + reach) * side + size_t(dx + reach)]);
                }
            }
            if (h > 0.0f) pcvr::cards::blendCardPixel(canvas.at(cx, cy), dark, std::min(1.0f, 0.88f * h));
        }
}

void cardTextBlend(CardCanvas& canvas, const TextWork& work, const CardColor& colour) {
    for (int y = 0; y < work.rows; ++y)
        for (int x = 0; x < work.cols; ++x) {
            const float v = work.value[size_t(y) * work.cols + x];
            const int cx = work.originX + x, cy = work.originY + y;
            if (v > 0.0f && cardTextOnCanvas(canvas, cx, cy))
                pcvr::cards::blendCardPixel(canvas.at(cx, cy), colour, std::min(1.0f, v));
        }
}

// The words between single spaces, in order; two spaces give an empty word.
std::vector<std::string> cardTextWords(const std::string& paragraph) {
    std::vector<std::string> words;
    size_t from = 0;
    for (;;) {
        const size_t space = paragraph.find(' ', from);
        words.push_back(paragraph.substr(from, space == std::string::npos ? std::string::npos : space - from));
        if (space == std::string::npos) return words;
        from = space + 1;
    }
}

void cardTextWrapParagraph(const std::string& paragraph, float size, float maxWidth, std::vector<std::string>& out) {
    std::string line;
    for (const std::string& word : cardTextWords(paragraph)) {
        std::string candidate = line.empty() ? word : line + " " + word;
        // The test needs a non-empty line, so a word wider than maxWidth gets a line of its own
        // and is never split. It also means a leading space is dropped, as the empty first word
        // leaves the line empty.
        if (!line.empty() && bw_comfort_measure_text(candidate.c_str(), size) > maxWidth) {
            out.push_back(line);
            line = word;
        } else {
            line = std::move(candidate);
        }
    }
    // Pushed even when empty, so an empty paragraph still yields one blank line.
    out.push_back(line);
}

} // namespace

// Decodes one code point and moves the cursor at least one byte, so loops always progress. Callers
// must stop at the terminator themselves, because a zero byte is stepped over too. Bytes C2 B7
// give 2 << 6 | 0x37 = 0xB7. Four-byte sequences are not decoded: each of their bytes comes back
// as '?'.
uint32_t bw_comfort_utf8_next(const char*& cursor) {
    const auto* p = reinterpret_cast<const unsigned char*>(cursor);
    const unsigned char lead = p[0];
    if (lead < 0x80) {
        cursor += 1;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0 && cardTextContinuation(p[1])) {
        cursor += 2;
        return uint32_t(lead & 0x1F) << 6 | (p[1] & 0x3F);
    }
    // The checks short-circuit, so a sequence cut off by the terminator never reads past it: zero
    // is not a continuation byte.
    if ((lead & 0xF0) == 0xE0 && cardTextContinuation(p[1]) && cardTextContinuation(p[2])) {
        cursor += 3;
        return uint32_t(lead & 0x0F) << 12 | uint32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
    }
    cursor += 1;
    return '?';
}

float bw_comfort_measure_truetype(const char* text, float size, float spacing) {
    const CardFont& f = bw_comfort_card_font();
    const float s = cardTextScale(f, size);
    float width = 0.0f;
    int previous = 0;
    for (const char* p = text; *p;) {
        const int glyph = cardTextGlyph(f, bw_comfort_utf8_next(p));
        if (previous != 0) width += float(stbtt_GetGlyphKernAdvance(&f.info, previous, glyph)) * s + spacing;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&f.info, glyph, &advance, &bearing);
        width += float(advance) * s;
        previous = glyph;
    }
    return width;
}

float bw_comfort_measure_text(const char* text, float size, float spacing) {
    // Without this return, the bitmap formula below would give minus one spacing for empty text.
    if (!*text) return 0.0f;
    if (bw_comfort_card_font().loaded) return bw_comfort_measure_truetype(text, size, spacing);
    int n = 0;
    for (const char* p = text; *p; ++n) bw_comfort_utf8_next(p);
    // Spacing counts only between characters: three characters at size 20 with spacing 2 measure
    // 45 + 4 = 49.
    return 0.75f * size * float(n) + spacing * float(n - 1);
}

float bw_comfort_draw_text(CardCanvas& canvas, const char* text, float x, float y, float size, const CardColor& colour,
                           float spacing, float halo) {
    const CardFont& f = bw_comfort_card_font();
    const float width = bw_comfort_measure_text(text, size, spacing);
    // Recorded before any clipping, so a trace also holds text that ends up outside the canvas.
    if (t_cardTextTrace) t_cardTextTrace->push_back({text, x, y, size, colour});
    const int reach = int(std::ceil(std::max(halo, 0.0f)));
    const int pad = reach + 3;
    float top = 0.0f, bottom = 0.0f;
    cardTextLineBox(f, y, size, top, bottom);
    const double cols = std::ceil(double(width)) + 2.0 * pad + 2.0;
    const double rows = 2.0 * reach + 8.0 + std::ceil(double(bottom) - double(top));
    // Written as a negated test so that a NaN size or position also leaves here. Every exit
    // returns the same end x, so a caller's layout does not depend on what was visible.
    if (!(cols > 0.0 && rows > 0.0)) return x + width;
    // The work area is cut to the canvas plus the pad: coverage further out
    // can neither show nor reach the canvas through the thickening or a halo.
    const double left = std::floor(double(x)) - pad, up = std::floor(double(top)) - pad;
    // Clipping is done in double, before the casts to int, so far-off coordinates cannot overflow
    // and long text cannot demand a huge buffer. With a canvas 100 wide and pad 5, text starting
    // at x = -50 gets a buffer from column -5 up to at most 104.
    const double firstX = std::max(left, double(-pad)), firstY = std::max(up, double(-pad));
    const double lastX = std::min(left + cols, double(canvas.width + pad));
    const double lastY = std::min(up + rows, double(canvas.height + pad));
    if (!(lastX > firstX && lastY > firstY)) return x + width;
    TextWork work;
    work.originX = int(firstX);
    work.originY = int(firstY);
    work.cols = int(lastX - firstX);
    work.rows = int(lastY - firstY);
    work.value.assign(size_t(work.cols) * work.rows, 0.0f);
    if (f.loaded)
        cardTextTrueTypeGlyphs(f, work, text, x, y, size, spacing);
    else
        cardTextBitmapGlyphs(work, text, x, y, size, spacing);
    // Order matters: the halo is built from the thickened strokes, and the coloured text goes on
    // last so the dark ink stays behind it.
    cardTextThicken(work);
    if (halo > 0.0f) cardTextHalo(canvas, work, halo, reach);
    cardTextBlend(canvas, work, colour);
    return x + width;
}

void bw_comfort_trace_text(std::vector<CardTextDrawn>* into) { t_cardTextTrace = into; }

void bw_comfort_draw_heading(CardCanvas& canvas, const char* text, float y) {
    const float e = bw_comfort_draw_text(canvas, text, 40.0f, y, 23.0f, CardColor::rgb8(235, 195, 76), 1.8f, 1.6f);
    const float from = e + 14.0f;
    // min and max keep the box's left edge below its right edge even when a long heading ends
    // beyond x = 720. For text ending at 300 the rule starts at 314 and the box spans 313 to 721.
    const CardBox box{std::min(from, 720.0f) - 1.0f, y - 9.0f, std::max(from, 720.0f) + 1.0f, y - 7.0f};
    pcvr::cards::paintSegment(canvas, box, 0.85f, {from, y - 8.0f, 720.0f, y - 8.0f, 1.0f},
                              CardColor::rgb8(138, 122, 85));
}

// Explicit newlines always break, and each piece is wrapped separately. A trailing newline adds a
// final blank line: "a\n" gives "a" and "".
std::vector<std::string> bw_comfort_wrap_text(const std::string& text, float size, float maxWidth) {
    std::vector<std::string> lines;
    size_t from = 0;
    for (;;) {
        const size_t newline = text.find('\n', from);
        cardTextWrapParagraph(text.substr(from, newline == std::string::npos ? std::string::npos : newline - from),
                              size, maxWidth, lines);
        if (newline == std::string::npos) return lines;
        from = newline + 1;
    }
}

// The first newline splits title from body; later ones only break lines within the body. `lines`
// and `isBody` grow together and share an index. The wrap sizes, 33 and 27, must match the sizes
// the note is drawn at, or lines may overrun the 550 width.
NoteLayout bw_comfort_layout_note(const std::string& text) {
    NoteLayout note;
    const size_t newline = text.find('\n');
    int titleLines = 0, bodyLines = 0;
    for (std::string& line : bw_comfort_wrap_text(text.substr(0, newline), 33.0f, 550.0f)) {
        note.lines.push_back(std::move(line));
        note.isBody.push_back(false);
        ++titleLines;
    }
    if (newline != std::string::npos) {
        for (std::string& line : bw_comfort_wrap_text(text.substr(newline + 1), 27.0f, 550.0f)) {
            note.lines.push_back(std::move(line));
            note.isBody.push_back(true);
            ++bodyLines;
        }
    }
    // One title line and two body lines give 12 + 42 + 68 + 8 = 130. A lone title line comes to 62
    // and is raised to the minimum of 68.
    note.height = std::max(68.0f, 12.0f + 42.0f * float(titleLines) + 34.0f * float(bodyLines) + 8.0f);
    return note;
}
