// Words read off a screenshot: the ink of a box of the picture (or of its
// 640 x 480 2D space) is cut into lines (rows without ink between them) and
// each line into letters (columns without ink between them); a line reads
// as the candidate word whose glyphs, drawn by the disc's own rasteriser
// (tests/support/drawn_font.h), match it best: letter by letter, each
// letter scaled to its glyph's ink box and the letters' sizes in the
// glyphs' proportions, or, for text so small that its letters run together
// or break apart, the whole word drawn at the line's size. Candidates keep
// the reading to the words a screen may show, so that a scaled, softened
// picture still tells them apart.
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

// The ink of the picture's pixels (l, t) to (r, b), both edges included.
template <class Ink>
InkMask ink_in_box(const Picture& p, int l, int t, int r, int b, Ink ink) {
    l = std::max(0, l), t = std::max(0, t), r = std::min(p.width - 1, r), b = std::min(p.height - 1, b);
    InkMask m;
    if (r < l || b < t) return m;
    m.width = r - l + 1, m.height = b - t + 1;
    m.ink.assign(size_t(m.width * m.height), 0);
    each_pixel_in(p, l, t, r, b, [&](int x, int y, const Px& c) { m.ink[size_t((y - t) * m.width + x - l)] = ink(c); });
    return m;
}

// The ink of a box of the 640 x 480 2D space, which fills the picture's
// height, centred across its width.
template <class Ink>
InkMask ink_in_2d_box(const Picture& p, double x0, double y0, double x1, double y1, Ink ink) {
    const double scale = p.height / 480.0;
    const double left = (p.width - 640.0 * scale) / 2.0;
    return ink_in_box(p, int(left + x0 * scale), int(y0 * scale), int(left + x1 * scale), int(y1 * scale), ink);
}

struct InkBox {
    int left = 0, top = 0, right = -1, bottom = -1; // both edges included
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// A line of ink and its letters, left to right.
struct InkLine {
    InkBox box;
    std::vector<InkBox> letters;
};

// How the candidates' letters are drawn: as written, or as capitals (the
// title's letter pictures).
enum class LetterCase { kAsWritten, kCapitals };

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

// How alike a letter's ink in box `b` is to a glyph's ink of `width` x
// `height` (`inked(x, y)`), the box stretched to the glyph: the ink of
// either that has ink of the other at its place or a pixel beside it (a
// letter's soft, thin strokes fall a pixel aside of its glyph's), over the
// ink of both.
template <class Inked>
double likeness(const InkMask& m, const InkBox& b, int width, int height, Inked inked) {
    if (width <= 0 || height <= 0 || b.width() <= 0 || b.height() <= 0) return 0.0;
    constexpr int reach = 1;
    const auto letterNear = [&](int mx, int my) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int x = mx + dx, y = my + dy;
                if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom && m.at(x, y)) return true;
            }
        return false;
    };
    const auto shapeNear = [&](int sx, int sy) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int x = sx + dx, y = sy + dy;
                if (x >= 0 && x < width && y >= 0 && y < height && inked(x, y)) return true;
            }
        return false;
    };
    int matched = 0, total = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (inked(x, y)) {
                ++total;
                matched += letterNear(b.left + int((x + 0.5) * b.width() / width),
                                      b.top + int((y + 0.5) * b.height() / height));
            }
    for (int y = b.top; y <= b.bottom; ++y)
        for (int x = b.left; x <= b.right; ++x)
            if (m.at(x, y)) {
                ++total;
                matched += shapeNear(int((x - b.left + 0.5) * width / b.width()),
                                     int((y - b.top + 0.5) * height / b.height()));
            }
    return total ? double(matched) / total : 0.0;
}
inline double likeness(const InkMask& m, const InkBox& b, const drawn_font::Glyph& g) {
    return likeness(m, b, g.width, g.height, [&g](int x, int y) { return glyphInk(g, x, y); });
}

// The word as the font draws it: its glyphs' coverage (0..255) along one
// baseline, each glyph at its pen's place, the pen moved by the glyphs'
// advances; the picture spans the word's ink.
struct DrawnWord {
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;
    int at(int x, int y) const { return coverage[size_t(y * width + x)]; }
};
inline DrawnWord drawnWord(const std::vector<const drawn_font::Glyph*>& word) {
    int pen = 0, left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
    std::vector<int> pens;
    for (const drawn_font::Glyph* g : word) {
        pens.push_back(pen);
        if (!g->blank()) {
            left = std::min(left, pen + g->left), right = std::max(right, pen + g->left + g->width - 1);
            top = std::min(top, g->top), bottom = std::max(bottom, g->top + g->height - 1);
        }
        pen += g->advance;
    }
    DrawnWord d;
    if (right < left) return d;
    d.width = right - left + 1, d.height = bottom - top + 1;
    d.coverage.assign(size_t(d.width * d.height), 0);
    for (size_t i = 0; i < word.size(); ++i) {
        const drawn_font::Glyph& g = *word[i];
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                uint8_t& c = d.coverage[size_t((g.top + y - top) * d.width + pens[i] + g.left + x - left)];
                c = uint8_t(std::min(255, c + g.at(x, y)));
            }
    }
    return d;
}

// The drawn word's coverage (0..1) of a pixel of box `b`, the word
// stretched to the box: the mean over the part of the word the pixel spans.
inline double coverageAt(const DrawnWord& d, const InkBox& b, int x, int y) {
    const int x0 = (x - b.left) * d.width / b.width(), x1 = std::max(x0 + 1, (x - b.left + 1) * d.width / b.width());
    const int y0 = (y - b.top) * d.height / b.height(), y1 = std::max(y0 + 1, (y - b.top + 1) * d.height / b.height());
    int sum = 0, n = 0;
    for (int sy = y0; sy < std::min(y1, d.height); ++sy)
        for (int sx = x0; sx < std::min(x1, d.width); ++sx) sum += d.at(sx, sy), ++n;
    return n ? sum / (255.0 * n) : 0.0;
}

// The word's glyphs in the case they are drawn in (spaces kept: they move
// the pen).
inline std::vector<const drawn_font::Glyph*> glyphsOf(const std::string& word, const drawn_font::GlyphSet& glyphs,
                                                      LetterCase letterCase) {
    std::vector<const drawn_font::Glyph*> out;
    for (char c : word)
        out.push_back(
            &glyphs.of(letterCase == LetterCase::kCapitals ? char(std::toupper(static_cast<unsigned char>(c))) : c));
    return out;
}

// How alike the letters' widths are to the glyphs' at one scale across
// (the letters' span over the glyphs'): each letter's width against its
// glyph's at that scale, a pixel's slack on both.
inline double widthsAlike(const InkLine& line, const std::vector<const drawn_font::Glyph*>& want) {
    double letters = 0, glyphs = 0;
    for (size_t i = 0; i < want.size(); ++i) letters += line.letters[i].width(), glyphs += want[i]->width;
    const double scale = letters / std::max(1.0, glyphs);
    double sum = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        const double seen = line.letters[i].width() + 1.0, expected = want[i]->width * scale + 1.0;
        sum += std::min(seen, expected) / std::max(seen, expected);
    }
    return sum / double(want.size());
}

// Letter by letter: the letters' mean likeness to the word's glyphs
// (spaces left out), lowered by how far their heights stray from one
// scale and their widths from another; 0 when the counts differ.
inline double letterScore(const InkMask& m, const InkLine& line, const std::vector<const drawn_font::Glyph*>& word) {
    std::vector<const drawn_font::Glyph*> want;
    for (const drawn_font::Glyph* g : word)
        if (!g->blank()) want.push_back(g);
    if (want.size() != line.letters.size() || want.empty()) return 0.0;
    double sum = 0, lowScale = 1e9, highScale = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        sum += likeness(m, line.letters[i], *want[i]);
        const double scale = double(line.letters[i].height()) / std::max(1, want[i]->height);
        lowScale = std::min(lowScale, scale);
        highScale = std::max(highScale, scale);
    }
    return sum / double(want.size()) * (lowScale / highScale) * widthsAlike(line, want);
}

// As a whole, for text too small or soft for its letters to stand apart:
// the word drawn along its baseline is shrunk (or grown) to the line's ink
// box, each pixel its share of the word's coverage, as a screen draws a
// small word; the shared ink over the ink of both (a thin stroke covers its
// pixels in part, so even the word itself scores below one).
inline double wholeScore(const InkMask& m, const InkLine& line, const std::vector<const drawn_font::Glyph*>& word) {
    const DrawnWord drawn = drawnWord(word);
    const InkBox& b = line.box;
    if (drawn.width == 0 || b.width() <= 0 || b.height() <= 0) return 0.0;
    double shared = 0, inks = 0;
    for (int y = b.top; y <= b.bottom; ++y)
        for (int x = b.left; x <= b.right; ++x) {
            const double covered = coverageAt(drawn, b, x, y), seen = m.at(x, y) ? 1.0 : 0.0;
            shared += std::min(covered, seen);
            inks += covered + seen;
        }
    return inks > 0 ? 2.0 * shared / inks : 0.0;
}

} // namespace text_reading

// The lines of the mask's ink, top to bottom, and each line's letters, left
// to right (a line or letter shorter than `least` pixels is noise).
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

// How well a line of ink reads as `word` in the glyph set: letter by
// letter or as a whole, whichever matches better.
inline double word_score(const InkMask& m, const InkLine& line, const std::string& word,
                         const drawn_font::GlyphSet& glyphs, LetterCase letterCase) {
    const std::vector<const drawn_font::Glyph*> drawn = text_reading::glyphsOf(word, glyphs, letterCase);
    return std::max(text_reading::letterScore(m, line, drawn), text_reading::wholeScore(m, line, drawn));
}

// Each line's best candidate, "" for a line that none reads as well enough.
struct WordRead {
    std::string word;
    double score = 0;
    InkBox box;          // the line's ink in the mask
    double runnerUp = 0; // the next candidate's score
};
// A line reads as its best candidate when that matches well enough and
// clearly better than the next (small, softened text matches every word a
// little).
constexpr double kReadEnough = 0.35;
constexpr double kClearLead = 0.05;
inline std::vector<WordRead> read_words(const InkMask& m, const drawn_font::GlyphSet& glyphs,
                                        const std::vector<std::string>& candidates,
                                        LetterCase letterCase = LetterCase::kAsWritten) {
    std::vector<WordRead> out;
    for (const InkLine& line : ink_lines(m)) {
        WordRead read;
        read.box = line.box;
        for (const std::string& word : candidates) {
            if (word == read.word) continue; // a candidate listed twice
            const double score = word_score(m, line, word, glyphs, letterCase);
            if (score > read.score) {
                read.runnerUp = read.score;
                read.score = score, read.word = word;
            } else {
                read.runnerUp = std::max(read.runnerUp, score);
            }
        }
        if (read.score < kReadEnough || read.score - read.runnerUp < kClearLead) read.word.clear();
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
        text += ") read \"" + reads[i].word + "\" at " + std::to_string(reads[i].score) + " (the next at " +
                std::to_string(reads[i].runnerUp) + ")\n";
    }
    return text;
}

// Whether some line of the ink reads as `word` (the others being the
// words that might stand there instead).
inline bool shows_word(const InkMask& m, const std::string& word, const std::vector<std::string>& others,
                       const drawn_font::GlyphSet& glyphs, LetterCase letterCase = LetterCase::kAsWritten) {
    std::vector<std::string> candidates = others;
    candidates.push_back(word);
    for (const WordRead& r : read_words(m, glyphs, candidates, letterCase))
        if (r.word == word) return true;
    return false;
}

} // namespace zbtest::e2e
