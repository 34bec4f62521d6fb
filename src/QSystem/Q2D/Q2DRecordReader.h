// Big-endian fields of a layout record, read from a stream but never past the
// end of the record's block: a field the block does not hold is not read and
// keeps the default its caller gave it, so a short block or a file that ends
// inside a record never takes bytes of the next block as fields.
#pragma once

#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>

#include "QSystem/QSupport/QSUInputStream.h"
#include "pc_port/gx/gx.h"
#include "pc_port/platform/bytes.h"

// The end of a block of `size` bytes starting at `start`, clamped to what a
// 32-bit stream position can name.
inline uint32_t q2dBlockEnd(int32_t start, uint32_t size) {
    const int64_t end = int64_t(start) + size;
    return uint32_t(end < INT32_MAX ? end : INT32_MAX);
}

// The header of the block at the stream's position, read without moving it:
// its tag, its size and its end. A header the stream cannot hold is not read
// and gives a block of size 0 (the caller keeps its defaults).
struct Q2DBlockHeader {
    bool read = false;
    uint32_t tag = 0;
    uint32_t size = 0;
    uint32_t end = 0;
};
inline Q2DBlockHeader q2dPeekBlockHeader(QSURandomInputStream& stream) {
    Q2DBlockHeader h;
    const int32_t start = stream.getPosition();
    if (stream.getLength() - start >= 8) {
        uint8_t header[8];
        stream.peek(header, 8);
        h.read = true;
        h.tag = pcplat::read_be32(header);
        h.size = pcplat::read_be32(header + 4);
    }
    h.end = q2dBlockEnd(start, h.size);
    return h;
}

class Q2DRecordReader {
public:
    // `end` is the absolute stream position where the block ends.
    Q2DRecordReader(QSURandomInputStream& stream, uint32_t end) : mStream(stream), mEnd(end) {}

    // Whether `count` more bytes lie inside the block and the stream.
    bool holds(uint32_t count) {
        const int64_t at = mStream.getPosition();
        return at + count <= int64_t(mEnd) && at + count <= int64_t(mStream.getLength());
    }
    bool bytes(void* out, uint32_t count) {
        if (!holds(count)) return false;
        return mStream.read(out, int32_t(count)) == int32_t(count);
    }
    bool u8(uint8_t& v) { return bytes(&v, 1); }
    bool u16(uint16_t& v) {
        uint8_t b[2];
        if (!bytes(b, 2)) return false;
        v = pcplat::read_be16(b);
        return true;
    }
    bool s16(int16_t& v) {
        uint16_t u;
        if (!u16(u)) return false;
        v = int16_t(u);
        return true;
    }
    bool u32(uint32_t& v) {
        uint8_t b[4];
        if (!bytes(b, 4)) return false;
        v = pcplat::read_be32(b);
        return true;
    }
    bool u64(uint64_t& v) {
        uint32_t hi, lo;
        if (!holds(8) || !u32(hi) || !u32(lo)) return false;
        v = uint64_t(hi) << 32 | lo;
        return true;
    }
    bool f32(float& v) {
        uint32_t u;
        if (!u32(u)) return false;
        v = std::bit_cast<float>(u);
        return true;
    }
    bool color(GXColor& c) {
        uint8_t b[4];
        if (!bytes(b, 4)) return false;
        c = {b[0], b[1], b[2], b[3]};
        return true;
    }
    bool skip(uint32_t count) {
        if (!holds(count)) return false;
        mStream.skip(int32_t(count));
        return true;
    }

private:
    QSURandomInputStream& mStream;
    uint32_t mEnd;
};
