// Words read off a screenshot: the ink of a box of the 640 x 480 2D space
// is cut into lines (rows without ink between them) and each line into
// letters (columns without ink between them); a line reads as the candidate
// word whose glyphs, drawn by the disc's own rasteriser
// (tests/support/drawn_font.h), its letters match best, each letter scaled
// to its glyph's ink box and the letters' sizes in the glyphs' proportions.
// Candidates keep the reading to the words a screen may show, so that a
// scaled, softened picture still tells them apart.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/e2e/e2e_run.h"
#include "tests/support/drawn_font.h"

namespace zbtest::e2e {

// The ink of a box of the picture, a byte a pixel (1: ink).
struct InkMask {
    int width = 0, height = 0;
    std::vector<uint8_t> ink;
    bool at(int x, int y) const { return ink[size_t(y * width + x)] != 0; }
};

template <class Ink>
InkMask ink_in_2d_box(const Picture& p, double x0, double y0, double x1, double y1, Ink ink) {
    const double scale = p.height / 480.0;
    const double left = (p.width - 640.0 * scale) / 2.0;
    const int l = std::max(0, int(left + x0 * scale)), t = std::max(0, int(y0 * scale));
    const int r = std::min(p.width - 1, int(left + x1 * scale)), b = std::min(p.height - 1, int(y1 * scale));
    InkMask m;
    if (r < l || b < t) return m;
    m.width = r - l + 1, m.height = b - t + 1;
    m.ink.assign(size_t(m.width * m.height), 0);
    each_pixel_in(p, l, t, r, b, [&](int x, int y, const Px& c) { m.ink[size_t((y - t) * m.width + x - l)] = ink(c); });
    return m;
}

struct InkBox {
    int left = 0, top = 0, right = -1, bottom = -1; // both edges included
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

namespace text_reading {

inline bool rowHasInk(const InkMask& m, const InkBox& within, int y) {
    for (int x = within.left; x <= within.right; ++x)
        if (m.at(x, y)) return true;
    return false;
}
inline bool columnHasInk(const InkMask& m, const InkBox& within, int x) {
    for (int y = within.top; y <= within.bottom; ++y)
        if (m.at(x, y)) return true;
    return false;
}

// The runs of rows (or columns) with ink, at least `least` long.
template <class HasInk>
std::vector<std::pair<int, int>> runs(int from, int to, int least, HasInk has) {
    std::vector<std::pair<int, int>> out;
    int start = -1;
    for (int i = from; i <= to + 1; ++i) {
        const bool inked = i <= to && has(i);
        if (inked && start < 0) start = i;
        if (!inked && start >= 0) {
            if (i - start >= least) out.push_back({start, i - 1});
            start = -1;
        }
    }
    return out;
}

// A letter's box trimmed to its ink rows.
inline InkBox trimmed(const InkMask& m, InkBox b) {
    while (b.top < b.bottom && !rowHasInk(m, b, b.top)) ++b.top;
    while (b.bottom > b.top && !rowHasInk(m, b, b.bottom)) --b.bottom;
    return b;
}

// The glyph's ink as a mask: coverage of half or more.
inline bool glyphInk(const drawn_font::Glyph& g, int x, int y) { return g.at(x, y) >= 128; }

// How alike the letter's ink is to the glyph's: both laid on the glyph's
// ink box (the letter's box stretched to it), the shared ink over the ink
// of either.
inline double likeness(const InkMask& m, const InkBox& b, const drawn_font::Glyph& g) {
    if (g.blank()) return 0.0;
    int both = 0, either = 0;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const int mx = b.left + int((x + 0.5) * b.width() / g.width);
            const int my = b.top + int((y + 0.5) * b.height() / g.height);
            const bool letter = m.at(mx, my), glyph = glyphInk(g, x, y);
            both += letter && glyph;
            either += letter || glyph;
        }
    return either ? double(both) / either : 0.0;
}

} // namespace text_reading

// The lines of the mask's ink, top to bottom, and each line's letters, left
// to right (a line or letter shorter than `least` pixels is noise).
struct InkLine {
    InkBox box;
    std::vector<InkBox> letters;
};
inline std::vector<InkLine> ink_lines(const InkMask& m, int least = 2) {
    using namespace text_reading;
    std::vector<InkLine> lines;
    const InkBox all{0, 0, m.width - 1, m.height - 1};
    for (auto [top, bottom] : runs(0, m.height - 1, least, [&](int y) { return rowHasInk(m, all, y); })) {
        InkLine line;
        line.box = {0, top, m.width - 1, bottom};
        for (auto [left, right] : runs(0, m.width - 1, 1, [&](int x) { return columnHasInk(m, line.box, x); }))
            line.letters.push_back(trimmed(m, {left, top, right, bottom}));
        if (!line.letters.empty()) {
            line.box.left = line.letters.front().left;
            line.box.right = line.letters.back().right;
            lines.push_back(line);
        }
    }
    return lines;
}

// How the candidates' letters are drawn: as written, or as capitals (the
// title's letter pictures).
enum class LetterCase { kAsWritten, kCapitals };

// How well a line of ink reads as `word` in the glyph set: the letters'
// mean likeness to the word's glyphs (spaces left out), lowered by how far
// their heights stray from one scale; 0 when the counts differ.
inline double word_score(const InkMask& m, const InkLine& line, const std::string& word,
                         const drawn_font::GlyphSet& glyphs, LetterCase letterCase) {
    std::vector<const drawn_font::Glyph*> want;
    for (char c : word) {
        if (c == ' ') continue;
        const char drawn = letterCase == LetterCase::kCapitals ? char(std::toupper(static_cast<unsigned char>(c))) : c;
        want.push_back(&glyphs.of(drawn));
    }
    if (want.size() != line.letters.size() || want.empty()) return 0.0;
    double sum = 0, lowScale = 1e9, highScale = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        sum += text_reading::likeness(m, line.letters[i], *want[i]);
        const double scale = double(line.letters[i].height()) / std::max(1, want[i]->height);
        lowScale = std::min(lowScale, scale);
        highScale = std::max(highScale, scale);
    }
    return sum / double(want.size()) * (lowScale / highScale);
}

// Each line's best candidate, "" for a line that none reads as well enough.
struct WordRead {
    std::string word;
    double score = 0;
    InkBox box; // the line's ink in the mask
};
constexpr double kReadEnough = 0.45;
inline std::vector<WordRead> read_words(const InkMask& m, const drawn_font::GlyphSet& glyphs,
                                        const std::vector<std::string>& candidates,
                                        LetterCase letterCase = LetterCase::kAsWritten) {
    std::vector<WordRead> out;
    for (const InkLine& line : ink_lines(m)) {
        WordRead read;
        read.box = line.box;
        for (const std::string& word : candidates) {
            const double score = word_score(m, line, word, glyphs, letterCase);
            if (score > read.score) read.score = score, read.word = word;
        }
        if (read.score < kReadEnough) read.word.clear();
        out.push_back(read);
    }
    return out;
}

// The words alone, top to bottom.
inline std::vector<std::string> words_of(const std::vector<WordRead>& reads) {
    std::vector<std::string> words;
    for (const WordRead& r : reads) words.push_back(r.word);
    return words;
}

// What the reading saw, for a failure's message: each line's place, its
// letters' count and sizes, and the word it read with its score.
inline std::string describe_reading(const InkMask& m, const std::vector<WordRead>& reads) {
    std::string text;
    const std::vector<InkLine> lines = ink_lines(m);
    for (size_t i = 0; i < lines.size() && i < reads.size(); ++i) {
        text += "line at " + std::to_string(lines[i].box.top) + ".." + std::to_string(lines[i].box.bottom) + ": " +
                std::to_string(lines[i].letters.size()) + " letters (";
        for (const InkBox& b : lines[i].letters)
            text += std::to_string(b.width()) + "x" + std::to_string(b.height()) + " ";
        text += ") read \"" + reads[i].word + "\" at " + std::to_string(reads[i].score) + "\n";
    }
    return text;
}

// Whether some line of the box reads as `word`.
template <class Ink>
bool shows_word(const Picture& p, double x0, double y0, double x1, double y1, Ink ink, const std::string& word,
                const std::vector<std::string>& others, const drawn_font::GlyphSet& glyphs,
                LetterCase letterCase = LetterCase::kAsWritten) {
    std::vector<std::string> candidates = others;
    candidates.push_back(word);
    for (const WordRead& r : read_words(ink_in_2d_box(p, x0, y0, x1, y1, ink), glyphs, candidates, letterCase))
        if (r.word == word) return true;
    return false;
}

} // namespace zbtest::e2e
