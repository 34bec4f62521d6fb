// Writer of "FONT"/"bfn1" font resources for tests, from the format's
// description: a 32-byte header ("FONT", "bfn1", u32 size, u32 block count,
// 16 zero bytes), then blocks of an 8-byte header (magic, u32 size with the
// header) and their fields: INF1 (u16 encoding, ascent, descent, width,
// leading, default glyph), WID1 (u16 first and last glyph, a kerning and
// width byte per glyph), GLY1 (u16 first, last, cell width, cell height, u32
// sheet size, u16 format, columns, rows, sheet width, sheet height, 2 padding
// bytes, then the sheets) and MAP1 (u16 kind, first code, last code, entry
// count, then u16 entries). Files are big-endian; `host_order` writes the
// in-memory form a converted resource has (every field in little-endian host
// order, the header's "FONT" and "bfn1" as bytes).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zbtest {

class FontWriter {
public:
    explicit FontWriter(bool host_order = false) : host_(host_order) {}

    // Blocks are padded to a multiple of this (real files use 32).
    FontWriter& block_align(size_t n) {
        align_ = n;
        return *this;
    }

    FontWriter& inf1(uint16_t encoding, uint16_t ascent, uint16_t descent, uint16_t width, uint16_t leading,
                     uint16_t default_glyph, size_t size = 32) {
        std::vector<uint8_t> b;
        put16(b, encoding);
        put16(b, ascent);
        put16(b, descent);
        put16(b, width);
        put16(b, leading);
        put16(b, default_glyph);
        return block("INF1", b, size);
    }

    // Pairs of (kerning, width) for glyphs first, first + 1, ...
    FontWriter& wid1(uint16_t first, const std::vector<std::pair<uint8_t, uint8_t>>& widths) {
        std::vector<uint8_t> b;
        put16(b, first);
        put16(b, uint16_t(first + widths.size() - 1));
        for (auto [k, w] : widths) {
            b.push_back(k);
            b.push_back(w);
        }
        return block("WID1", b);
    }
    // A WID1 block with explicit first and last and the given pair bytes.
    FontWriter& wid1_raw(uint16_t first, uint16_t last, const std::vector<uint8_t>& pairs) {
        std::vector<uint8_t> b;
        put16(b, first);
        put16(b, last);
        b.insert(b.end(), pairs.begin(), pairs.end());
        return block("WID1", b);
    }

    struct Sheets {
        uint16_t first = 0, last = 0;
        uint16_t cell_width = 12, cell_height = 12;
        uint32_t sheet_size = 0;
        uint16_t format = 0; // I4
        uint16_t columns = 1, rows = 1;
        uint16_t sheet_width = 8, sheet_height = 8;
        std::vector<std::vector<uint8_t>> images; // each written as is, padded to sheet_size

        // One I4 sheet of `columns` x `rows` square cells of `cell` texels,
        // glyph 0 in the top left cell, the sheet's texels not given yet.
        static Sheets i4Grid(uint16_t cell, uint16_t columns, uint16_t rows) {
            Sheets s;
            s.first = 0;
            s.last = uint16_t(columns * rows - 1);
            s.cell_width = s.cell_height = cell;
            s.format = 0; // I4
            s.columns = columns;
            s.rows = rows;
            s.sheet_width = uint16_t(columns * cell);
            s.sheet_height = uint16_t(rows * cell);
            s.sheet_size = uint32_t(s.sheet_width) * s.sheet_height / 2;
            return s;
        }
    };
    FontWriter& gly1(const Sheets& s) {
        std::vector<uint8_t> b;
        put16(b, s.first);
        put16(b, s.last);
        put16(b, s.cell_width);
        put16(b, s.cell_height);
        put32(b, s.sheet_size);
        put16(b, s.format);
        put16(b, s.columns);
        put16(b, s.rows);
        put16(b, s.sheet_width);
        put16(b, s.sheet_height);
        put16(b, 0);
        for (const auto& image : s.images) {
            std::vector<uint8_t> sheet = image;
            sheet.resize(s.sheet_size, 0);
            b.insert(b.end(), sheet.begin(), sheet.end());
        }
        return block("GLY1", b);
    }

    FontWriter& map1(uint16_t kind, uint16_t first, uint16_t last, const std::vector<uint16_t>& entries) {
        return map1_counted(kind, first, last, uint16_t(entries.size()), entries);
    }
    // With an entry count that need not match the entries written.
    FontWriter& map1_counted(uint16_t kind, uint16_t first, uint16_t last, uint16_t count,
                             const std::vector<uint16_t>& entries) {
        std::vector<uint8_t> b;
        put16(b, kind);
        put16(b, first);
        put16(b, last);
        put16(b, count);
        for (uint16_t e : entries) put16(b, e);
        return block("MAP1", b, 20);
    }

    // Any block: its magic and the bytes after its 8-byte header.
    FontWriter& block(const std::string& magic, const std::vector<uint8_t>& fields, size_t min_size = 0) {
        std::vector<uint8_t> b;
        put_magic(b, magic);
        const size_t raw = 8 + fields.size();
        size_t size = raw < min_size ? min_size : raw;
        while (size % align_) ++size;
        put32(b, uint32_t(size));
        b.insert(b.end(), fields.begin(), fields.end());
        b.resize(size, 0);
        blocks_.push_back(std::move(b));
        return *this;
    }

    std::vector<uint8_t> build() const {
        std::vector<uint8_t> out = {'F', 'O', 'N', 'T', 'b', 'f', 'n', '1'};
        size_t total = 32;
        for (const auto& b : blocks_) total += b.size();
        put32(out, uint32_t(total));
        put32(out, uint32_t(blocks_.size()));
        out.resize(32, 0);
        for (const auto& b : blocks_) out.insert(out.end(), b.begin(), b.end());
        return out;
    }

private:
    void put16(std::vector<uint8_t>& b, uint16_t v) const {
        if (host_) {
            b.push_back(uint8_t(v));
            b.push_back(uint8_t(v >> 8));
        } else {
            b.push_back(uint8_t(v >> 8));
            b.push_back(uint8_t(v));
        }
    }
    void put32(std::vector<uint8_t>& b, uint32_t v) const {
        if (host_) {
            put16(b, uint16_t(v));
            put16(b, uint16_t(v >> 16));
        } else {
            put16(b, uint16_t(v >> 16));
            put16(b, uint16_t(v));
        }
    }
    // A magic is a 32-bit field: its letters in file order, reversed in host order.
    void put_magic(std::vector<uint8_t>& b, const std::string& magic) const {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | uint8_t(magic[size_t(i)]);
        put32(b, v);
    }

    bool host_;
    size_t align_ = 4;
    std::vector<std::vector<uint8_t>> blocks_;
};

// A one-byte font whose codes 0x20..0x7F map straight to the glyphs 0.. of
// its sheets, each glyph `cell` square with its (kerning, width) pair, the
// blocks 32-byte aligned as the disc's fonts keep them.
inline std::vector<uint8_t> asciiFont(uint16_t ascent, uint16_t descent, uint16_t cell,
                                      const std::vector<std::pair<uint8_t, uint8_t>>& widths,
                                      const FontWriter::Sheets& sheets) {
    return FontWriter()
        .block_align(32)
        .inf1(0, ascent, descent, cell, cell, 0)
        .wid1(0, widths)
        .gly1(sheets)
        .map1(0, 0x20, 0x7F, {})
        .build();
}

} // namespace zbtest
