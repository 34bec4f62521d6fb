// Fuzz harness for the block decoders through the level decode: the first
// bytes choose the format and the size, the rest are the blocks (often too
// few: the decode must then refuse, never read past them).
#include <cstdint>
#include <vector>

#include "pc_port/texture/texpack_codecs.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    static const uint32_t kFormats[] = {0x83F1, 0x8C4D, 0x83F2, 0x8C4E, 0x83F3, 0x8C4F, 0x8E8C, 0x8E8D, 0x8058};
    if (size < 3) return 0;
    const uint32_t format = kFormats[data[0] % 9];
    const uint32_t width = data[1] % 64, height = data[2] % 64;
    std::vector<uint8_t> out;
    const bool ok = pc_texpack_decode_level(format, width, height, data + 3, size - 3, out);
    if (ok && out.size() != size_t(width) * height * 4) __builtin_trap();
    if (size >= 64 + 3) {
        uint8_t block[16];
        pc_texpack_encode_bc7(data + 3, block);
        uint8_t texels[64];
        pc_texpack_decode_bc7(block, texels, 16);
    }
    return 0;
}
