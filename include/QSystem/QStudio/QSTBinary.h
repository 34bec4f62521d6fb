// The one reader of the cutscene engine's data: a span of bytes that knows
// where its container ends. Every load is an unaligned memcpy load checked
// against that end; a read that would run past it answers false (or 0) and
// reads nothing. Scripts are read big-endian where they lie; function-value
// data, once turned to host order in place, through the host loads.
#pragma once

#include <cstdint>
#include <cstring>

namespace QStudio::binary {

struct TSpan {
    const std::uint8_t* mBegin = nullptr;
    const std::uint8_t* mEnd = nullptr;

    TSpan() = default;
    TSpan(const void* begin, const void* end)
        : mBegin(static_cast<const std::uint8_t*>(begin)), mEnd(static_cast<const std::uint8_t*>(end)) {}
    TSpan(const void* begin, std::uint32_t size)
        : mBegin(static_cast<const std::uint8_t*>(begin)), mEnd(static_cast<const std::uint8_t*>(begin) + size) {}

    std::uint32_t size() const { return mBegin && mEnd > mBegin ? std::uint32_t(mEnd - mBegin) : 0; }
    // True when `count` bytes from `offset` lie inside the span.
    bool holds(std::uint32_t offset, std::uint32_t count) const {
        const std::uint32_t n = size();
        return offset <= n && count <= n - offset;
    }
    // True when [p, p + count) lies inside the span.
    bool contains(const void* p, std::uint32_t count) const {
        const auto* b = static_cast<const std::uint8_t*>(p);
        if (!mBegin || b < mBegin || b > mEnd) return false;
        return count <= std::uint32_t(mEnd - b);
    }
    const std::uint8_t* at(std::uint32_t offset) const { return mBegin + offset; }
    // The part from `offset` on (empty when offset is past the end).
    TSpan from(std::uint32_t offset) const {
        return offset <= size() ? TSpan(mBegin + offset, mEnd) : TSpan(mEnd, mEnd);
    }
};

inline std::uint32_t loadBE32(const void* p) {
    std::uint8_t b[4];
    std::memcpy(b, p, 4);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}
inline std::uint16_t loadBE16(const void* p) {
    std::uint8_t b[2];
    std::memcpy(b, p, 2);
    return std::uint16_t(b[0] << 8 | b[1]);
}
inline float loadBEf32(const void* p) {
    const std::uint32_t bits = loadBE32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
inline std::uint32_t loadHost32(const void* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline std::uint16_t loadHost16(const void* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline float loadHostf32(const void* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void storeHost32(void* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
inline void storeHost16(void* p, std::uint16_t v) { std::memcpy(p, &v, 2); }

// A length rounded up to a multiple of 4.
inline constexpr std::uint32_t padded(std::uint32_t n) { return (n + 3u) & ~3u; }

// Byte order of a header field, for the paragraph reader.
enum class TByteOrder : std::uint8_t { Big, Host };

// One paragraph: its header, then `size` bytes of data padded to 4.
struct TParagraph {
    std::uint32_t mSize = 0;
    std::uint32_t mType = 0;
    const std::uint8_t* mData = nullptr; // null for size 0
    const std::uint8_t* mNext = nullptr; // the paragraph after this one
};

// Reads the paragraph at `p` inside `container`: short form (u16 size, u16
// type) or, with the top bit of the first u16 set, long form (31-bit size,
// u32 type). False when the header or its padded data runs past the
// container.
bool readParagraph(const TSpan& container, const std::uint8_t* p, TByteOrder order, TParagraph* out);

} // namespace QStudio::binary
