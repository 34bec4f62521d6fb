// Fuzz harness for the overlay's game-font load: the input is a "FONTbfn1"
// file placed into an atlas; a loaded font has its cells inside the atlas.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pc_port/settings/glass/glass_atlas.h"
#include "tests/support/fuzz_quiet.h"

namespace {
uint8_t g_glass_bfn_pixels[kGlassAtlasSize * kGlassAtlasSize * 4];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    GlassAtlas atlas;
    atlas.pixels = g_glass_bfn_pixels;
    GlassPacker packer;
    const bool loaded = glass_load_font(bytes, size, &atlas, &packer);
    if (loaded != (atlas.fontLoaded != 0)) __builtin_trap();
    for (int c = 0; c < 256; ++c) {
        const GlassGlyph& g = atlas.glyphs[c];
        if (!g.present) continue;
        if (c < 32 || c > 126 || g.x < 0 || g.y < 0 || g.x >= kGlassAtlasSize || g.y >= kGlassAtlasSize)
            __builtin_trap();
    }
    std::free(bytes);
    return 0;
}
