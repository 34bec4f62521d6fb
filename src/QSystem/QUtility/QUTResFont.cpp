// The resource font's parse, metrics and code-to-glyph mapping. Drawing is in
// QUTResFontDraw.cpp.
#include "QSystem/QUtility/QUTResFont.h"

#include <new>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTReport.h"
#include "QUTFontFormat.h"

using namespace qutfont;

namespace {

// Passed as the size when the caller gives none. As the largest 32-bit value it cannot fail the
// minimum size test in prepareResource.
constexpr std::uint32_t kTrustHeader = 0xFFFFFFFFu;

bool neverLead(int) { return false; }
bool alwaysLead(int) { return true; }
// The lead byte ranges of Shift_JIS; the gap from 0xA0 to 0xDF holds single-byte codes, among them
// the half-width katakana.
bool shiftJisLead(int byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The full-width Shift_JIS forms of 0x20..0x7E.
constexpr std::uint16_t kFullWidth[95] = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A, 0x8196, 0x817B, 0x8143, 0x817C,
    0x8144, 0x815E, 0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257, 0x8258, 0x8146, 0x8147,
    0x8183, 0x8181, 0x8184, 0x8148, 0x8197, 0x8260, 0x8261, 0x8262, 0x8263, 0x8264, 0x8265, 0x8266, 0x8267, 0x8268,
    0x8269, 0x826A, 0x826B, 0x826C, 0x826D, 0x826E, 0x826F, 0x8270, 0x8271, 0x8272, 0x8273, 0x8274, 0x8275, 0x8276,
    0x8277, 0x8278, 0x8279, 0x816D, 0x818F, 0x816E, 0x814F, 0x8151, 0x8165, 0x8281, 0x8282, 0x8283, 0x8284, 0x8285,
    0x8286, 0x8287, 0x8288, 0x8289, 0x828A, 0x828B, 0x828C, 0x828D, 0x828E, 0x828F, 0x8290, 0x8291, 0x8292, 0x8293,
    0x8294, 0x8295, 0x8296, 0x8297, 0x8298, 0x8299, 0x829A, 0x816F, 0x8162, 0x8170, 0x8160,
};

// Numbers the kanji in code order, 188 to a lead byte, from 0x889F on. For 0x889F the index is
// 0x9F - 0x40 - 1 = 94, which the 0x5E takes away again, leaving the base. 0x8940 gives 0 + 188 -
// 94 = 94 past the base. The base is 796 unless the block carries its own.
int kanjiGlyph(int code, const std::uint8_t* map) {
    const int lead = code >> 8, trail = code & 0xFF;
    int index = trail - 0x40;
    // 0x7F is not a trail byte, so the trails from 0x80 on move down by one to close the gap.
    if (trail >= 0x80) --index;
    const int base = rd16(map + 14) == 1 ? rd16(map + 16) : 796;
    return index + (lead - 0x88) * 188 - 0x5E + base;
}

// Binary search over 4-byte entries of code and glyph, which must be sorted by rising code. With
// no entries high starts at -1 and the fallback is returned.
int pairGlyph(int code, const std::uint8_t* map, std::uint16_t fallback) {
    int low = 0, high = int(rd16(map + 14)) - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const std::uint8_t* pair = map + 16 + middle * 4;
        const int key = rd16(pair);
        if (code < key)
            high = middle - 1;
        else if (code > key)
            low = middle + 1;
        else
            return rd16(pair + 2);
    }
    return fallback;
}

} // namespace

QUTResFont::QUTResFont() = default;

// The result is dropped here. After a refused resource the font has no tables or information
// block, and its metrics read 0.
QUTResFont::QUTResFont(const void* resource, QKRHeap* heap) { (void)parseResource(resource, kTrustHeader, heap); }

QUTResFont::~QUTResFont() {
    // A failed parse has already released its tables. The resource itself is not freed here and
    // must outlive the font, since the tables point into it.
    if (mValid) releaseTables();
}

bool QUTResFont::load(const void* resource, QKRHeap* heap) { return parseResource(resource, kTrustHeader, heap); }

bool QUTResFont::load(const void* resource, std::uint32_t size, QKRHeap* heap) {
    return parseResource(resource, size, heap);
}

// Frees the pointer table and forgets everything that points into the resource. The sheet number
// -1 makes the next loadGlyphSheet set up its texture object anew, and 0xFFFF is the start value
// for the search for the lowest map code.
void QUTResFont::releaseTables() {
    ::operator delete[](mTableMemory);
    mTableMemory = nullptr;
    mWid1 = mGly1 = mMap1 = nullptr;
    mWid1Count = mGly1Count = mMap1Count = 0;
    mCurrentGly1 = 0;
    mCurrentSheet = -1;
    mLowestMapCode = 0xFFFF;
    mInf1 = nullptr;
    mResource = nullptr;
    mLeadByteRule = nullptr;
}

bool QUTResFont::prepareResource(const void* resource, std::uint32_t size) {
    if (!resource) return false;
    auto* res = static_cast<const std::uint8_t*>(resource);
    // The byte order is told by the first block's magic: a header and one
    // block header must be there to read.
    if (size < kHeaderSize + 8) {
        QUTReportString("QUTResFont: invalid resource\n");
        return false;
    }
    if (isBigEndianForm(res)) {
        // Checked whole before a byte moves, so a refused resource stays as
        // it was. The resource must then lie in writable memory.
        if (!checkResource(res, size, true)) {
            QUTReportString("QUTResFont: invalid big-endian resource\n");
            return false;
        }
        // The conversion is done in place, so the caller's buffer is changed. The block walks and
        // rd16 reads that follow depend on it.
        convertResource(const_cast<std::uint8_t*>(res));
        return true;
    }
    if (!checkResource(res, size, false)) {
        QUTReportString("QUTResFont: invalid resource\n");
        return false;
    }
    return true;
}

// One allocation holds the three pointer tables end to end. With 1 width, 2 glyph and 3 map blocks
// it has 6 entries, and the tables start at 0, 1 and 3. The counts must be set before, and only
// mTableMemory may be freed.
bool QUTResFont::allocTables(QKRHeap* heap) {
    const std::size_t total = std::size_t(mWid1Count) + mGly1Count + mMap1Count;
    if (total) {
        mTableMemory = static_cast<const std::uint8_t**>(
            ::operator new[](total * sizeof(const std::uint8_t*), heap, int(alignof(const std::uint8_t*))));
        if (!mTableMemory) return false;
    }
    mWid1 = mTableMemory;
    mGly1 = mWid1 + mWid1Count;
    mMap1 = mGly1 + mGly1Count;
    return true;
}

// Works in two walks over the blocks: the first counts them to size the tables, the second, in
// indexBlocks, fills them. The old font is dropped first, so a failed load does not bring it back.
bool QUTResFont::parseResource(const void* resource, std::uint32_t size, QKRHeap* heap) {
    releaseTables();
    resetState();
    if (!prepareResource(resource, size)) return false;

    mResource = static_cast<const std::uint8_t*>(resource);
    mValid = 1;
    std::uint16_t widths = 0, glyphs = 0, maps = 0;
    const std::uint8_t* b = mResource + kHeaderSize;
    for (std::uint32_t i = 0, n = resourceBlocks(mResource); i < n; ++i, b += blockSize(b)) {
        switch (blockMagic(b)) {
        case kWid1: ++widths; break;
        case kGly1: ++glyphs; break;
        case kMap1: ++maps; break;
        case kInf1: break;
        default: QUTReportString("QUTResFont: Unknown data block\n"); break;
        }
    }
    mWid1Count = widths;
    mGly1Count = glyphs;
    mMap1Count = maps;
    if (!allocTables(heap)) {
        // mValid is already set at this point, so the state has to be reset as well as the tables.
        releaseTables();
        resetState();
        return false;
    }
    indexBlocks();
    return true;
}

QUTResFont::LeadByteRule QUTResFont::leadByteRuleFor(int encoding) {
    switch (encoding) {
    case kTwoByte: return alwaysLead;
    case kShiftJIS: return shiftJisLead;
    default: return neverLead;
    }
}

void QUTResFont::noteMapBlock(const std::uint8_t* block) {
    const std::uint16_t first = rd16(block + 10);
    // Keeps the lowest first code of all map blocks; getGlyphIndex uses it to see whether a
    // Shift_JIS font covers single-byte codes.
    if (first < mLowestMapCode) mLowestMapCode = first;
}

// Walks the blocks exactly as parseResource counted them, which is why the indexes stay inside the
// tables. Should there be several information blocks, the last one counts.
void QUTResFont::indexBlocks() {
    std::uint16_t widths = 0, glyphs = 0, maps = 0;
    const std::uint8_t* b = mResource + kHeaderSize;
    for (std::uint32_t i = 0, n = resourceBlocks(mResource); i < n; ++i, b += blockSize(b)) {
        switch (blockMagic(b)) {
        case kWid1: mWid1[widths++] = b; break;
        case kGly1: mGly1[glyphs++] = b; break;
        case kMap1:
            mMap1[maps++] = b;
            noteMapBlock(b);
            break;
        case kInf1:
            mInf1 = b;
            mLeadByteRule = leadByteRuleFor(rd16(b + 8));
            break;
        default: QUTReportString("Unknown data block\n"); break;
        }
    }
}

// ------------------------------------------------------------------ metrics

int QUTResFont::getLeading() const { return mInf1 ? rd16(mInf1 + 16) : 0; }
int QUTResFont::getAscent() const { return mInf1 ? rd16(mInf1 + 10) : 0; }
int QUTResFont::getDescent() const { return mInf1 ? rd16(mInf1 + 12) : 0; }
// The leading is not part of the height.
int QUTResFont::getHeight() const { return getAscent() + getDescent(); }
int QUTResFont::getWidth() const { return mInf1 ? rd16(mInf1 + 14) : 0; }
int QUTResFont::getEncoding() const { return mInf1 ? rd16(mInf1 + 8) : 0; }

// The first glyph block stands for the whole font; without one the general width serves as the
// cell width.
int QUTResFont::getCellWidth() const { return mGly1Count ? rd16(mGly1[0] + 12) : getWidth(); }
int QUTResFont::getCellHeight() const { return mGly1Count ? rd16(mGly1[0] + 14) : getHeight(); }

bool QUTResFont::isLeadByte(int byte) const { return mLeadByteRule && mLeadByteRule(byte); }

// Turns a character code into a glyph number. The first map block whose range holds the code
// decides, even if it then yields the fallback glyph; later blocks are not tried. A font without
// an information block gives 0.
std::uint16_t QUTResFont::getGlyphIndex(int code) const {
    if (!mInf1) return 0;
    const std::uint16_t fallback = rd16(mInf1 + 18);
    // If the lowest mapped code is 0x8000 or more, the font has no ASCII glyphs, and the
    // full-width forms stand in. 'A', 0x41, takes entry 33 and becomes 0x8260.
    if (getEncoding() == kShiftJIS && mLowestMapCode >= 0x8000 && code >= 0x20 && code <= 0x7E)
        code = kFullWidth[code - 0x20];
    for (std::uint16_t i = 0; i < mMap1Count; ++i) {
        const std::uint8_t* map = mMap1[i];
        const int first = rd16(map + 10), last = rd16(map + 12);
        if (code < first || code > last) continue;
        switch (rd16(map + 8)) {
        // With a first code of 0x20, code 0x41 is glyph 33 in a linear block. A table block reads
        // the glyph from the 16-bit word at offset 16 + 33 x 2 = 82.
        case kMapLinear: return std::uint16_t(code - first);
        case kMapKanji: return std::uint16_t(kanjiGlyph(code, map));
        case kMapTable: return rd16(map + 16 + (code - first) * 2);
        case kMapPairs: return std::uint16_t(pairGlyph(code, map, fallback));
        default: return fallback;
        }
    }
    return fallback;
}

// Gives the kerning in out[0] and the width in out[1]. The blocks are searched by glyph number,
// not by code. A glyph in none of them keeps kerning 0 and the font's general width, cut to 8
// bits.
void QUTResFont::getGlyphWidth(int code, std::uint8_t out[2]) const {
    const int glyph = getGlyphIndex(code);
    out[0] = 0;
    out[1] = std::uint8_t(getWidth());
    for (std::uint16_t i = 0; i < mWid1Count; ++i) {
        const std::uint8_t* w = mWid1[i];
        const int first = rd16(w + 8), last = rd16(w + 10);
        if (glyph < first || glyph > last) continue;
        // Two bytes per glyph follow the 12-byte block head: glyph 33 of a block starting at 0 has
        // its pair at offset 78.
        const std::uint8_t* pair = w + 12 + (glyph - first) * 2;
        out[0] = pair[0];
        out[1] = pair[1];
        return;
    }
}

// Leaves the glyph's cell and sheet in the object, where cellTexRect and drawGlyph pick them up.
// widthPair may be null if the widths are not wanted.
void QUTResFont::selectGlyph(int code, int textureMap, std::uint8_t widthPair[2]) {
    if (widthPair) getGlyphWidth(code, widthPair);
    loadGlyphSheet(getGlyphIndex(code), textureMap);
}
