// The "FONT"/"bfn1" resource layout and its checks, shared by the resource
// font and the cache font. Internal to the utility library.
//
// The resource: a 32-byte header ("FONT", "bfn1", u32 size, u32 block count,
// 16 reserved bytes), then the blocks, each an 8-byte header (magic, u32 size
// including the header) and its fields. In files every 16- and 32-bit field
// is big-endian; in memory the fonts read them in host order. Fields are read
// and written through byte copies: block sizes need not keep them aligned.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// The conversion mark (the first block's magic reading "INF1" in memory order
// means the file's byte order) assumes a little-endian host.
static_assert(std::endian::native == std::endian::little, "the font conversion expects a little-endian host");

namespace qutfont {

inline constexpr std::uint32_t kHeaderSize = 32;
inline constexpr std::uint32_t kMaxBlocks = 256;
inline constexpr std::uint32_t kGly1HeaderSize = 32;

inline std::uint16_t rd16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline std::uint32_t rd32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void wr32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

inline std::uint32_t blockMagic(const std::uint8_t* block) { return rd32(block); }
inline std::uint32_t blockSize(const std::uint8_t* block) { return rd32(block + 4); }
inline std::uint32_t resourceSize(const std::uint8_t* r) { return rd32(r + 8); }
inline std::uint32_t resourceBlocks(const std::uint8_t* r) { return rd32(r + 12); }

// The GLY1 fields (host order).
struct GlyphBlock {
    std::uint16_t first, last, cellWidth, cellHeight;
    std::uint32_t sheetSize;
    std::uint16_t format, columns, rows, sheetWidth, sheetHeight;

    explicit GlyphBlock(const std::uint8_t* b)
        : first(rd16(b + 8)),
          last(rd16(b + 10)),
          cellWidth(rd16(b + 12)),
          cellHeight(rd16(b + 14)),
          sheetSize(rd32(b + 16)),
          format(rd16(b + 20)),
          columns(rd16(b + 22)),
          rows(rd16(b + 24)),
          sheetWidth(rd16(b + 26)),
          sheetHeight(rd16(b + 28)) {}
    bool holds(int glyph) const { return first <= glyph && glyph <= last; }
    // Cells per sheet: both fields may be 65535, so the product is taken in
    // 32 unsigned bits. A checked resource holds at most kMaxCellsPerSheet.
    std::uint32_t perSheet() const { return std::uint32_t(columns) * rows; }
};

// Glyph indices are 16-bit, so no block's range fills more cells than this;
// a sheet laid out with more is refused.
inline constexpr std::uint32_t kMaxCellsPerSheet = 0x10000;
// A cell's pixel position is columns x cell width at most (rows x cell height
// down): refused past this, the largest sheet a 16-bit size describes.
inline constexpr std::uint32_t kMaxCellGridPixels = 0x10000;

// True when the resource lies in the file's big-endian form.
bool isBigEndianForm(const std::uint8_t* resource);

// Checks every rule of a resource of at most `size` bytes (0xFFFFFFFF: trust
// its header) in its present byte order: the header, each block inside the
// resource and at least its kind's size, indices and sheets inside their
// blocks, no sheet layout of zero columns, rows or pixels, none of more cells
// than kMaxCellsPerSheet or a cell grid past kMaxCellGridPixels, and an INF1
// block.
// A big-endian resource must hold only the four known kinds.
bool checkResource(const std::uint8_t* resource, std::uint32_t size, bool bigEndian);

// Converts a checked big-endian resource to host order in place.
void convertResource(std::uint8_t* resource);

} // namespace qutfont
