// The card font's one-time load and its checked opener. stb_truetype takes
// every offset in a file on trust, so a cut or damaged "vr/Fredoka.ttf" would
// be read out of bounds on a build thread; the opener checks the table
// directory and every table that init, the metrics and the glyph look-ups
// read before stb_truetype sees the bytes, and anything damaged takes the
// bitmap font's path.
#include "pc_port/vr_cards/card_font.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

#include "pc_port/platform/bytes.h"
#include "pc_port/platform/paths.h"

namespace {

// The font with its lock; made once and never destroyed (see the header).
struct CardFontState {
    std::mutex lock;
    CardFont font;
    int fileReads = 0;
};

thread_local const CardFont* t_cardFontOverride = nullptr;

CardFontState& cardFontState() {
    static CardFontState* state = new CardFontState;
    return *state;
}

// One table of the directory: where it starts and how long it is.
struct FontTable {
    uint32_t offset = 0, length = 0;
    bool found() const { return offset != 0; }
};

struct FontFile {
    const uint8_t* data;
    size_t size;
    uint32_t start; // the font's table directory
};

// The first entry of a tag, as stb_truetype finds it; the directory itself is
// checked before (fontDirectorySound).
FontTable fontTable(const FontFile& f, const char tag[4]) {
    const uint16_t count = pcplat::read_be16(f.data + f.start + 4);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = f.data + f.start + 12 + 16 * i;
        if (entry[0] == uint8_t(tag[0]) && entry[1] == uint8_t(tag[1]) && entry[2] == uint8_t(tag[2]) &&
            entry[3] == uint8_t(tag[3]))
            return {pcplat::read_be32(entry + 8), pcplat::read_be32(entry + 12)};
    }
    return {};
}

// The offset of font 0: a plain font starts at 0, a collection names it.
bool fontStartOf(const uint8_t* data, size_t size, uint32_t& start) {
    if (size < 16) return false; // a collection's header, and more than any directory head
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0) return false;
    start = uint32_t(offset);
    return uint64_t(start) + 12 <= size;
}

bool fontDirectorySound(const FontFile& f) {
    const uint16_t count = pcplat::read_be16(f.data + f.start + 4);
    if (uint64_t(f.start) + 12 + 16ull * count > f.size) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = f.data + f.start + 12 + 16 * i;
        if (uint64_t(pcplat::read_be32(entry + 8)) + pcplat::read_be32(entry + 12) > f.size) return false;
    }
    return true;
}

// A segment map (format 4): the binary search's header must be the one its
// segment count implies, or the search steps out of the end codes; and a
// glyph-array offset must keep every code of its segment inside the subtable.
bool fontSegmentMapSound(const uint8_t* sub, uint64_t room) {
    const uint64_t segments = pcplat::read_be16(sub + 6) >> 1;
    if (segments == 0 || room < 16 + 8 * segments) return false;
    uint64_t power = 1, log = 0;
    while (power * 2 <= segments) {
        power *= 2;
        ++log;
    }
    if (pcplat::read_be16(sub + 8) != 2 * power || pcplat::read_be16(sub + 10) != log ||
        pcplat::read_be16(sub + 12) != 2 * segments - 2 * power)
        return false;
    for (uint64_t s = 0; s < segments; ++s) {
        const uint64_t at = 14 + 6 * segments + 2 + 2 * s;
        const uint16_t rangeOffset = pcplat::read_be16(sub + at);
        if (rangeOffset == 0) continue;
        const uint16_t first = pcplat::read_be16(sub + 14 + 2 * segments + 2 + 2 * s);
        const uint16_t last = pcplat::read_be16(sub + 14 + 2 * s);
        if (last >= first && at + rangeOffset + 2ull * (last - first) + 2 > room) return false;
    }
    return true;
}

// The cmap encoding stb_truetype will choose (the last Unicode one) and the
// extent of its subtable for the formats the look-up reads.
bool fontCmapSound(const FontFile& f, FontTable cmap) {
    if (cmap.length < 4) return false;
    const uint8_t* t = f.data + cmap.offset;
    const uint16_t records = pcplat::read_be16(t + 2);
    if (4ull + 8ull * records > cmap.length) return false;
    uint32_t chosen = 0;
    for (uint32_t i = 0; i < records; ++i) {
        const uint8_t* r = t + 4 + 8 * i;
        const uint16_t platform = pcplat::read_be16(r), encoding = pcplat::read_be16(r + 2);
        if (platform == STBTT_PLATFORM_ID_UNICODE ||
            (platform == STBTT_PLATFORM_ID_MICROSOFT &&
             (encoding == STBTT_MS_EID_UNICODE_BMP || encoding == STBTT_MS_EID_UNICODE_FULL)))
            chosen = pcplat::read_be32(r + 4);
    }
    if (chosen == 0 || uint64_t(chosen) + 16 > cmap.length) return false;
    const uint8_t* sub = t + chosen;
    const uint64_t room = cmap.length - chosen;
    switch (pcplat::read_be16(sub)) {
    case 0: {
        const uint16_t length = pcplat::read_be16(sub + 2);
        return length >= 6 && length <= room;
    }
    case 6: return room >= 10ull + 2ull * pcplat::read_be16(sub + 8);
    case 4: return fontSegmentMapSound(sub, room);
    case 12:
    case 13: return room >= 16ull + 12ull * pcplat::read_be32(sub + 12);
    default: return false; // stb_truetype stops on an assertion for any other format
    }
}

bool fontGlyphTablesSound(const FontFile& f, FontTable head, FontTable loca, FontTable glyf, uint32_t glyphs) {
    const uint16_t format = pcplat::read_be16(f.data + head.offset + 50);
    if (format > 1) return false;
    const uint32_t step = format == 0 ? 2 : 4;
    if (uint64_t(glyphs) * step + step > loca.length) return false;
    uint64_t previous = 0;
    for (uint32_t i = 0; i <= glyphs; ++i) {
        const uint8_t* p = f.data + loca.offset + i * step;
        const uint64_t at = format == 0 ? uint64_t(pcplat::read_be16(p)) * 2 : pcplat::read_be32(p);
        if (at > glyf.length || at < previous) return false;
        // A glyph with an outline has at least its 10-byte header.
        if (i > 0 && at != previous && at - previous < 10) return false;
        previous = at;
    }
    return true;
}

bool fontMetricsSound(const FontFile& f, FontTable hhea, FontTable hmtx, uint32_t glyphs) {
    const uint32_t longMetrics = pcplat::read_be16(f.data + hhea.offset + 34);
    if (longMetrics == 0) return false;
    const uint64_t shortOnes = glyphs > longMetrics ? glyphs - longMetrics : 0;
    return 4ull * longMetrics + 2ull * shortOnes <= hmtx.length;
}

bool fontKernSound(const FontFile& f, FontTable kern) {
    if (!kern.found()) return true;
    if (kern.length < 18) return false;
    const uint16_t pairs = pcplat::read_be16(f.data + kern.offset + 10);
    return 18ull + 6ull * pairs <= kern.length;
}

// The pair-kerning lookups stb_truetype searches in a GPOS table, checked
// the way it reads them: every offset it follows and every array it searches
// inside the table. A GPOS table that fails is left out (kerning then comes
// from the kern table), the font itself stays.
struct GposReader {
    const uint8_t* t;
    uint64_t length;
    bool has(uint64_t at, uint64_t bytes) const { return at + bytes <= length; }
    uint16_t u16(uint64_t at) const { return pcplat::read_be16(t + at); }
};

// A coverage table; `last` gets the largest coverage index it can give.
bool gposCoverageSound(const GposReader& g, uint64_t at, uint64_t& last) {
    if (!g.has(at, 4)) return false;
    const uint16_t count = g.u16(at + 2);
    last = 0;
    switch (g.u16(at)) {
    case 1: last = count ? count - 1u : 0u; return g.has(at + 4, 2ull * count);
    case 2:
        if (!g.has(at + 4, 6ull * count)) return false;
        for (uint64_t r = 0; r < count; ++r) {
            const uint64_t rec = at + 4 + 6 * r;
            const uint16_t first = g.u16(rec), end = g.u16(rec + 2);
            if (end >= first) last = std::max<uint64_t>(last, g.u16(rec + 4) + uint64_t(end - first));
        }
        return true;
    default: return true; // covers nothing
    }
}

bool gposClassesSound(const GposReader& g, uint64_t at) {
    if (!g.has(at, 4)) return false;
    switch (g.u16(at)) {
    case 1: return g.has(at, 6) && g.has(at + 6, 2ull * g.u16(at + 4));
    case 2: return g.has(at + 4, 6ull * g.u16(at + 2));
    default: return true;
    }
}

bool gposPairSubtableSound(const GposReader& g, uint64_t at) {
    if (!g.has(at, 4)) return false;
    uint64_t last = 0;
    if (!gposCoverageSound(g, at + g.u16(at + 2), last)) return false;
    const uint16_t format = g.u16(at);
    if (format != 1 && format != 2) return true;
    if (!g.has(at, format == 1 ? 10 : 16)) return false;
    if (g.u16(at + 4) != 4 || g.u16(at + 6) != 0) return true; // read no further
    if (format == 1) {
        // The pair set's offset is read before its index is checked.
        if (!g.has(at + 10, 2 * last + 2)) return false;
        const uint64_t sets = std::min<uint64_t>(g.u16(at + 8), last + 1);
        for (uint64_t k = 0; k < sets; ++k) {
            const uint64_t set = at + g.u16(at + 10 + 2 * k);
            if (!g.has(set, 2) || !g.has(set + 2, 4ull * g.u16(set))) return false;
        }
        return true;
    }
    return gposClassesSound(g, at + g.u16(at + 8)) && gposClassesSound(g, at + g.u16(at + 10)) &&
           g.has(at + 16, 2ull * g.u16(at + 12) * g.u16(at + 14));
}

bool fontGposSound(const FontFile& f, FontTable gpos) {
    const GposReader g{f.data + gpos.offset, gpos.length};
    if (!g.has(0, 4)) return false;
    if (g.u16(0) != 1 || g.u16(2) != 0) return true; // a version the reader skips
    if (!g.has(0, 10)) return false;
    const uint64_t list = g.u16(8);
    if (!g.has(list, 2) || !g.has(list + 2, 2ull * g.u16(list))) return false;
    for (uint64_t i = 0; i < g.u16(list); ++i) {
        const uint64_t lookup = list + g.u16(list + 2 + 2 * i);
        if (!g.has(lookup, 6)) return false;
        if (g.u16(lookup) != 2) continue;
        const uint16_t subtables = g.u16(lookup + 4);
        if (!g.has(lookup + 6, 2ull * subtables)) return false;
        for (uint64_t k = 0; k < subtables; ++k)
            if (!gposPairSubtableSound(g, lookup + g.u16(lookup + 6 + 2 * k))) return false;
    }
    return true;
}

// One glyph's outline as the rasteriser walks it: a simple glyph's contour
// ends, instructions, flags and coordinates inside its loca extent; a
// composite's component records inside it, naming glyphs that exist, with no
// glyph reached again through its own components.
struct GlyphCheck {
    const uint8_t* glyf;
    std::vector<uint32_t> start; // loca, numGlyphs + 1 entries
    std::vector<uint8_t> state;  // 0 unseen, 1 being checked, 2 sound
};

bool simpleGlyphSound(const uint8_t* g, uint64_t length, int contours) {
    if (uint64_t(10) + 2ull * contours + 2 > length) return false;
    uint32_t previous = 0;
    for (int c = 0; c < contours; ++c) {
        const uint32_t end = pcplat::read_be16(g + 10 + 2 * c);
        if (c > 0 && end <= previous) return false;
        previous = end;
    }
    const uint64_t points = contours ? uint64_t(previous) + 1 : 0;
    uint64_t at = 10 + 2ull * contours;
    at += 2 + pcplat::read_be16(g + at);
    uint64_t xBytes = 0, yBytes = 0;
    for (uint64_t p = 0; p < points;) {
        if (at >= length) return false;
        const uint8_t flag = g[at++];
        uint64_t repeat = 1;
        if (flag & 8) {
            if (at >= length) return false;
            repeat += g[at++];
        }
        repeat = std::min(repeat, points - p);
        xBytes += repeat * ((flag & 2) ? 1 : (flag & 16) ? 0 : 2);
        yBytes += repeat * ((flag & 4) ? 1 : (flag & 32) ? 0 : 2);
        p += repeat;
    }
    return at + xBytes + yBytes <= length;
}

bool glyphSound(GlyphCheck& c, uint32_t glyph, int depth);

bool compositeGlyphSound(GlyphCheck& c, const uint8_t* g, uint64_t length, int depth) {
    uint64_t at = 10;
    for (;;) {
        if (at + 4 > length) return false;
        const uint16_t flags = pcplat::read_be16(g + at);
        const uint32_t part = pcplat::read_be16(g + at + 2);
        // Components placed by matching points stop stb_truetype on an
        // assertion: only offsets are read.
        if (!(flags & 2)) return false;
        at += 4 + ((flags & 1) ? 4 : 2);
        at += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
        if (at > length || part + 1 >= c.start.size() || !glyphSound(c, part, depth + 1)) return false;
        if (!(flags & 0x20)) return true;
    }
}

bool glyphSound(GlyphCheck& c, uint32_t glyph, int depth) {
    if (c.state[glyph] == 2) return true;
    if (c.state[glyph] == 1 || depth > 16) return false; // a loop, or nested past any real font
    const uint64_t length = c.start[glyph + 1] - c.start[glyph];
    if (length == 0) {
        c.state[glyph] = 2;
        return true;
    }
    c.state[glyph] = 1;
    const uint8_t* g = c.glyf + c.start[glyph];
    const int contours = pcplat::read_be16s(g);
    const bool sound = contours >= 0 ? simpleGlyphSound(g, length, contours) : compositeGlyphSound(c, g, length, depth);
    c.state[glyph] = sound ? 2 : 0;
    return sound;
}

bool fontOutlinesSound(const FontFile& f, FontTable head, FontTable loca, FontTable glyf, uint32_t glyphs) {
    const bool shortLoca = pcplat::read_be16(f.data + head.offset + 50) == 0;
    GlyphCheck c{f.data + glyf.offset, std::vector<uint32_t>(glyphs + 1), std::vector<uint8_t>(glyphs, 0)};
    for (uint32_t i = 0; i <= glyphs; ++i) {
        const uint8_t* p = f.data + loca.offset + i * (shortLoca ? 2 : 4);
        c.start[i] = shortLoca ? uint32_t(pcplat::read_be16(p)) * 2 : pcplat::read_be32(p);
    }
    for (uint32_t g = 0; g < glyphs; ++g)
        if (!glyphSound(c, g, 0)) return false;
    return true;
}

// The whole check; true leaves the checked font in info.
bool fontFileSound(const uint8_t* data, size_t size, stbtt_fontinfo& info) {
    FontFile f{data, size, 0};
    if (!data || !fontStartOf(data, size, f.start) || !fontDirectorySound(f)) return false;
    const FontTable cmap = fontTable(f, "cmap"), head = fontTable(f, "head"), hhea = fontTable(f, "hhea");
    const FontTable hmtx = fontTable(f, "hmtx"), glyf = fontTable(f, "glyf"), loca = fontTable(f, "loca");
    const FontTable maxp = fontTable(f, "maxp");
    if (!cmap.found() || !head.found() || !hhea.found() || !hmtx.found()) return false;
    // Outlines in glyf and loca only: stb_truetype reads a CFF table through
    // a fixed 512 MB window whatever the table's size, so a CFF font cannot
    // be checked. The card font is a TrueType font.
    if (!glyf.found() || !loca.found() || !maxp.found()) return false;
    if (head.length < 54 || hhea.length < 36 || maxp.length < 6) return false;
    const uint32_t glyphs = pcplat::read_be16(data + maxp.offset + 4);
    if (glyphs == 0 || !fontCmapSound(f, cmap) || !fontGlyphTablesSound(f, head, loca, glyf, glyphs) ||
        !fontMetricsSound(f, hhea, hmtx, glyphs) || !fontKernSound(f, fontTable(f, "kern")) ||
        !fontOutlinesSound(f, head, loca, glyf, glyphs))
        return false;
    stbtt_fontinfo parsed{};
    if (!stbtt_InitFont(&parsed, data, int(f.start))) return false;
    const FontTable gpos = fontTable(f, "GPOS");
    if (gpos.found() && !fontGposSound(f, gpos)) parsed.gpos = 0;
    info = parsed;
    return true;
}

void printFontLine(const char* format, const char* name) {
    std::printf(format, name);
    std::fflush(stdout);
}

bool readFontBytes(const char* path, std::vector<uint8_t>& bytes) {
    if (!path || !*path) return false;
    std::ifstream in(pcplat::path_from_utf8(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The first load, under the lock.
bool loadCardFontOnce(CardFontState& s, const char* path) {
    CardFont& font = s.font;
    font.tried = true;
    const char* name = path ? path : "(no path)";
    ++s.fileReads;
    if (!readFontBytes(path, font.bytes)) {
        printFontLine("[VR] cards: %s is missing - the bitmap font instead\n", name);
        return false;
    }
    if (font.bytes.empty() || !fontFileSound(font.bytes.data(), font.bytes.size(), font.info)) {
        printFontLine("[VR] cards: %s could not be read - the bitmap font instead\n", name);
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
    if (ascent - descent <= 0) {
        printFontLine("[VR] cards: %s could not be read - the bitmap font instead\n", name);
        return false;
    }
    font.ascent = ascent;
    font.descent = descent;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const int h = stbtt_FindGlyphIndex(&font.info, 'H');
    font.capHeight = stbtt_GetGlyphBox(&font.info, h, &x0, &y0, &x1, &y1) ? y1 : int32_t(0.7 * ascent);
    font.loaded = true;
    return true;
}

} // namespace

const std::string& bw_comfort_read_font_file() {
    static const std::string path = [] {
        char* base = SDL_GetBasePath();
        std::string p = base ? std::string(base) + "vr/Fredoka.ttf" : std::string("vr/Fredoka.ttf");
        SDL_free(base);
        return p;
    }();
    return path;
}

bool bw_comfort_load_card_font(const char* path) {
    CardFontState& s = cardFontState();
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.font.tried) return s.font.loaded;
    return loadCardFontOnce(s, path);
}

bool bw_comfort_font_is_truetype() { return bw_comfort_card_font().loaded; }

const CardFont& bw_comfort_card_font() { return t_cardFontOverride ? *t_cardFontOverride : cardFontState().font; }

CardFontOverride::CardFontOverride(const CardFont* font) : previous_(t_cardFontOverride) { t_cardFontOverride = font; }

CardFontOverride::~CardFontOverride() { t_cardFontOverride = previous_; }

int bw_comfort_font_file_reads() {
    CardFontState& s = cardFontState();
    std::lock_guard<std::mutex> hold(s.lock);
    return s.fileReads;
}

float bw_comfort_cap_height(float size) {
    const CardFont& f = bw_comfort_card_font();
    if (!f.loaded) return 0.62f * size;
    return size / float(f.ascent - f.descent) * float(f.capHeight);
}

bool bw_comfort_open_font_checked(const uint8_t* data, size_t size, stbtt_fontinfo& info) {
    return fontFileSound(data, size, info);
}
