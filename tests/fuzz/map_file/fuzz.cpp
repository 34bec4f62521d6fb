// Fuzz target of the halt screen's map-file search: the input is the map
// text, read through the same block reader the disc path uses (whole 32-byte
// blocks, zero padding past the end), searched for a few addresses in every
// section and in the first two.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "QSystem/QUtility/QUTMapFile.h"
#include "tests/support/fuzz_quiet.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
};

// As the disc layer: what lies past the end reads as zero bytes.
int readInput(void* context, void* buffer, std::uint32_t length, std::uint32_t offset) {
    const auto* in = static_cast<const Input*>(context);
    std::memset(buffer, 0, length);
    if (offset < in->size) {
        const size_t n = in->size - offset < length ? in->size - offset : length;
        std::memcpy(buffer, in->data + offset, n);
    }
    return int(length);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    Input in{data, size};
    const std::uint32_t addresses[] = {0x80000000, 0x80003100, 0x80005010, 0x82FFFFFF, 0};
    for (std::uint32_t a : addresses) {
        for (int section : {-1, 1, 2}) {
            QUTMapSymbol symbol;
            if (QUTFindSymbolInMap(readInput, &in, std::uint32_t(size), a, section, &symbol)) {
                // A found symbol is a terminated name and section.
                if (std::strlen(symbol.name) > 255 || std::strlen(symbol.section) > 15) __builtin_trap();
            }
        }
    }
    return 0;
}
