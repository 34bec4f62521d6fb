/*
 * Reads one length-prefixed paragraph in either byte order, checking its header and data against
 * the container first; the result points into the container's bytes, which must outlive it.
 */
#include "QSystem/QStudio/QSTBinary.h"

namespace QStudio::binary {

namespace {

std::uint16_t load16(const std::uint8_t* p, TByteOrder order) {
    return order == TByteOrder::Big ? loadBE16(p) : loadHost16(p);
}
std::uint32_t load32(const std::uint8_t* p, TByteOrder order) {
    return order == TByteOrder::Big ? loadBE32(p) : loadHost32(p);
}

} // namespace

bool readParagraph(const TSpan& container, const std::uint8_t* p, TByteOrder order, TParagraph* out) {
    *out = TParagraph();
    if (!container.contains(p, 4)) return false;
    const std::uint16_t first = load16(p, order);
    std::uint32_t header = 4;
    if (first & 0x8000) {
        if (!container.contains(p, 8)) return false;
        // Long form: halves 0x8001 and 0x0002 give size 0x10002, and the type widens to 32 bits.
        // In both byte orders the high half of the size comes first.
        out->mSize = std::uint32_t(first & 0x7FFF) << 16 | load16(p + 2, order);
        out->mType = load32(p + 4, order);
        header = 8;
    } else {
        out->mSize = first;
        out->mType = load16(p + 2, order);
    }
    const std::uint32_t room = padded(out->mSize);
    if (room < out->mSize || !container.contains(p + header, room)) {
        // Data that ends with the container need not carry its padding.
        if (!container.contains(p + header, out->mSize)) return false;
        // An empty paragraph has null data, so the size must be tested before reading.
        out->mData = out->mSize ? p + header : nullptr;
        out->mNext = container.mEnd;
        return true;
    }
    out->mData = out->mSize ? p + header : nullptr;
    out->mNext = p + header + room;
    return true;
}

} // namespace QStudio::binary
