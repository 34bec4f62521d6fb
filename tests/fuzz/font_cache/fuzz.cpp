// Fuzz harness for the cache font's load: the input is a font resource in
// either byte order, copied to a 32-byte aligned block of its size. A font
// that loads prefetches the input's first bytes as text and is drawn through
// its pages; releasing it must give back every byte of main memory and of
// auxiliary RAM.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "QSystem/QKernel/QKRAram.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTCacheFont.h"
#include "tests/support/font_fuzz.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_quiet.h"

namespace {

QKRHeap* heap() {
    static QKRHeap* const root = [] {
        QKRHeap* r = zbfuzz::root_heap(16u << 20);
        QKRAram::create(0x100000, 0x200000, 8, 7, 6);
        return r;
    }();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 20)) return 0;
    QKRHeap* root = heap();
    const uint32_t freeBefore = root->getTotalFreeSize();
    const uint32_t aramBefore = QKRAram::getAramHeap()->getMaxFreeSize();
    auto* bytes = static_cast<uint8_t*>(std::aligned_alloc(32, (size + 32) & ~size_t(31)));
    if (size) std::memcpy(bytes, data, size);
    {
        QUTCacheFont font(nullptr, 0, nullptr);
        const uint32_t cacheBytes = 2048 + uint32_t(size % 8192);
        if (font.load(bytes, uint32_t(size), nullptr, cacheBytes, nullptr)) {
            font.setRecencyMode((size & 1) != 0);
            char text[24] = {};
            std::memcpy(text, data, size < sizeof text - 1 ? size : sizeof text - 1);
            (void)font.prefetch(text, (size & 2) != 0);
            zbtest::exerciseFont(font, data, size);
            (void)font.prefetch(text + 3, true);
            for (int glyph = 0; glyph < 64; ++glyph) font.loadGlyphSheet(glyph, 0);
        }
        font.releaseAll();
    }
    if (root->getTotalFreeSize() != freeBefore) __builtin_trap();
    if (QKRAram::getAramHeap()->getMaxFreeSize() != aramBefore) __builtin_trap();
    std::free(bytes);
    // Both fakes keep what each input drew (the calls, the traced glyphs):
    // emptied here, or a long run grows until it runs out of memory.
    gxrec::clear();
    present2drec::reset();
    return 0;
}
