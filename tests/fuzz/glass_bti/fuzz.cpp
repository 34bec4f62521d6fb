// Fuzz harness for the overlay's picture decoding: the input is one console
// picture file, decoded into an atlas near its right and bottom edges so
// that clipping is tried too.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pc_port/settings/glass/glass_atlas.h"
#include "tests/support/fuzz_quiet.h"

namespace {
uint8_t g_glass_bti_pixels[kGlassAtlasSize * kGlassAtlasSize * 4];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    GlassPictureHeader header;
    if (glass_read_picture_header(bytes, size, &header)) {
        if (header.image.data + header.image.size != bytes + size) __builtin_trap();
        // Pictures wider than the atlas are clipped; keep the work bounded.
        if (header.width <= 1024 && header.height <= 1024) {
            const bool decoded = glass_decode_picture(header.image, header.format, header.width, header.height, 480,
                                                      500, g_glass_bti_pixels);
            if (decoded && header.image.size < glass_picture_bytes(header.format, header.width, header.height))
                __builtin_trap();
        }
    }
    std::free(bytes);
    return 0;
}
