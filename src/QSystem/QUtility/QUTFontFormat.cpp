/*
 * Checks a font resource and turns it from big-endian to host order in place. checkResource walks
 * the blocks and hands each to the check for its kind, reading through a Reader so that either
 * byte order passes the same rules. convertResource does no bounds checks of its own and relies on
 * checkResource having accepted the same bytes as big-endian.
 */
#include "QUTFontFormat.h"

#include "QSystem/QUtility/QUTResFont.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "pc_port/platform/bytes.h"

namespace qutfont {

namespace {

// Reads fields in either byte order.
struct Reader {
    bool big;
    std::uint16_t u16(const std::uint8_t* p) const { return big ? pcplat::read_be16(p) : rd16(p); }
    std::uint32_t u32(const std::uint8_t* p) const { return big ? pcplat::read_be32(p) : rd32(p); }
};

// The smallest length at which a kind's fixed fields can be read; 0 marks an unknown kind.
// checkResource tests it before checkBlock, so the checks below may read those fields freely.
std::uint32_t minimumSize(std::uint32_t magic) {
    switch (magic) {
    case QUTResFont::kInf1: return 20;
    case QUTResFont::kWid1: return 16;
    case QUTResFont::kGly1: return 32;
    case QUTResFont::kMap1: return 20;
    default: return 0;
    }
}

bool checkWidths(const Reader& r, const std::uint8_t* b, std::uint32_t size) {
    const std::uint32_t first = r.u16(b + 8), last = r.u16(b + 10);
    if (last < first) return true; // covers no glyph
    // Two bytes for each glyph follow the 12 bytes of fields: glyphs 32 to 126 are 95 entries, so
    // the block needs 12 + 190 = 202 bytes.
    return 12 + std::uint64_t(last - first + 1) * 2 <= size;
}

bool checkGlyphs(const Reader& r, const std::uint8_t* b, std::uint32_t size) {
    const std::uint32_t first = r.u16(b + 8), last = r.u16(b + 10);
    const std::uint32_t sheetSize = r.u32(b + 16);
    const std::uint32_t format = r.u16(b + 20), columns = r.u16(b + 22), rows = r.u16(b + 24);
    const std::uint32_t width = r.u16(b + 26), height = r.u16(b + 28);
    if (columns == 0 || rows == 0 || width == 0 || height == 0) return false;
    // The fonts compute cell numbers and positions in int: a layout past these
    // bounds could not be drawn from anyway.
    if (columns * rows > kMaxCellsPerSheet) return false;
    const std::uint32_t cellWidth = r.u16(b + 12), cellHeight = r.u16(b + 14);
    // Each factor is at most 65535, so the products still fit in 32 unsigned bits.
    if (columns * cellWidth > kMaxCellGridPixels || rows * cellHeight > kMaxCellGridPixels) return false;
    if (last < first) return true;
    // Every sheet a glyph can select lies inside the block, and each holds a
    // whole image of the sheet's size and format.
    const std::uint64_t perSheet = std::uint64_t(columns) * rows;
    // Rounds up to whole sheets: glyphs 0 to 99 at 64 cells a sheet give (99 + 64) / 64 = 2.
    const std::uint64_t sheets = (last - first + perSheet) / perSheet;
    if (kGly1HeaderSize + sheets * sheetSize > size) return false;
    const std::uint64_t image = QUTTexture::imageBytes(std::uint16_t(width), std::uint16_t(height), format, 0, 0);
    return image != QUTTexture::kTooLarge && sheetSize >= image;
}

bool checkMap(const Reader& r, const std::uint8_t* b, std::uint32_t size) {
    const std::uint32_t kind = r.u16(b + 8), first = r.u16(b + 10), last = r.u16(b + 12);
    const std::uint64_t count = r.u16(b + 14);
    switch (kind) {
    case QUTResFont::kMapTable:
        // The table is indexed by code minus first, so codes 32 to 126 need at least 95 entries.
        if (last >= first && count < last - first + 1) return false; // a code past the entries
        return 16 + count * 2 <= size;
    case QUTResFont::kMapPairs: return 16 + count * 4 <= size;
    default: return true;
    }
}

bool checkBlock(const Reader& r, std::uint32_t magic, const std::uint8_t* b, std::uint32_t size) {
    switch (magic) {
    case QUTResFont::kWid1: return checkWidths(r, b, size);
    case QUTResFont::kGly1: return checkGlyphs(r, b, size);
    case QUTResFont::kMap1: return checkMap(r, b, size);
    default: return true;
    }
}

void swap16(std::uint8_t* p) {
    const std::uint8_t t = p[0];
    p[0] = p[1];
    p[1] = t;
}

void swap32(std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

void swap16s(std::uint8_t* p, std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t at = from; at + 2 <= to; at += 2) swap16(p + at);
}

} // namespace

// Looks at the first block's magic, so at least 36 bytes must be readable. Once converted, the
// same bytes lie in reverse order and no longer match.
bool isBigEndianForm(const std::uint8_t* resource) { return std::memcmp(resource + kHeaderSize, "INF1", 4) == 0; }

bool checkResource(const std::uint8_t* res, std::uint32_t limit, bool bigEndian) {
    const Reader r{bigEndian};
    const std::uint32_t size = r.u32(res + 8), count = r.u32(res + 12);
    if (size < kHeaderSize || size > limit || count == 0 || count > kMaxBlocks) return false;
    bool haveInfo = false;
    // Kept in 64 bits so that adding a block length near the 32-bit limit cannot wrap past the
    // comparisons with size.
    std::uint64_t at = kHeaderSize;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 8 > size) return false;
        const std::uint8_t* b = res + at;
        const std::uint32_t magic = r.u32(b), length = r.u32(b + 4);
        // A length below 8 would not even cover the block's own header, and the next step would
        // land inside it.
        if (length < 8 || at + length > size) return false;
        const std::uint32_t minimum = minimumSize(magic);
        if (minimum == 0 && bigEndian) return false; // the conversion knows only four kinds
        if (length < minimum || !checkBlock(r, magic, b, length)) return false;
        if (magic == QUTResFont::kInf1) haveInfo = true;
        at += length;
    }
    return haveInfo;
}

// Must run once only: a second pass would read sizes and counts already in host order after
// swapping them back.
void convertResource(std::uint8_t* res) {
    swap32(res + 8);
    swap32(res + 12);
    std::uint32_t at = kHeaderSize;
    // The count is read in host order, so the header has to be swapped before this loop starts;
    // likewise each block's magic and size before they are used.
    for (std::uint32_t i = 0, count = resourceBlocks(res); i < count; ++i) {
        std::uint8_t* b = res + at;
        swap32(b);
        swap32(b + 4);
        const std::uint32_t length = blockSize(b);
        switch (blockMagic(b)) {
        case QUTResFont::kMap1: swap16s(b, 8, length); break;
        // Only the two glyph indices are swapped; the entries after them are pairs of single bytes
        // and have no order to change.
        case QUTResFont::kWid1: swap16s(b, 8, 12); break;
        case QUTResFont::kGly1:
            // The fields mix widths: four 16-bit values, the 32-bit sheet size, then 16-bit values
            // up to the end of the header. The sheet images after it stay untouched.
            swap16s(b, 8, 16);
            swap32(b + 16);
            swap16s(b, 20, 32);
            break;
        case QUTResFont::kInf1: swap16s(b, 8, 20); break;
        default: break;
        }
        at += length;
    }
}

} // namespace qutfont
