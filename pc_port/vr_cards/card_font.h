// The one font of the headset's cards and the watch's control pictures: the
// TrueType file "vr/Fredoka.ttf" beside the program, read whole and parsed
// once per run by whichever build thread needs text first, or the built-in
// bitmap font (bitmap_font.h) for the whole run when that file is missing or
// damaged. After the load the font is only read, by any number of painting
// threads at once. The font lives in an object that is never destroyed, so a
// detached build thread still painting at exit never reads freed bytes.
#pragma once

#include <stb_truetype.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CardFont {
    bool tried = false;
    bool loaded = false;        // the TrueType font is in use, else the bitmap font
    std::vector<uint8_t> bytes; // stb_truetype reads its glyphs from here in place
    stbtt_fontinfo info{};
    int32_t ascent = 0, descent = 0; // font units, descent negative
    int32_t capHeight = 0;           // the top of the glyph box of 'H'
};

// The process-wide path of the card font: the program's folder as SDL reports
// it plus "vr/Fredoka.ttf" (just that, relative, when SDL reports none).
// Built on the first call, thread-safe.
const std::string& bw_comfort_read_font_file();

// Loads the card font on the first call (path may be null) and answers, on
// that and every later call from any thread, whether the TrueType font is in
// use. Once it returns, the font is final and the text painters may use it.
bool bw_comfort_load_card_font(const char* path);
bool bw_comfort_font_is_truetype();
// The cap height in pixels at a text size.
float bw_comfort_cap_height(float size);
// The font as loaded (read-only after bw_comfort_load_card_font returned).
const CardFont& bw_comfort_card_font();
// The calling thread paints with `font` instead while the scope lasts (a
// CardFont never loaded is the bitmap font, null the process's font): a
// measurement sets one card with both fonts in one run this way. Other
// threads keep the process's font.
class CardFontOverride {
public:
    explicit CardFontOverride(const CardFont* font);
    ~CardFontOverride();
    CardFontOverride(const CardFontOverride&) = delete;
    CardFontOverride& operator=(const CardFontOverride&) = delete;

private:
    const CardFont* previous_;
};
// How many times the font file was opened and read this run (tests).
int bw_comfort_font_file_reads();

// The checked opener of font files, for the cards and the watch alike:
// stb_truetype trusts the offsets in a file, so before it sees one the table
// directory, every table's extent and the tables it reads at init and for
// metrics and glyph look-ups are checked against the file's size. True when
// info is ready for use; false (info untouched) for anything damaged.
bool bw_comfort_open_font_checked(const uint8_t* data, size_t size, stbtt_fontinfo& info);
