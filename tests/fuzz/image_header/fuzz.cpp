// Fuzz harness for the sized image-header reader: the input is a "TIMG"
// resource in a block of exactly its size. When a texture takes it, every
// byte of the image and palette it names is read (the sanitizer sees a read
// past the block); a refused header must be left as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QSystem/QUtility/QUTTexture.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/fuzz_quiet.h"

namespace {

void readAll(const QUTTexture& t) {
    const QUTImageHeader* h = t.getHeader();
    const auto* image = static_cast<const uint8_t*>(t.getImage());
    const uint64_t n = QUTTexture::imageBytes(h->width, h->height, h->format, h->mipmap, h->mipmap ? h->imageCount : 0);
    volatile uint8_t sink = 0;
    for (uint64_t i = 0; i < n; ++i) sink = uint8_t(sink + image[i]);
    if (h->paletteCount) {
        const auto* palette = reinterpret_cast<const uint8_t*>(h) + h->paletteOffset;
        for (uint32_t i = 0; i < uint32_t(h->paletteCount) * 2; ++i) sink = uint8_t(sink + palette[i]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 22)) return 0;
    // malloc's alignment keeps the header's 32-bit fields aligned.
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(bytes, data, size);
    auto* header = reinterpret_cast<QUTImageHeader*>(bytes);
    {
        QUTTexture t;
        const uint8_t number = size ? uint8_t(data[0] & 0x1F) : 0;
        if (t.storeImage(header, uint32_t(size), number)) {
            readAll(t);
            t.load(1);
        } else if (size && std::memcmp(bytes, data, size) != 0) {
            __builtin_trap();
        }
        QUTPalette palette;
        QUTTexture u;
        if (u.storeImage(header, uint32_t(size), &palette, number & 15)) readAll(u);
    }
    std::free(bytes);
    gxrec::clear();
    return 0;
}
