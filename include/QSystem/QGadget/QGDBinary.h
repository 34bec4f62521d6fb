// Parsing of headed binary files: a header that gives a block count, then the
// blocks. Readers of the cutscene scripts, function values and messages derive
// from TParse_header_block; readBlockHeader reads the variable-width block
// headers of the cutscene script format.
#pragma once

#include <cstdint>

namespace QGadget::binary {

class TParse_header_block {
public:
    // Flag bits of parse.
    static constexpr std::uint32_t kContinueAfterBadHeader = 1; // parse the blocks of a refused header
    static constexpr std::uint32_t kParseEveryBlock = 2;        // go on past a failing block

    virtual ~TParse_header_block() = default;
    // Reads the header at *cursor, advancing it, and gives the block count.
    virtual bool readHeader(const void** cursor, std::uint32_t* blockCount, std::uint32_t flags) = 0;
    // Reads one block at *cursor, advancing it.
    virtual bool readBlock(const void** cursor, std::uint32_t* block, std::uint32_t flags) = 0;

    // The header, then every block; see the flag bits.
    bool parse(const void** cursor, std::uint32_t flags);
};

// Big-endian block header: with the top bit of the first byte set, 8 bytes
// (type = first word without its top bit, size = second word, width 32); else
// 4 bytes (type and size 16 bits each, width 16). Answers the position after
// the header; widthBits may be null.
const void* readBlockHeader(const void* data, std::uint32_t* type, std::uint32_t* size, std::uint32_t* widthBits);

} // namespace QGadget::binary
