/*
 * Walks a binary made of blocks: parse() reads the header for the block count and then passes one
 * cursor from block to block, while readBlockHeader() decodes a block's type and size.
 */
#include "QSystem/QGadget/QGDBinary.h"

#include "pc_port/platform/bytes.h"

namespace QGadget::binary {

bool TParse_header_block::parse(const void** cursor, std::uint32_t flags) {
    if (!cursor || !*cursor) return false;
    std::uint32_t blocks = 0;
    const bool headerOk = readHeader(cursor, &blocks, flags);
    if (!headerOk && !(flags & kContinueAfterBadHeader)) return false;
    if (blocks == 0) return headerOk;

    std::uint32_t block = 0;
    if (flags & kParseEveryBlock) {
        bool all = headerOk;
        // readBlock() stands left of the &&, so later blocks are still read after one has failed.
        for (std::uint32_t i = 0; i < blocks; ++i) all = readBlock(cursor, &block, flags) && all;
        return all;
    }
    for (std::uint32_t i = 0; i < blocks; ++i) {
        if (!readBlock(cursor, &block, flags)) return false;
        // A header let through by the flags still fails the parse.
        if (!headerOk) return false;
    }
    return true;
}

const void* readBlockHeader(const void* data, std::uint32_t* type, std::uint32_t* size, std::uint32_t* widthBits) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    // The top bit selects the wide form: bytes 80 00 00 05 give type 5 and an 8-byte header;
    // without it the header takes 4 bytes.
    if (p[0] & 0x80) {
        *type = pcplat::read_be32(p) & 0x7FFFFFFFu;
        *size = pcplat::read_be32(p + 4);
        if (widthBits) *widthBits = 32;
        return p + 8;
    }
    *type = pcplat::read_be16(p);
    *size = pcplat::read_be16(p + 2);
    if (widthBits) *widthBits = 16;
    return p + 4;
}

} // namespace QGadget::binary
