// Fuzz harness for the console texture decoders and the hash names: the
// first bytes choose the format, the size and a palette, the rest is the image
// (often shorter than its level size: nothing past it may be read, nothing
// outside the image written).
#include <cstdint>
#include <cstdio>
#include <vector>

#include "pc_port/texture/texture_format.h"
#include "pc_port/texture/texture_hash.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 6) return 0;
    const uint32_t format = data[0] & 31;
    const uint16_t width = uint16_t(1 + (data[1] | (data[2] & 1) << 8));
    const uint16_t height = uint16_t(1 + (data[3] | (data[4] & 1) << 8));
    const uint32_t entries = data[5];
    const uint8_t* rest = data + 6;
    const size_t rest_size = size - 6;
    const size_t palette_bytes = std::min<size_t>(rest_size, size_t(entries) * 2);
    const uint8_t* image = rest + palette_bytes;
    const size_t image_size = rest_size - palette_bytes;

    std::vector<uint8_t> out(size_t(width) * height * 4);
    pc_tex_decode_direct(image, image_size, width, height, format, out.data());
    std::vector<uint8_t> pal(size_t(palette_bytes / 2) * 4);
    pc_tex_decode_palette(rest, uint32_t(palette_bytes / 2), data[5] & 3, pal.data());
    pc_tex_decode_indexed(image, image_size, width, height, format, pal.data(), palette_bytes / 2, out.data());

    // The namer reads the whole level: give it exactly that many bytes.
    const uint64_t level = pc_tex_level_size(format, width, height);
    if (level && level <= image_size) {
        char name[PC_TEX_NAME_SIZE];
        pc_gx_texture_hash_name(image, width, height, format, data[4] >> 7, rest, palette_bytes / 2, name);
    }
    return 0;
}
