// The cache font: sheets moved to auxiliary RAM at load and fetched into a
// few pages, eviction with and without recency and with every page locked,
// and the loads it refuses. Each case runs in a child with its own heaps.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRAram.h"
#include "QSystem/QUtility/QUTCacheFont.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/font_writer.h"
#include "tests/support/gx_recorder.h"

using heaptest::inChild;
using heaptest::makeRoot;
using zbtest::FontWriter;
using Bytes = std::vector<std::uint8_t>;

namespace {

constexpr std::uint32_t kSheet = 32; // 8 x 8 I4

// Glyphs 0..5 two to a sheet (three sheets, each filled with its own
// pattern), codes 'A'..'F', blocks padded to 32 bytes.
Bytes threeSheetFont() {
    FontWriter::Sheets s;
    s.first = 0;
    s.last = 5;
    s.cell_width = 8;
    s.cell_height = 4;
    s.sheet_size = kSheet;
    s.columns = 1;
    s.rows = 2;
    for (int i = 0; i < 3; ++i) {
        Bytes image(kSheet);
        for (std::uint32_t b = 0; b < kSheet; ++b) image[b] = std::uint8_t(0x40 * i + b);
        s.images.push_back(image);
    }
    FontWriter w;
    w.block_align(32).inf1(0, 4, 0, 8, 4, 0).wid1(0, {{0, 8}, {0, 8}}).gly1(s).map1(0, 'A', 'F', {});
    return w.build();
}

// A 32-byte aligned copy outside the game's heaps.
std::uint8_t* alignedCopy(const Bytes& b) {
    auto* p = static_cast<std::uint8_t*>(std::aligned_alloc(32, (b.size() + 31) & ~size_t(31)));
    std::memcpy(p, b.data(), b.size());
    return p;
}

std::vector<int> usedFirsts(const QUTCacheFont& font) {
    int out[8];
    const std::uint32_t n = font.getUsedPageFirsts(out, 8);
    return std::vector<int>(out, out + n);
}

void startHeaps() {
    makeRoot(4u << 20);
    QKRAram::create(0x100000, 0x100000, 8, 7, 6);
}

TEST(QUTCacheFont, EvictsTheLeastRecentlyFilledPageWithoutRecency) {
    const Bytes file = threeSheetFont();
    auto r = inChild([&] {
        startHeaps();
        std::uint8_t* res = alignedCopy(file);
        QUTCacheFont font(res, 0, nullptr); // no room for a page
        HCHECK(!font.isValid());
        HCHECK(font.load(res, nullptr, 4096, nullptr));
        const std::uint32_t page = font.getPageSize();
        HCHECK(font.load(res, nullptr, 2 * page + page - 1, nullptr));
        HCHECK_EQ(font.getPageCount(), 2u);
        // The font no longer reads the resource.
        std::memset(res, 0xCD, file.size());
        std::free(res);
        HCHECK_EQ(font.getGlyphIndex('C'), 2);
        HCHECK_EQ(font.getAscent(), 4);

        font.loadGlyphSheet(0, 0);
        font.loadGlyphSheet(2, 0);
        HCHECK(usedFirsts(font) == (std::vector<int>{2, 0}));
        font.loadGlyphSheet(1, 0); // a hit: the order stays
        HCHECK(usedFirsts(font) == (std::vector<int>{2, 0}));
        HCHECK_EQ(font.getCellY(), 4);
        font.loadGlyphSheet(4, 0);
        HCHECK(usedFirsts(font) == (std::vector<int>{4, 2}));
        HCHECK_EQ(font.getEvictionCount(), 1u);
        // The sheet came back whole from auxiliary RAM.
        const std::uint8_t* sheet = font.getCachedSheet(5);
        HCHECK(sheet != nullptr);
        int same = 0;
        for (std::uint32_t b = 0; sheet && b < kSheet; ++b) same += sheet[b] == std::uint8_t(0x80 + b);
        HCHECK_EQ(same, int(kSheet));
        HCHECK(font.getCachedSheet(0) == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QUTCacheFont, RecencyKeepsAUsedPageAndLockedPagesStay) {
    const Bytes file = threeSheetFont();
    auto r = inChild([&] {
        startHeaps();
        std::uint8_t* res = alignedCopy(file);
        QUTCacheFont font(res, 4096, nullptr);
        // Pages in memory of the caller's, off a 32-byte boundary.
        const std::uint32_t page = font.getPageSize();
        auto* memory = static_cast<std::uint8_t*>(std::aligned_alloc(32, 4 * page));
        HCHECK(font.load(res, memory + 8, 2 * page + 24, nullptr));
        HCHECK_EQ(font.getPageCount(), 2u);
        font.setRecencyMode(true);
        font.loadGlyphSheet(0, 0);
        font.loadGlyphSheet(2, 0);
        font.loadGlyphSheet(1, 0); // moves to the front
        HCHECK(usedFirsts(font) == (std::vector<int>{0, 2}));
        font.loadGlyphSheet(4, 0); // evicts sheet 1 (glyph 2)
        HCHECK(usedFirsts(font) == (std::vector<int>{4, 0}));

        // Both pages locked: a third sheet is not loaded.
        HCHECK(font.prefetch("AE", true));
        HCHECK_EQ(font.getLockedPageCount(), 2u);
        gxrec::reset();
        HCHECK(!font.prefetch("C", false));
        font.loadGlyphSheet(2, 0);
        HCHECK_EQ(gxrec::count(gxrec::Fn::GXLoadTexObj), 0u);
        HCHECK(usedFirsts(font) == (std::vector<int>{4, 0}));
        HCHECK_EQ(font.getEvictionCount(), 1u);
        HCHECK(font.prefetch("", true));

        font.releaseAll();
        HCHECK(!font.isValid());
        HCHECK_EQ(font.getPageCount(), 0u);
        std::free(memory); // the font never owned it
        std::free(res);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QUTCacheFont, DrawsFromItsPages) {
    const Bytes file = threeSheetFont();
    auto r = inChild([&] {
        startHeaps();
        std::uint8_t* res = alignedCopy(file);
        QUTCacheFont font(res, 4096, nullptr);
        HCHECK(font.isValid());
        gxrec::reset();
        HCHECK(font.drawString(0, 10, 8, 4, "D", 1, true) == 8.0f);
        const gxrec::Call* init = gxrec::find(gxrec::Fn::GXInitTexObj);
        HCHECK(init && init->i[0] == reinterpret_cast<std::int64_t>(font.getCachedSheet(3)));
        // Glyph 3 is the second cell of its sheet: rows 4..8 of 8.
        const gxrec::Call* t = gxrec::find(gxrec::Fn::GXTexCoord2Int, 0);
        HCHECK(t && t->i[1] == 16384);
        HCHECK(gxrec::find(gxrec::Fn::GXTexCoord2Int, 2)->i[1] == 32768);
        std::free(res);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QUTCacheFont, RefusedLoadsLeaveNothingBehind) {
    const Bytes file = threeSheetFont();
    auto r = inChild([&] {
        makeRoot(4u << 20);
        std::uint8_t* res = alignedCopy(file);
        QKRHeap* heap = QKRHeap::getCurrentHeap();
        const std::uint32_t freeBefore = heap->getTotalFreeSize();
        {
            QUTCacheFont font(res, 8192, nullptr); // no auxiliary RAM yet
            HCHECK(!font.isValid());
        }
        HCHECK_EQ(heap->getTotalFreeSize(), freeBefore);
        QKRAram::create(0x100000, 0x100000, 8, 7, 6);
        const std::uint32_t freeWithAram = heap->getTotalFreeSize();
        {
            QUTCacheFont font(res, 8192, nullptr);
            HCHECK(font.isValid());
            // Glyph sheets off a 32-byte boundary cannot go to auxiliary RAM.
            std::uint8_t* odd = static_cast<std::uint8_t*>(std::aligned_alloc(32, file.size() + 64)) + 16;
            std::memcpy(odd, res, file.size());
            HCHECK(!font.load(odd, nullptr, 8192, nullptr));
            HCHECK(!font.isValid());
            // A broken resource: its size beyond the data.
            std::memcpy(odd, file.data(), file.size());
            HCHECK(!font.load(odd, std::uint32_t(file.size() - 1), nullptr, 8192, nullptr));
            std::free(odd - 16);
        }
        HCHECK_EQ(heap->getTotalFreeSize(), freeWithAram);
        HCHECK_EQ(QKRAram::getAramHeap()->getMaxFreeSize(), 0x100000u);
        std::free(res);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("QUTCacheFont: glyph sheets not 32-byte aligned\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("QUTResFont: invalid big-endian resource\n"), std::string::npos) << r.out;
}

} // namespace
