// Fuzz target of the kinds' texture headers as the families that share one
// model read them (the beetles, gold beetles, treasure bugs, Tanks and
// Deredes): the fuzzed buffer holds one 32-byte header per kind; each is
// first measured against the rest of the buffer as a loaded file is (its
// image and palette inside), then checked and converted as loaded, laid
// over image 0 of a model's header, and the rebased offsets are followed
// only where they land inside the buffer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Game/Enemies/FamilyTexOverlay.h"

namespace {

uint32_t read32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// One byte the offset reaches from `header`, when it lies in the arena.
unsigned follow(const std::vector<uint8_t>& arena, const uint8_t* header, size_t at) {
    const int64_t offset = int32_t(read32(header + at));
    const int64_t place = int64_t(header - arena.data()) + offset;
    return place >= 0 && place < int64_t(arena.size()) ? arena[size_t(place)] : 0u;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Game::FamilyTexOverlay;
    // Image 0's header first, then the kinds' headers as the file gave them.
    std::vector<uint8_t> arena(kHeaderSize + size);
    std::memcpy(arena.data() + kHeaderSize, data, size);
    uint8_t* image0 = arena.data();
    unsigned sink = 0;
    for (size_t at = kHeaderSize; at + kHeaderSize <= arena.size(); at += kHeaderSize) {
        uint8_t* kind = arena.data() + at;
        // A file that fits has every texel of its image and palette inside.
        if (textureFits(kind, int64_t(arena.size() - at))) sink += kind[arena.size() - at - 1];
        prepareLoadedHeader(kind, "fuzz.bti");
        if (!overlayHeader(image0, kind)) continue;
        sink += follow(arena, image0, 28) + follow(arena, image0, 12);
        convertHeader(image0);
    }
    return sink == 0xFFFFFFFFu ? 1 : 0;
}
