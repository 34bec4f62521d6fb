// Fuzz harness for the pack image readers: the first byte picks PNG or DDS,
// the rest is the file. An accepted image must hold exactly the bytes its
// levels claim, and its compressed levels must decode; a refused one must be
// left as it was.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texpack_codecs.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 1 || size > (1u << 22)) return 0;
    PackImage image;
    image.width = 77;
    if (!pc_texpack_read_image_bytes(data + 1, size - 1, data[0] & 1, image, 1024)) {
        if (image.width != 77 || !image.levels.empty()) __builtin_trap();
        return 0;
    }
    uint32_t w = image.width, h = image.height;
    for (const PackImageLevel& level : image.levels) {
        if (level.width != w || level.height != h) __builtin_trap();
        const uint32_t block = pc_texpack_block_bytes(image.internal_format);
        const uint64_t want = image.compressed ? uint64_t((w + 3) / 4) * ((h + 3) / 4) * block : uint64_t(w) * h * 4;
        if (level.bytes.size() != want) __builtin_trap();
        if (image.compressed) {
            std::vector<uint8_t> rgba;
            if (!pc_texpack_decode_level(image.internal_format, w, h, level.bytes.data(), level.bytes.size(), rgba))
                __builtin_trap();
        }
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return 0;
}
