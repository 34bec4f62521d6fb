// Fuzz harness of the world map's background pattern as the state reads it
// from the extras archive: any bytes, copied into a buffer of exactly their
// size, give a texture only when its whole image and palette
// lie in that buffer (every byte it names is read, so the sanitizer sees a
// read past the copy), and none otherwise.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Game/Sections/SingleGameStates.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 22)) return 0;
    // A block of exactly the file's size, as the state's copy is (malloc's
    // alignment keeps the header's fields aligned; the graphics' 32 bytes
    // matter only for drawing), so that a read past it is seen.
    auto* copy = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (size) std::memcpy(copy, data, size);
    if (QUTTexture* texture = Game::SingleGame::worldMapPatternTexture(copy, uint32_t(size))) {
        const QUTImageHeader* h = texture->getHeader();
        const auto* image = static_cast<const uint8_t*>(texture->getImage());
        const uint64_t n =
            QUTTexture::imageBytes(h->width, h->height, h->format, h->mipmap, h->mipmap ? h->imageCount : 0);
        volatile uint8_t sink = 0;
        for (uint64_t i = 0; i < n; ++i) sink = uint8_t(sink + image[i]);
        if (h->paletteCount) {
            const auto* palette = reinterpret_cast<const uint8_t*>(h) + h->paletteOffset;
            for (uint32_t i = 0; i < uint32_t(h->paletteCount) * 2; ++i) sink = uint8_t(sink + palette[i]);
        }
        delete texture;
    }
    std::free(copy);
    return 0;
}
