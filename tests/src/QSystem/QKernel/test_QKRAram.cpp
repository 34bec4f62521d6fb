// The auxiliary-RAM manager: its heap, transfers that move the bytes, copies
// with expansion, stream writes and disc loads into ARAM.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRAram.h"
#include "QSystem/QKernel/QKRAramTransfer.h"
#include "QSystem/QKernel/QKRAramStream.h"
#include "QSystem/QKernel/QKRDvdFile.h"
#include "QSystem/QKernel/QKRDvdToAram.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QSupport/QSUInputStream.h"
#include "pc_port/bramlow_stubs/audio/pc_aram.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/yaz_writer.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

using Bytes = std::vector<uint8_t>;

// Repeatable test data. The odd multiplier alone would repeat every 256 bytes; mixing in i >> 7
// changes the sequence every 128, so data copied from the wrong offset shows up. With seed 1 the
// factor is 7, and byte 0 is 0 while byte 256 is 2.
Bytes pattern(size_t n, uint32_t seed = 1) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t((i * (seed * 2 + 5)) ^ (i >> 7));
    return b;
}

TEST(QKRAramHeap, BestFitFromTheEndAndFreeing) {
    auto r = inChild([] {
        makeRoot(1u << 20);
        QKRAramHeap odd(0x10010, 0x100000);
        // The start 0x10010 is not a multiple of 32 and moves up to 0x10020, while the size stays
        // as given.
        HCHECK_EQ(odd.getHeadAddress(), 0x10020u);
        HCHECK_EQ(odd.getSize(), 0x100000u);
        HCHECK_EQ(odd.getMaxFreeSize(), 0x100000u);
    });
    EXPECT_CHILD_OK(r);

    r = inChild([] {
        makeRoot(1u << 20);
        QKRAramHeap heap(0x20000, 0x1000);
        QKRAramBlock* a = heap.alloc(40, false);
        // Sizes round up to a multiple of 32, so 40 becomes 64, and the first block sits at the
        // very start of the heap.
        HCHECK(a && a->getSize() == 64 && a->getAddress() == 0x20000);
        // Gaps of 96, 64 and 128 bytes between fixed blocks.
        QKRAramBlock* g1 = heap.alloc(96, false);
        QKRAramBlock* b = heap.alloc(32, false);
        QKRAramBlock* g2 = heap.alloc(64, false);
        QKRAramBlock* c = heap.alloc(32, false);
        QKRAramBlock* g3 = heap.alloc(128, false);
        // Takes all that is left, so that the gaps freed below are the only free space. The blocks
        // so far use 64 + 96 + 32 + 64 + 32 + 128 = 416 of 4096 bytes, which leaves 3680.
        QKRAramBlock* d = heap.alloc(heap.getMaxFreeSize(), false);
        HCHECK(d != nullptr);
        HCHECK_EQ(heap.getMaxFreeSize(), 0u);
        // Saved now because the block objects are gone after the deletes.
        const uint32_t at2 = g2->getAddress(), at3 = g3->getAddress();
        delete g1;
        delete g2;
        delete g3;
        // Blocks b and c keep the gaps apart, so the largest is 128 and not the sum of 288.
        HCHECK_EQ(heap.getMaxFreeSize(), 128u);
        // 60 rounds up to 64. The 96-byte gap comes earlier and the 128-byte one is larger, but
        // the exact fit is chosen.
        QKRAramBlock* best = heap.alloc(60, false);
        HCHECK(best && best->getAddress() == at2 && !best->isTemporary());
        delete best;
        // With true the search works from the end of the heap and the block is cut from the end of
        // its gap: 64 bytes out of 128 start at at3 + 64.
        QKRAramBlock* tail = heap.alloc(60, true);
        HCHECK(tail && tail->isTemporary());
        HCHECK(tail && tail->getAddress() == at3 + 128 - 64); // the end of the last gap that is large enough
        HCHECK(heap.alloc(200, false) == nullptr);
        delete tail;
        // Freeing the block right after the head returns its space to the head.
        delete a;
        HCHECK_EQ(heap.getMaxFreeSize(), 160u); // 64 + 96 after the head block
        // A request for the full 160 succeeds only if the two freed spaces have become one run.
        HCHECK(heap.alloc(160, false) != nullptr);
        (void)b;
        (void)c;
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRAram, AreasTransfersAndCopies) {
    // The data is built and compressed in the parent, before any heap exists, and the child sees
    // it through the fork's copy of memory.
    const Bytes plain = pattern(70000);
    const Bytes szs = zbtest::yaz0_compress(plain);
    const Bytes szp = zbtest::yay0_compress(plain);
    auto r = inChild([&] {
        QKRExpHeap* root = makeRoot(4u << 20);
        QKRAram* aram = QKRAram::create(0x900000, 0xFFFFFFFF, 8, 7, 6);
        // A second create returns the existing manager and its arguments have no effect.
        HCHECK(aram && QKRAram::create(1, 2, 3, 4, 5) == aram);
        HCHECK_EQ(aram->getAudioAddress(), 0x4000u);
        // The audio area starts at 0x4000 and takes 0x900000, so the heap begins at 0x904000. A
        // heap size of 0xFFFFFFFF means all that is left up to 0x1000000, hence the remainder of
        // 0.
        HCHECK_EQ(aram->getHeapAddress(), 0x904000u);
        HCHECK_EQ(aram->getHeapAddress() + aram->getHeapSize(), 0x1000000u);
        HCHECK_EQ(aram->getRemainderSize(), 0u);

        // A transfer moves the bytes, both ways.
        auto* out = static_cast<uint8_t*>(QKRHeap::alloc(64, 32, root));
        auto* back = static_cast<uint8_t*>(QKRHeap::alloc(64, 32, root));
        for (int i = 0; i < 64; ++i) out[i] = uint8_t(i + 1);
        HCHECK_EQ(QKRAramPiece::mainToAram(out, 0x4000, 64), 1);
        // Looks at the store directly, because a round trip alone would also pass if both
        // directions used the same wrong address.
        HCHECK(std::memcmp(pc_aram_get_pointer(0x4000, 64), out, 64) == 0);
        HCHECK_EQ(QKRAramPiece::aramToMain(0x4000, back, 64), 1);
        HCHECK(std::memcmp(back, out, 64) == 0);
        // Only 32 bytes remain before the end at 0x1000000, so a 64-byte transfer is refused with
        // 0.
        HCHECK_EQ(QKRAramPiece::mainToAram(out, 0x1000000 - 32, 64), 0); // past the end

        // Plain copy into a new block and back.
        auto* src = static_cast<uint8_t*>(QKRHeap::alloc(uint32_t(plain.size()), 32, root));
        std::memcpy(src, plain.data(), plain.size());
        uint32_t n = 0;
        // An address of 0 asks for a new block, here tagged with group 5. The block belongs to the
        // caller, who deletes it.
        QKRAramBlock* block = QKRAram::copyToAram(src, 0, uint32_t(plain.size()), 0, 0, root, 5, &n);
        HCHECK(block && n == plain.size() && block->getGroupId() == 5);
        // With a null destination the buffer is allocated from the heap passed in, and the caller
        // frees it to that same heap.
        auto* again = static_cast<uint8_t*>(QKRAram::copyFromAramBlock(block, nullptr, 0, 0, 0, 0, root, -1, &n));
        HCHECK(again && std::memcmp(again, plain.data(), plain.size()) == 0);
        QKRHeap::free(again, root);
        delete block;

        // Yaz0 source expanded on its way in; Yaz0 and Yay0 in ARAM expanded on the way out.
        auto* packed = static_cast<uint8_t*>(QKRHeap::alloc(uint32_t(szs.size()), 32, root));
        std::memcpy(packed, szs.data(), szs.size());
        // The 1 asks for expansion, and the packed length goes in the last argument while the
        // plain size argument stays 0.
        block = QKRAram::copyToAram(packed, 0, 0, 1, 0, root, -1, &n, uint32_t(szs.size()));
        // On the way in the reported size is rounded up to 32 bytes: 70000 becomes 70016.
        HCHECK(block && n == ((plain.size() + 31) & ~31u));
        if (block) HCHECK(std::memcmp(pc_aram_get_pointer(block->getAddress(), 100), plain.data(), 100) == 0);
        delete block;
        for (const Bytes* stored : {&szs, &szp}) {
            auto* keep = static_cast<uint8_t*>(QKRHeap::alloc(uint32_t(stored->size()), 32, root));
            std::memcpy(keep, stored->data(), stored->size());
            // Expansion is off here, so ARAM holds the packed bytes and the work falls to the copy
            // out below.
            QKRAramBlock* raw = QKRAram::copyToAram(keep, 0, uint32_t(stored->size()), 0, 0, root, -1, &n);
            HCHECK(raw != nullptr);
            auto* expanded = static_cast<uint8_t*>(QKRAram::copyFromAramBlock(raw, nullptr, 0, 0, 1, 0, root, -1, &n));
            // On the way out the size is exact, 70000, without the rounding seen above.
            HCHECK(expanded && n == plain.size());
            if (expanded) HCHECK(std::memcmp(expanded, plain.data(), plain.size()) == 0);
            QKRHeap::free(expanded, root);
            // A limit cuts the expansion.
            expanded = static_cast<uint8_t*>(QKRAram::copyFromAramBlock(raw, nullptr, 0, 0, 1, 1000, root, -1, &n));
            HCHECK(expanded && n == 1000 && std::memcmp(expanded, plain.data(), 1000) == 0);
            QKRHeap::free(expanded, root);
            QKRHeap::free(keep, root);
            delete raw;
        }
        // Corrupt Yaz0 in ARAM: refused with a log line, nothing handed out.
        Bytes cut(szs.begin(), szs.begin() + 300);
        // The 300 bytes that were kept round up to 320 for the transfer, and the last 20 are
        // zeroed so that the content is the same on every run.
        auto* cutCopy = static_cast<uint8_t*>(QKRHeap::alloc(320, 32, root));
        std::memset(cutCopy, 0, 320);
        std::memcpy(cutCopy, cut.data(), cut.size());
        QKRAramBlock* bad = QKRAram::copyToAram(cutCopy, 0, 320, 0, 0, root, -1, &n);
        HCHECK(QKRAram::copyFromAramBlock(bad, nullptr, 0, 0, 1, 0, root, -1, &n) == nullptr);
        // The same damaged data, expanded on the way in this time. The two refusals account for
        // the two failure lines looked for in the output below.
        HCHECK(QKRAram::copyToAram(cutCopy, 0, 0, 1, 0, root, -1, &n, 300) == nullptr);
        // Storing the damaged bytes unexpanded had succeeded, so this block still has to be
        // released.
        delete bad;
    });
    EXPECT_CHILD_OK(r);
    // 0x40 is the 64-byte transfer made at the start of the child.
    EXPECT_NE(r.out.find("[PC ARAM] transfer to ARAM of 0x40 bytes"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[QKRDecomp] streamed Yaz0 expansion failed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[QKRDecomp] Yaz0 expansion failed"), std::string::npos) << r.out;
}

TEST(QKRAramStream, WritesChunksReadableThroughTheStore) {
    const Bytes data = pattern(0x10000, 3);
    auto r = inChild([&] {
        makeRoot(2u << 20);
        QKRAram::create(0x100000, 0x100000, 8, 7, 6);
        // Creating the ARAM manager also brings up the stream manager.
        HCHECK(QKRAramStream::getManager() != nullptr);
        QSUMemoryInputStream in(data.data(), int32_t(data.size()));
        uint32_t written = 0;
        // The target is a bare ARAM address, so no block is allocated. The write is posted and
        // finishes later: the count is read only after waitWrite.
        QKRAramStreamCommand* c = QKRAramStream::postWrite(&in, 0x200000, 0x10000, 0, &written);
        // waitWrite hands back the command on success and null on failure. In both cases the
        // command stays the caller's to delete.
        HCHECK(QKRAramStream::waitWrite(c, false) == c);
        HCHECK_EQ(written, 0x10000u);
        HCHECK(std::memcmp(pc_aram_get_pointer(0x200000, 0x10000), data.data(), 0x10000) == 0);
        delete c;
        // Past the end of ARAM: stops at the first chunk that does not fit.
        c = QKRAramStream::postWrite(&in, 0x1000000 - 0x4000, 0x10000, 0, &written);
        HCHECK(QKRAramStream::waitWrite(c, false) == nullptr);
        // Only 0x4000 bytes remain before the end of ARAM, and a count of 0 shows that the very
        // first chunk did not fit in them.
        HCHECK_EQ(written, 0u);
        delete c;
        // A source offset, and a buffer setting of our own.
        alignas(32) static uint8_t buffer[0x1000 + 32];
        // The start is misaligned on purpose. The array's 32 spare bytes leave room to round up to
        // buffer + 32 and still have a full 0x1000 behind it.
        QKRAramStream::setBuffer(buffer + 3, 0x1000, nullptr);
        c = QKRAramStream::postWrite(&in, 0x300000, 0x100, 0x80, &written);
        HCHECK(QKRAramStream::waitWrite(c, false) == c);
        // The offset counts from the start of the stream and not from where the earlier writes
        // left it, so the bytes expected are those from 0x80 on.
        HCHECK(std::memcmp(pc_aram_get_pointer(0x300000, 0x100), data.data() + 0x80, 0x100) == 0);
        delete c;
        // Takes the test's buffer out of the stream's settings again, once no command is using it.
        QKRAramStream::setBuffer(nullptr, 0, nullptr);
    });
    EXPECT_CHILD_OK(r);
}

class QKRDvdToAramTest : public zbtest::AssetsTreeTest {};

TEST_F(QKRDvdToAramTest, LoadsPlainStoredAndExpanded) {
    const Bytes plain = pattern(50000, 5);
    const Bytes szp = zbtest::yay0_compress(plain);
    // The files are written before the fork, so the child finds them by their disc paths, such as
    // /plain.bin.
    tree.write("plain.bin", plain);
    tree.write("data.szs", zbtest::yaz0_compress(plain));
    tree.write("data.szp", szp);
    Bytes broken = zbtest::yaz0_compress(plain);
    // Keeps only a third of the packed data, so the expansion runs out of input before it is done.
    broken.resize(broken.size() / 3);
    tree.write("broken.szs", broken);
    auto r = inChild([&] {
        makeRoot(2u << 20);
        QKRAram::create(0x100000, 0xFFFFFFFF, 8, 7, 6);
        uint32_t out = 0;
        QKRAramBlock* b = QKRDvdToAram::loadByPath("/plain.bin", 0, 0, 0, 0, &out);
        // The block is rounded up to 32 bytes, 50016 for 50000, while the reported size stays
        // exact.
        HCHECK(b && out == plain.size() && b->getSize() == ((plain.size() + 31) & ~31u));
        if (b) HCHECK(std::memcmp(pc_aram_get_pointer(b->getAddress(), 50000), plain.data(), 50000) == 0);
        delete b;

        b = QKRDvdToAram::loadByPath("/data.szs", 0, 1, 0, 0, &out);
        HCHECK(b && out == plain.size());
        if (b) HCHECK(std::memcmp(pc_aram_get_pointer(b->getAddress(), 50000), plain.data(), 50000) == 0);
        delete b;
        // A source offset skips that many expanded bytes.
        b = QKRDvdToAram::loadByPath("/data.szs", 0, 1, 1000, 0, &out);
        // Skipping 1000 of the 50000 expanded bytes leaves 49000, and the first byte stored is
        // plain[1000].
        HCHECK(b && out == plain.size() - 1000);
        if (b) HCHECK(std::memcmp(pc_aram_get_pointer(b->getAddress(), 100), plain.data() + 1000, 100) == 0);
        delete b;

        // Yay0 stays compressed, in a block of the expanded size.
        b = QKRDvdToAram::loadByPath("/data.szp", 0, 1, 0, 0, &out);
        HCHECK(b && b->getSize() >= plain.size());
        if (b)
            HCHECK(std::memcmp(pc_aram_get_pointer(b->getAddress(), uint32_t(szp.size())), szp.data(), szp.size()) ==
                   0);
        delete b;

        // Into a given destination.
        HCHECK(QKRDvdToAram::loadByPath("/plain.bin", 0x20000, 0, 0, 0, &out) == QKRAram::kGivenDestination);
        // No block stands behind this load: the returned marker is only compared and must not be
        // deleted. Address 0x20000 lies in the audio area, 0x4000 to 0x104000, clear of the heap's
        // blocks.
        HCHECK(std::memcmp(pc_aram_get_pointer(0x20000, 100), plain.data(), 100) == 0);

        // Measured before the two failing loads, so that a block left behind by either of them
        // would show as a smaller largest free space.
        const uint32_t freeBefore = QKRAram::getAramHeap()->getMaxFreeSize();
        HCHECK(QKRDvdToAram::loadByPath("/broken.szs", 0, 1, 0, 0, &out) == nullptr);
        HCHECK(QKRDvdToAram::loadByPath("/missing.bin", 0, 1, 0, 0, &out) == nullptr);
        HCHECK_EQ(QKRAram::getAramHeap()->getMaxFreeSize(), freeBefore);
        // Neither the finished loads nor the failed ones may leave a request in the pending list.
        HCHECK(QKRDvdToAram::getPendingList().getNumLinks() == 0);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("streamed Yaz0 expansion failed"), std::string::npos) << r.out;
}

} // namespace
