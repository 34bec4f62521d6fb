#include <cstdint>
#include <cstring>
#include <string>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeapInternal.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"
#include "tests/src/QSystem/QKernel/heap_child.h"

using heaptest::freeBlocks;
using heaptest::inChild;
using heaptest::makeRoot;
using heaptest::usedBlocks;
using MemBlock = QKRExpHeap::MemBlock;

namespace {

std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

TEST(QKRExpHeap, FreshHeapAllocAndFreeBackToOneBlock) {
    auto r = inChild([] {
        QKRExpHeap* root = makeRoot();
        HCHECK(root && root->isRoot());
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
        HCHECK(heap != nullptr);
        HCHECK_EQ(heap->getHeapType(), 0x45585048u);
        HCHECK_EQ(heap->getParent(), root);
        HCHECK_EQ(heap->getHeapSize(), 0x10000u - 256);
        HCHECK_EQ(addr(heap->getStartAddr()), addr(heap) + 256);
        HCHECK_EQ(freeBlocks(heap), 1);
        HCHECK_EQ(heap->getFreeListHead()->size, 0x10000u - 280);
        HCHECK_EQ(heap->getFreeListHead()->magic, 0); // no used magic on the free block
        HCHECK_EQ(heap->getCurrentGroupID(), 255);
        HCHECK(heap->check());

        void* a = heap->alloc(100, 0);
        void* b = heap->alloc(0, 0);
        void* c = heap->alloc(3000, 4);
        HCHECK(a && b && c);
        HCHECK_EQ(heap->getSize(a), 104); // sizes kept in multiples of 8 on the host
        HCHECK_EQ(heap->getSize(b), 8);
        HCHECK_EQ(addr(b), addr(a) + 104 + 24);
        HCHECK_EQ(addr(a) % 8, 0u);
        HCHECK_EQ(usedBlocks(heap), 3);
        HCHECK_EQ(MemBlock::fromData(a)->groupId, 255);
        HCHECK(heap->check());
        heap->free(b);
        heap->free(a);
        heap->free(c);
        HCHECK_EQ(freeBlocks(heap), 1);
        HCHECK_EQ(usedBlocks(heap), 0);
        HCHECK_EQ(heap->getFreeSize(), 0x10000u - 280);
        HCHECK(heap->check());
        HCHECK(root->check());
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRExpHeap, BestFitAndWholeBlockTakes) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
        void* big = heap->alloc(128, 0);
        void* g1 = heap->alloc(8, 0);
        void* mid = heap->alloc(48, 0);
        void* g2 = heap->alloc(8, 0);
        void* exact = heap->alloc(32, 0);
        void* g3 = heap->alloc(8, 0);
        HCHECK(big && g1 && mid && g2 && exact && g3);
        heap->free(big);
        heap->free(mid);
        heap->free(exact);
        // An exact fit wins even though larger blocks come first.
        HCHECK_EQ(heap->alloc(32, 0), exact);
        // Best fit: the 48-byte block, taken whole since 48 < 32 + 24.
        void* p = heap->alloc(32, 0);
        HCHECK_EQ(p, mid);
        HCHECK_EQ(heap->getSize(p), 48);
        // A block of need + 24 or more is split.
        void* q = heap->alloc(64, 0);
        HCHECK_EQ(q, big);
        HCHECK_EQ(heap->getSize(q), 64);
        HCHECK_EQ(MemBlock::fromData(q)->size, 64u);
        HCHECK(heap->check());
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRExpHeap, AlignedHeadAllocations) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x40000, nullptr, false);
        for (int alignment = 8; alignment <= 4096; alignment *= 2) {
            for (std::uint32_t size : {8u, 40u, 200u}) {
                void* lead = heap->alloc(size, 0); // shift the free block around
                void* p = heap->alloc(size, alignment);
                HCHECK(p != nullptr);
                HCHECK_EQ(addr(p) % alignment, 0u);
                MemBlock* b = MemBlock::fromData(p);
                HCHECK(b->loss() < 24);
                HCHECK(!b->isTail());
                HCHECK(heap->check());
                heap->free(lead);
                HCHECK(heap->check());
            }
        }
        // Free everything: the losses go back and the heap is one block again.
        while (auto* u = heap->getUsedListHead()) heap->free(u->data());
        HCHECK_EQ(freeBlocks(heap), 1);
        HCHECK_EQ(heap->getFreeSize(), 0x40000u - 280);
        HCHECK(heap->check());
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRExpHeap, AlignmentLossIsRecordedAndReturned) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
        MemBlock* first = heap->getFreeListHead();
        std::uintptr_t d = addr(first->data());
        HCHECK_EQ(d % 16, 8u); // the data range starts 16-aligned, the first block's data 24 bytes in
        void* p = heap->alloc(64, 16);
        MemBlock* b = MemBlock::fromData(p);
        HCHECK_EQ(b->loss(), 8u);
        HCHECK_EQ(addr(b), addr(first) + 8);
        // An offset below 24 is the block's loss; one of 24 or more leaves the
        // free block in front, shrunk to end at the new header.
        MemBlock* rest = heap->getFreeListHead();
        std::uintptr_t rd = addr(rest->data());
        std::uintptr_t offset = ((rd + 255) & ~std::uintptr_t(255)) - rd;
        void* q = heap->alloc(64, 256);
        MemBlock* bq = MemBlock::fromData(q);
        HCHECK_EQ(addr(q) % 256, 0u);
        if (offset < 24) {
            HCHECK_EQ(bq->loss(), unsigned(offset));
        } else {
            HCHECK_EQ(bq->loss(), 0u);
            HCHECK_EQ(heap->getFreeListHead(), rest);
            HCHECK_EQ(rest->size, unsigned(offset - 24));
        }
        HCHECK(heap->check());
        heap->free(p);
        heap->free(q);
        HCHECK_EQ(freeBlocks(heap), 1);
        HCHECK_EQ(heap->getFreeListHead(), first);
        HCHECK(heap->check());
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRExpHeap, TailBlocksAndFreeTail) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
        void* h1 = heap->alloc(64, 0);
        void* t1 = heap->alloc(20, -1);
        void* t2 = heap->alloc(20, -3);
        void* t3 = heap->alloc(64, -64);
        void* h2 = heap->alloc(64, 4);
        HCHECK(h1 && t1 && t2 && t3 && h2);
        // Tail blocks come from the very top, one below the other.
        HCHECK_EQ(addr(t1) + 24, addr(heap->getEndAddr()));
        HCHECK_EQ(addr(t2) + 24 + 24, addr(t1));
        HCHECK_EQ(addr(t3) % 64, 0u);
        HCHECK(addr(t3) + 64 <= addr(t2) - 24);
        HCHECK(MemBlock::fromData(t1)->isTail());
        HCHECK(MemBlock::fromData(t3)->isTail());
        HCHECK(!MemBlock::fromData(h2)->isTail());
        HCHECK(heap->check());

        heap->freeTail();
        HCHECK_EQ(usedBlocks(heap), 2);
        HCHECK_EQ(heap->getSize(h1), 64);
        HCHECK_EQ(heap->getSize(h2), 64);
        HCHECK_EQ(heap->getSize(t1), -1);
        HCHECK(heap->check());
        heap->free(h1);
        heap->free(h2);
        HCHECK_EQ(freeBlocks(heap), 1);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRExpHeap, FreeGroupCountsWhatItFrees) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
        HCHECK_EQ(heap->changeGroupID(5), 255);
        void* a = heap->alloc(32, 0);
        heap->alloc(32, -4);
        heap->alloc(48, 16);
        HCHECK_EQ(heap->changeGroupID(7), 5);
        void* b = heap->alloc(32, 0);
        HCHECK_EQ(MemBlock::fromData(a)->groupId, 5);
        HCHECK_EQ(MemBlock::fromData(b)->groupId, 7);
        HCHECK_EQ(heap->freeGroup(5), 3u);
        HCHECK_EQ(heap->freeGroup(5), 0u);
        HCHECK_EQ(usedBlocks(heap), 1);
        HCHECK_EQ(heap->getSize(b), 32);
        HCHECK(heap->check());
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRExpHeap, Resize) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
        void* a = heap->alloc(64, 0);
        void* b = heap->alloc(64, 0);
        void* c = heap->alloc(64, 0);
        void* guard = heap->alloc(8, 0);
        HCHECK_EQ(heap->resize(a, 60), 64);  // same rounded size: unchanged
        HCHECK_EQ(heap->resize(a, 100), -1); // the next block is in use
        heap->free(b);
        HCHECK_EQ(heap->resize(a, 100), 104); // grows into b, gives the rest back
        HCHECK_EQ(freeBlocks(heap), 2);
        HCHECK_EQ(heap->resize(a, 64 + 64 + 24 + 8), -1); // more than a and b together
        HCHECK_EQ(heap->resize(c, 40), 64);               // a rest of 24 bytes stays in the block...
        HCHECK_EQ(heap->resize(c, 32), 32);               // ...a larger one is given back
        HCHECK_EQ(heap->resize(a, 8), 8);
        HCHECK_EQ(heap->resize(nullptr, 8), -1);
        HCHECK_EQ(heap->resize(static_cast<char*>(a) + 8, 8), -1);
        HCHECK(heap->check());
        heap->free(a);
        heap->free(c);
        heap->free(guard);
        HCHECK_EQ(freeBlocks(heap), 1);
        HCHECK(heap->check());
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRExpHeap, ChildHeapSizes) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
        const std::uint32_t freeSize = 0x10000 - 280;
        // The empty heap's largest block loses 8 bytes to 16-byte alignment of its data.
        HCHECK_EQ(heap->getMaxAllocatableSize(16), (freeSize - 8) & ~15u);
        // A request beyond the largest free block less 16 is cut to that.
        QKRExpHeap* big = QKRExpHeap::create(0x20000, heap, false);
        HCHECK(big != nullptr);
        HCHECK_EQ(big->getHeapSize(), ((freeSize - 16) & ~15u) - 256);
        big->destroy();
        HCHECK_EQ(freeBlocks(heap), 1);
        // 0xFFFFFFFF: as large as possible.
        QKRExpHeap* all = QKRExpHeap::create(0xFFFFFFFF, heap, false);
        HCHECK(all != nullptr);
        HCHECK_EQ(all->getHeapSize(), ((freeSize - 8) & ~15u) - 256);
        all->destroy();
        // The heap object takes the first 256 bytes of the block, a free block
        // header the next 24: smaller requests get no heap.
        HCHECK(QKRExpHeap::create(159, heap, false) == nullptr);
        HCHECK(QKRExpHeap::create(287, heap, false) == nullptr);
        QKRExpHeap* least = QKRExpHeap::create(288, heap, false);
        HCHECK(least != nullptr);
        if (least) {
            HCHECK_EQ(least->getFreeListHead()->size, 8u);
            HCHECK(least->alloc(8, 0) != nullptr);
            HCHECK(least->alloc(8, 0) == nullptr);
        }
    });
    EXPECT_CHILD_OK(r);
}

// The largest free block here sits between used blocks with its header on a
// 16-byte boundary, so its data are 8 bytes off: measuring the alignment loss
// from the header would promise 8 bytes too many.
void makeMiddleFreeBlock(QKRExpHeap* heap, std::uint32_t size) {
    void* a = heap->alloc(size, 0);
    heap->alloc(8, 0);
    heap->alloc(heap->getFreeSize(), 0); // the rest, so no free block is left at the top
    HCHECK_EQ(addr(MemBlock::fromData(a)) % 16, 0u);
    heap->free(a);
}

int g_handler_calls = 0;
void countingHandler(QKRHeap*, std::uint32_t, int) { g_handler_calls++; }

TEST(QKRExpHeap, LargestChildHeapFitsTheLargestBlock) {
    auto r = inChild([] {
        makeRoot();
        QKRHeap::setErrorHandler(countingHandler);
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, true);
        makeMiddleFreeBlock(heap, 40000);
        HCHECK_EQ(heap->getFreeSize(), 40000u);
        HCHECK_EQ(heap->getMaxAllocatableSize(16), 40000u - 16);
        QKRExpHeap* child = QKRExpHeap::create(0xFFFFFFFF, heap, true);
        HCHECK(child != nullptr);
        if (child) {
            HCHECK_EQ(child->getHeapSize(), 40000u - 16 - 256);
            child->destroy();
        }
        QKRSolidHeap* solid = QKRSolidHeap::create(0xFFFFFFFF, heap, true);
        HCHECK(solid != nullptr);
        HCHECK_EQ(g_handler_calls, 0);
        // A heap with no free block at all offers nothing, without wrapping.
        QKRExpHeap* full = QKRExpHeap::create(0x1000, nullptr, false);
        full->alloc(full->getFreeSize(), 0);
        HCHECK_EQ(full->getFreeSize(), 0u);
        HCHECK_EQ(full->getMaxAllocatableSize(16), 0u);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRExpHeap, StaleFreeOfTheFirstBlockAfterFreeAllIsIgnored) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
        void* a = heap->alloc(64, 0);
        heap->alloc(64, 0);
        heap->freeAll();
        // a's header is now the header of the heap's one free block.
        HCHECK_EQ(static_cast<void*>(MemBlock::fromData(a)), static_cast<void*>(heap->getFreeListHead()));
        heap->free(a);
        HCHECK_EQ(heap->getSize(a), -1);
        HCHECK(heap->check());
        HCHECK_EQ(freeBlocks(heap), 1);
        HCHECK_EQ(usedBlocks(heap), 0);
        HCHECK_EQ(heap->getFreeSize(), 0x10000u - 280);
        HCHECK(heap->alloc(64, 0) == a);
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRExpHeap, FreeReportsWithTheCheckSwitch) {
    zbtest::ChildOptions opt;
    opt.env["ZIBBET_HEAP_CHECK_FREE"] = "";
    auto r = inChild(
        [] {
            makeRoot();
            QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
            heap->alloc(64, 0);
            void* b = heap->alloc(64, 0);
            int onStack = 0;
            heap->free(&onStack);                  // foreign: ignored
            heap->free(static_cast<char*>(b) + 8); // no header there: ignored
            heap->freeAll();
            std::printf("-- stale --\n");
            std::fflush(stdout);
            heap->free(b); // its header still carries the used magic
            HCHECK(heap->check());
            HCHECK_EQ(freeBlocks(heap), 1);
            HCHECK_EQ(usedBlocks(heap), 0);
        },
        opt);
    EXPECT_CHILD_OK(r);
    std::string stale = r.out.substr(r.out.find("-- stale --"));
    EXPECT_EQ(count(r.out, "[HEAP] free of "), 1) << r.out;
    EXPECT_NE(stale.find("[HEAP] free of "), std::string::npos) << r.out;
    EXPECT_NE(stale.find("not in used list of heap"), std::string::npos) << r.out;
}

TEST(QKRExpHeap, StaleFreeIntoAFreeBlockStopsWithBadBlock) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
        heap->becomeCurrentHeap();
        heap->alloc(64, 0);
        void* b = heap->alloc(64, 0);
        heap->freeAll();
        heap->free(b);
        std::fprintf(stderr, "still running\n");
    });
    EXPECT_TRUE(r.aborted()) << r.out << r.err;
    EXPECT_EQ(r.err.find("still running"), std::string::npos);
    EXPECT_NE(r.out.find("[HEAP] joinTwoBlocks: heap="), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(":::Heap may be broken. (block = "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(Free Blocks)"), std::string::npos) << r.out; // the current heap was dumped
    EXPECT_NE(r.err.find("OSPanic src/QSystem/QKernel/QKRExpHeap:1819: :::: Bad Block"), std::string::npos) << r.err;
}

TEST(QKRExpHeap, CheckFindsCorruptHeaders) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
        void* a = heap->alloc(32, 0);
        void* b = heap->alloc(32, 0);
        heap->alloc(32, 0);
        std::printf("-- signature --\n");
        MemBlock::fromData(a)->magic = 0x5859; // "XY"
        HCHECK(!heap->check());
        MemBlock::fromData(a)->magic = QKRExpHeap::kUsedMagic;
        std::printf("-- next --\n");
        MemBlock::fromData(b)->magic = 0;
        HCHECK(!heap->check());
        MemBlock::fromData(b)->magic = QKRExpHeap::kUsedMagic;
        std::printf("-- size --\n");
        MemBlock::fromData(b)->size += 8;
        HCHECK(!heap->check());
        MemBlock::fromData(b)->size -= 8;
        std::printf("-- good --\n");
        HCHECK(heap->check());
        std::fflush(stdout);
    });
    EXPECT_CHILD_OK(r);
    auto part = [&](const char* from, const char* to) {
        size_t a = r.out.find(from), b = r.out.find(to);
        return a == std::string::npos || b == std::string::npos ? std::string() : r.out.substr(a, b - a);
    };
    std::string sig = part("-- signature --", "-- next --");
    EXPECT_NE(sig.find(": bad heap signature. (XY)"), std::string::npos) << r.out;
    EXPECT_NE(sig.find(":::there is some error in this heap!"), std::string::npos) << r.out;
    std::string next = part("-- next --", "-- size --");
    EXPECT_NE(next.find(": bad next pointer ("), std::string::npos) << r.out;
    EXPECT_NE(next.find(")\nabort\n"), std::string::npos) << r.out;
    std::string size = part("-- size --", "-- good --");
    EXPECT_NE(size.find(":::bad total memory block size ("), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.find("-- good --")).find(":::"), std::string::npos) << r.out;
}

TEST(QKRExpHeap, DumpListsBlocks) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x1000, nullptr, false);
        std::printf("-- empty --\n");
        HCHECK(heap->dump());
        heap->changeGroupID(3);
        heap->alloc(64, -4);
        heap->alloc(32, 0);
        std::printf("-- used --\n");
        HCHECK(heap->dump());
        std::printf("-- sorted --\n");
        HCHECK(heap->dumpSorted());
        std::fflush(stdout);
    });
    EXPECT_CHILD_OK(r);
    size_t used = r.out.find("-- used --"), sorted = r.out.find("-- sorted --");
    ASSERT_NE(used, std::string::npos);
    ASSERT_NE(sorted, std::string::npos);
    std::string empty = r.out.substr(0, used), list = r.out.substr(used, sorted - used), by = r.out.substr(sorted);
    EXPECT_NE(empty.find(" attr  address:   size    gid aln   prev_ptr next_ptr\n(Used Blocks)\n NONE\n(Free Blocks)\n"
                         " free "),
              std::string::npos)
        << empty;
    EXPECT_NE(empty.find("0 / 3840 bytes (  0.00%) used (U:0 F:1)"), std::string::npos) << empty;
    // Tail block first in list order, head block first in address order.
    EXPECT_LT(list.find(" temp "), list.find("alloc "));
    EXPECT_LT(by.find("alloc "), by.find(" temp "));
    EXPECT_NE(list.find(": 00000040    3   0  ("), std::string::npos) << list;
    EXPECT_NE(list.find("144 / 3840 bytes (  3.75%) used (U:2 F:1)"), std::string::npos) << list;
}

TEST(QKRExpHeap, FillSwitchFillsFreedMemory) {
    zbtest::ChildOptions opt;
    opt.env["BRIMWATER_HEAP_FILL"] = "1";
    auto r = inChild(
        [] {
            makeRoot();
            // A small heap walks its free list, a large one keeps an index.
            for (std::uint32_t size : {0x1000u, 0x10000u}) {
                QKRExpHeap* heap = QKRExpHeap::create(size, nullptr, false);
                HCHECK_EQ(heap->hasSearchIndex(), size >= 0x10000u);
                auto* a = static_cast<unsigned char*>(heap->alloc(64, 0));
                heap->alloc(8, 0);
                heap->alloc(200, -4);
                std::memset(a, 0x11, 64);
                heap->free(a);
                qkr::unpoison(a, 64); // the test looks into freed memory on purpose
                int filled = 0;
                for (int i = 0; i < 64; i++) filled += a[i] == 0xDD;
                HCHECK_EQ(filled, 64);
                heap->freeAll();
                HCHECK(heap->check());
                HCHECK_EQ(freeBlocks(heap), 1);
                HCHECK(heap->alloc(100, 0) != nullptr);
                HCHECK(heap->check());
            }
        },
        opt);
    EXPECT_CHILD_OK(r);
    EXPECT_EQ(count(r.out, "[HEAP] BRIMWATER_HEAP_FILL: freed memory is filled with 0xDD (tests)\n"), 1) << r.out;
}

TEST(QKRExpHeap, FailedAllocationReportsAndCallsTheHandler) {
    auto r = inChild([] {
        makeRoot();
        QKRHeap::setErrorHandler(countingHandler);
        QKRExpHeap* quiet = QKRExpHeap::create(0x1000, nullptr, false);
        HCHECK(quiet->alloc(0x2000, 0) == nullptr);
        HCHECK_EQ(g_handler_calls, 0);
        QKRExpHeap* loud = QKRExpHeap::create(0x1000, nullptr, true);
        HCHECK(loud->alloc(0x2000, -4) == nullptr);
        HCHECK(loud->alloc(0xFFFFFFFF, 0) == nullptr); // rounding must not wrap
        HCHECK_EQ(g_handler_calls, 2);
        HCHECK(loud->check());
    });
    EXPECT_CHILD_OK(r);
    EXPECT_EQ(count(r.out, ":::cannot alloc memory (0x2000 byte).\n"), 2) << r.out;
}

TEST(QKRExpHeap, DefaultHandlerStops) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x1000, nullptr, true);
        heap->alloc(0x2000, 0);
    });
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.err.find("OSPanic src/QSystem/QKernel/QKRHeap:791: abort"), std::string::npos) << r.err;
}

TEST(QKRExpHeap, StatesCompareUseAndAddresses) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x1000, nullptr, false);
        heap->changeGroupID(1);
        void* a = heap->alloc(32, 0);
        QKRHeapState whole(heap);
        QKRHeapState group1(heap, 1);
        HCHECK_EQ(whole.mUsedSize, 32u + 24 + 24); // the free block's header counts as used
        HCHECK_EQ(group1.mUsedSize, 32u + 24);
        HCHECK_EQ(whole.mCheckCode, 3u * unsigned(addr(MemBlock::fromData(a))));
        heap->changeGroupID(2);
        void* b = heap->alloc(32, 0);
        QKRHeapState later(heap);
        QKRHeapState group1Later(heap, 1);
        HCHECK(!heap->stateCompare(whole, later));
        HCHECK(heap->stateCompare(group1, group1Later));
        heap->free(b);
        QKRHeapState back(heap);
        HCHECK(heap->stateCompare(whole, back));
    });
    EXPECT_CHILD_OK(r);
}

// The search index must change no answer: the same requests on a heap that
// walks its free list and on one that searches its index give the same
// blocks, and leave the same free list.
TEST(QKRExpHeap, SearchIndexGivesTheSameBlocksAsTheWalk) {
    auto r = inChild([] {
        QKRExpHeap* root = makeRoot(8u << 20);
        // Both heaps start at the same place modulo the largest alignment asked
        // for, so equal answers are equal offsets.
        auto make = [root] {
            auto* block = static_cast<std::uint8_t*>(root->alloc(0x200000, 4096));
            return new (block) QKRExpHeap(block + 256, 0x200000 - 256, root, false);
        };
        QKRExpHeap* indexed = make();
        QKRExpHeap::useSearchIndex(false);
        QKRExpHeap* walking = make();
        QKRExpHeap::useSearchIndex(true);
        HCHECK(indexed->hasSearchIndex());
        HCHECK(!walking->hasSearchIndex());
        auto offset = [](QKRExpHeap* h, void* p) {
            return p ? std::int64_t(addr(p) - addr(h->getStartAddr())) : std::int64_t(-1);
        };
        std::uint32_t seed = 99;
        auto rnd = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFFFF;
        };
        static void* liveA[600];
        static void* liveB[600];
        int live = 0;
        int mismatches = 0;
        for (int step = 0; step < 20000 && mismatches == 0; step++) {
            std::uint32_t op = rnd() % 100;
            if (live < 600 && (live == 0 || op < 55)) {
                std::uint32_t size = rnd() % 100 < 90 ? 1 + rnd() % 512 : 1 + rnd() % 20000;
                static const int aligns[] = {0, 4, 16, 32, 64, 256, 4096, -4, -16, -128};
                int align = aligns[rnd() % 10];
                void* a = indexed->alloc(size, align);
                void* b = walking->alloc(size, align);
                if (offset(indexed, a) != offset(walking, b)) {
                    mismatches++;
                    std::fprintf(stderr, "step %d: alloc(%u, %d) gives %lld and %lld\n", step, size, align,
                                 (long long)offset(indexed, a), (long long)offset(walking, b));
                }
                if (a && b) {
                    liveA[live] = a;
                    liveB[live] = b;
                    live++;
                }
            } else if (op < 95) {
                int k = int(rnd() % std::uint32_t(live));
                indexed->free(liveA[k]);
                walking->free(liveB[k]);
                liveA[k] = liveA[--live];
                liveB[k] = liveB[live];
            } else if (op < 98) {
                int k = int(rnd() % std::uint32_t(live));
                std::uint32_t size = 1 + rnd() % 2048;
                if (indexed->resize(liveA[k], size) != walking->resize(liveB[k], size)) mismatches++;
            } else {
                // Change groups now and then and free one group.
                std::uint8_t g = std::uint8_t(rnd() % 4);
                indexed->changeGroupID(g);
                walking->changeGroupID(g);
                if (rnd() % 8 == 0) {
                    std::uint8_t victim = std::uint8_t(rnd() % 4);
                    if (indexed->freeGroup(victim) != walking->freeGroup(victim)) mismatches++;
                    live = 0;
                    for (auto* u = indexed->getUsedListHead(); u && live < 600; u = u->next) liveA[live++] = u->data();
                    live = 0;
                    for (auto* u = walking->getUsedListHead(); u && live < 600; u = u->next) liveB[live++] = u->data();
                }
            }
        }
        HCHECK_EQ(mismatches, 0);
        HCHECK(indexed->hasSearchIndex()); // it never gave up on the way
        HCHECK(indexed->check());
        HCHECK(walking->check());
        auto* fa = indexed->getFreeListHead();
        auto* fb = walking->getFreeListHead();
        for (; fa && fb; fa = fa->next, fb = fb->next) {
            HCHECK_EQ(offset(indexed, fa), offset(walking, fb));
            HCHECK_EQ(fa->size, fb->size);
        }
        HCHECK(!fa && !fb);
        indexed->freeTail();
        walking->freeTail();
        indexed->freeAll();
        walking->freeAll();
        HCHECK_EQ(offset(indexed, indexed->alloc(100, 0)), 24);
        HCHECK_EQ(offset(walking, walking->alloc(100, 0)), 24);
        HCHECK(indexed->check());
    });
    EXPECT_CHILD_OK(r);
}

// The same with the game's own pattern: bursts of small blocks at the
// alignment of operator new with a few large ones, each burst freed in a
// shuffled order (some far longer than the index notes one by one) before
// the next one is allocated, and now and then a tail block.
TEST(QKRExpHeap, SearchIndexGivesTheSameBlocksAsTheWalkAcrossFreeBursts) {
    auto r = inChild([] {
        QKRExpHeap* root = makeRoot(8u << 20);
        auto make = [root] {
            auto* block = static_cast<std::uint8_t*>(root->alloc(0x300000, 4096));
            return new (block) QKRExpHeap(block + 256, 0x300000 - 256, root, false);
        };
        QKRExpHeap* indexed = make();
        QKRExpHeap::useSearchIndex(false);
        QKRExpHeap* walking = make();
        QKRExpHeap::useSearchIndex(true);
        HCHECK(indexed->hasSearchIndex());
        auto offset = [](QKRExpHeap* h, void* p) {
            return p ? std::int64_t(addr(p) - addr(h->getStartAddr())) : std::int64_t(-1);
        };
        std::uint32_t seed = 4711;
        auto rnd = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFFFF;
        };
        static void* liveA[2000];
        static void* liveB[2000];
        int live = 0;
        int mismatches = 0;
        for (int burst = 0; burst < 40 && mismatches == 0; burst++) {
            const int count = int(rnd() % 1200) + 1;
            for (int i = 0; i < count && live < 2000; i++) {
                std::uint32_t size = rnd() % 64 == 0 ? 512 + rnd() % 16384 : 16 + rnd() % 49;
                int align = rnd() % 16 == 0 ? -4 : 16;
                void* a = indexed->alloc(size, align);
                void* b = walking->alloc(size, align);
                if (offset(indexed, a) != offset(walking, b)) {
                    mismatches++;
                    std::fprintf(stderr, "burst %d: alloc(%u, %d) gives %lld and %lld\n", burst, size, align,
                                 (long long)offset(indexed, a), (long long)offset(walking, b));
                    break;
                }
                if (!a) continue;
                liveA[live] = a;
                liveB[live] = b;
                live++;
            }
            // Free most of what lives, in a shuffled order, without an
            // allocation in between.
            int frees = live - int(rnd() % 64);
            for (; frees > 0 && live > 0; frees--) {
                int k = int(rnd() % std::uint32_t(live));
                indexed->free(liveA[k]);
                walking->free(liveB[k]);
                liveA[k] = liveA[--live];
                liveB[k] = liveB[live];
            }
        }
        HCHECK_EQ(mismatches, 0);
        HCHECK(indexed->hasSearchIndex());
        HCHECK(indexed->check());
        HCHECK(walking->check());
        auto* fa = indexed->getFreeListHead();
        auto* fb = walking->getFreeListHead();
        for (; fa && fb; fa = fa->next, fb = fb->next) {
            HCHECK_EQ(offset(indexed, fa), offset(walking, fb));
            HCHECK_EQ(fa->size, fb->size);
        }
        HCHECK(!fa && !fb);
    });
    EXPECT_CHILD_OK(r);
}

// A plain model of the heap's rules, for the trace test below: the free
// list as an array in address order, walked in full for every request, and
// every block merged with its free neighbours when it is freed. Addresses
// are absolute, so alignments come out as in the heap.
struct ReferenceHeap {
    struct Free {
        std::uintptr_t header;
        std::uint32_t size;
    };
    struct Used {
        std::uintptr_t header;
        std::uint32_t size;
        std::uint32_t loss;
        bool tail;
    };
    static constexpr int kMaxBlocks = 4096;
    static constexpr std::uint32_t kHeader = MemBlock::kHeaderSize;
    Free free[kMaxBlocks];
    int freeCount = 0;
    Used used[kMaxBlocks];
    int usedCount = 0;

    void reset(QKRExpHeap* heap) {
        freeCount = 1;
        free[0] = {addr(heap->getStartAddr()), heap->getHeapSize() - kHeader};
        usedCount = 0;
    }
    static std::uint32_t rounded(std::uint32_t size) {
        return (size + QKRExpHeap::kGranule - 1) & ~(QKRExpHeap::kGranule - 1);
    }
    static std::uintptr_t dataOf(const Free& f) { return f.header + kHeader; }
    static std::uintptr_t endOf(const Free& f) { return dataOf(f) + f.size; }

    void insertFree(int at, Free f) {
        for (int i = freeCount; i > at; i--) free[i] = free[i - 1];
        free[at] = f;
        freeCount++;
    }
    void removeFree(int at) {
        for (int i = at; i + 1 < freeCount; i++) free[i] = free[i + 1];
        freeCount--;
    }
    std::uintptr_t addUsed(std::uintptr_t header, std::uint32_t size, std::uint32_t loss, bool tail) {
        used[usedCount++] = {header, size, loss, tail};
        return header + kHeader;
    }

    // Best fit: the smallest fitting block, the first among equals; an exact
    // fit ends the walk.
    int bestFit(std::uint32_t need, std::uintptr_t alignment) {
        int best = -1;
        for (int i = 0; i < freeCount; i++) {
            const std::uintptr_t d = dataOf(free[i]);
            const std::uintptr_t offset = ((d + alignment - 1) & ~(alignment - 1)) - d;
            if (std::uint64_t(free[i].size) < need + offset) continue;
            if (best < 0 || free[i].size < free[best].size) best = i;
            if (free[i].size == need) break;
        }
        return best;
    }

    std::uintptr_t allocFromHead(std::uint32_t need, std::uintptr_t alignment) {
        const int i = bestFit(need, alignment);
        if (i < 0) return 0;
        const Free b = free[i];
        const std::uintptr_t offset = ((dataOf(b) + alignment - 1) & ~(alignment - 1)) - dataOf(b);
        if (offset >= kHeader) {
            // The free block stays in front, shrunk to end at the new header.
            free[i].size = std::uint32_t(offset - kHeader);
            const std::uintptr_t header = endOf(free[i]);
            const std::uint32_t size = b.size - std::uint32_t(offset);
            if (size < need + kHeader) return addUsed(header, size, 0, false);
            insertFree(i + 1, {header + kHeader + need, size - need - kHeader});
            return addUsed(header, need, 0, false);
        }
        const std::uintptr_t header = b.header + offset;
        const std::uint32_t size = b.size - std::uint32_t(offset);
        if (size < need + kHeader) {
            removeFree(i);
            return addUsed(header, size, std::uint32_t(offset), false);
        }
        free[i] = {header + kHeader + need, size - need - kHeader};
        return addUsed(header, need, std::uint32_t(offset), false);
    }

    // First fit from the top, carved from the end of the block.
    std::uintptr_t allocFromTail(std::uint32_t need, std::uintptr_t alignment) {
        for (int i = freeCount - 1; i >= 0; i--) {
            const Free b = free[i];
            if (b.size < need) continue;
            const std::uintptr_t end = endOf(b);
            const std::uintptr_t d = (end - need) & ~(alignment - 1);
            if (d < dataOf(b)) continue;
            const std::uintptr_t gap = d - kHeader - b.header;
            if (alignment == 1 && gap < kHeader) {
                // Too small to split: the whole block is taken.
                removeFree(i);
                return addUsed(b.header, b.size, 0, true);
            }
            if (gap >= kHeader)
                free[i].size = std::uint32_t(gap - kHeader);
            else
                removeFree(i);
            return addUsed(d - kHeader, std::uint32_t(end - d), gap >= kHeader ? 0 : std::uint32_t(gap), true);
        }
        return 0;
    }

    std::uintptr_t alloc(std::uint32_t size, int alignment) {
        const std::uint32_t need = rounded(size < 4 ? 4 : size);
        if (alignment >= 0) return allocFromHead(need, alignment > 4 ? std::uintptr_t(alignment) : 1);
        return allocFromTail(need, alignment < -4 ? std::uintptr_t(-alignment) : 1);
    }

    // The block with its loss goes back and merges with the free blocks
    // that touch it.
    void release(std::uintptr_t data) {
        int u = 0;
        while (u < usedCount && used[u].header + kHeader != data) u++;
        if (u == usedCount) return;
        Free f = {used[u].header - used[u].loss, used[u].size + used[u].loss};
        used[u] = used[--usedCount];
        int at = 0;
        while (at < freeCount && free[at].header < f.header) at++;
        if (at < freeCount && endOf(f) == free[at].header) {
            f.size += free[at].size + kHeader;
            removeFree(at);
        }
        if (at > 0 && endOf(free[at - 1]) == f.header) {
            free[at - 1].size += f.size + kHeader;
            return;
        }
        insertFree(at, f);
    }
};

// The heap's free list against the model's, block by block and back.
bool sameFreeList(QKRExpHeap* heap, const ReferenceHeap& model) {
    int i = 0;
    MemBlock* prev = nullptr;
    for (MemBlock* b = heap->getFreeListHead(); b; prev = b, b = b->next, i++) {
        if (i >= model.freeCount || addr(b) != model.free[i].header || b->size != model.free[i].size) return false;
        if (b->prev != prev) return false;
    }
    return i == model.freeCount && heap->getFreeListTail() == prev;
}

// A long trace of head and tail requests (several alignments of both signs,
// small, middle and large sizes) and frees in a random order, on a heap
// with its search index and on one that walks its list: every address
// handed out, every new header and the whole free list after every step
// are the model's.
TEST(QKRExpHeap, TraceFollowsTheReferenceRulesStepByStep) {
    for (bool indexed : {true, false}) {
        auto r = inChild([indexed] {
            makeRoot(4u << 20);
            QKRExpHeap::useSearchIndex(indexed);
            QKRExpHeap* heap = QKRExpHeap::create(0x180000, nullptr, false);
            QKRExpHeap::useSearchIndex(true);
            HCHECK(heap != nullptr);
            HCHECK_EQ(heap->hasSearchIndex(), indexed);
            static ReferenceHeap model;
            model.reset(heap);
            static const int kAlignments[] = {0, 1, 4, 8, 16, 16, 16, 32, 64, 256, -1, -4, -8, -16, -64, -512};
            static void* live[1500];
            int liveCount = 0;
            std::uint32_t seed = 2024;
            auto rnd = [&seed] {
                seed = seed * 1103515245u + 12345u;
                return (seed >> 8) & 0xFFFFFF;
            };
            int faults = 0;
            for (int step = 0; step < 12000 && faults == 0; step++) {
                if (liveCount < 1500 && (liveCount == 0 || rnd() % 100 < 56)) {
                    const std::uint32_t kind = rnd() % 100;
                    const std::uint32_t size = kind < 70 ? rnd() % 97 : kind < 97 ? 97 + rnd() % 4000 : rnd() % 40000;
                    const int alignment = kAlignments[rnd() % (sizeof kAlignments / sizeof kAlignments[0])];
                    void* p = heap->alloc(size, alignment);
                    const std::uintptr_t want = model.alloc(size, alignment);
                    if (addr(p) != want) {
                        std::fprintf(stderr, "step %d: alloc(%u, %d) gave %#lx, the rules %#lx\n", step, size,
                                     alignment, (unsigned long)addr(p), (unsigned long)want);
                        faults++;
                        break;
                    }
                    if (!p) continue;
                    const ReferenceHeap::Used& u = model.used[model.usedCount - 1];
                    MemBlock* b = MemBlock::fromData(p);
                    HCHECK_EQ(b->size, u.size);
                    HCHECK_EQ(b->loss(), u.loss);
                    HCHECK_EQ(b->isTail(), u.tail);
                    HCHECK_EQ(b->groupId, 255);
                    HCHECK_EQ(heap->getUsedListTail(), b);
                    live[liveCount++] = p;
                } else {
                    const int k = int(rnd() % std::uint32_t(liveCount));
                    heap->free(live[k]);
                    model.release(addr(live[k]));
                    live[k] = live[--liveCount];
                }
                if (!sameFreeList(heap, model)) {
                    std::fprintf(stderr, "step %d: the free list differs from the rules'\n", step);
                    faults++;
                }
            }
            HCHECK_EQ(faults, 0);
            HCHECK_EQ(heap->hasSearchIndex(), indexed); // the index never gave up on the way
            HCHECK(heap->check());
            while (liveCount > 0) heap->free(live[--liveCount]);
            HCHECK_EQ(freeBlocks(heap), 1);
            HCHECK_EQ(usedBlocks(heap), 0);
        });
        EXPECT_CHILD_OK(r) << (indexed ? "with the search index" : "walking the list");
    }
}

} // namespace

// Mutexes made inside blocks lose their host registrations when the blocks
// are freed: two rounds of 3,000 at different addresses would otherwise fill
// the host's 4,096 slots and stop the program.
TEST(QKRExpHeap, FreeForgetsTheHostRecordsInTheBlock) {
    auto r = inChild([] {
        makeRoot(0x200000);
        QKRExpHeap* heap = QKRExpHeap::create(0x100000, nullptr, false);
        HCHECK(heap != nullptr);
        constexpr int kBlocks = 3000;
        static_assert(sizeof(pc_os_mutex_record) <= 64);
        static void* blocks[kBlocks];
        for (std::uint32_t size : {64u, 80u}) {
            for (void*& b : blocks) {
                b = heap->alloc(size, 16);
                HCHECK(b != nullptr);
                if (!b) return;
                pc_os_init_mutex(static_cast<pc_os_mutex_record*>(b));
            }
            pc_os_lock_mutex(static_cast<pc_os_mutex_record*>(blocks[7]));
            pc_os_unlock_mutex(static_cast<pc_os_mutex_record*>(blocks[7]));
            for (void* b : blocks) heap->free(b);
        }
        HCHECK_EQ(usedBlocks(heap), 0);
        HCHECK(heap->check());
    });
    EXPECT_CHILD_OK(r);
}

// The frees of a burst wait to be filed together, and whatever is asked of
// the heap next must see them filed: each question below comes right after
// a burst, put to a heap that files them so and to one that walks its list
// and files every free at once, and both answer alike and end with the same
// lists.
namespace {

struct BurstPair {
    static constexpr int kBlocks = 160;
    QKRExpHeap* heap[2];
    void* block[2][kBlocks];
    bool freed[kBlocks];

    std::int64_t offset(int h, const void* p) const {
        return p ? std::int64_t(addr(p) - addr(heap[h]->getStartAddr())) : -1;
    }
    // Blocks of two groups, some from the tail, then most of them freed in a
    // shuffled order with no allocation between.
    void allocateAndFreeABurst() {
        std::uint32_t seed = 2024;
        auto rnd = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) & 0xFFFF;
        };
        for (int i = 0; i < kBlocks; i++) {
            const std::uint32_t size = 16 + rnd() % 200;
            const int align = i % 9 == 0 ? -4 : 16;
            const std::uint8_t group = std::uint8_t(1 + i % 2);
            for (int h = 0; h < 2; h++) {
                heap[h]->changeGroupID(group);
                block[h][i] = heap[h]->alloc(size, align);
            }
            freed[i] = false;
        }
        for (int n = 0; n < 120; n++) {
            int k = int(rnd() % kBlocks);
            while (freed[k]) k = (k + 1) % kBlocks;
            freed[k] = true;
            for (int h = 0; h < 2; h++) heap[h]->free(block[h][k]);
        }
    }
    // The lists of both heaps as offsets and sizes, compared entry by entry.
    int listMismatches() {
        int bad = 0;
        auto* fa = heap[0]->getFreeListHead();
        auto* fb = heap[1]->getFreeListHead();
        for (; fa && fb; fa = fa->next, fb = fb->next)
            if (offset(0, fa) != offset(1, fb) || fa->size != fb->size) bad++;
        auto* ua = heap[0]->getUsedListHead();
        auto* ub = heap[1]->getUsedListHead();
        for (; ua && ub; ua = ua->next, ub = ub->next)
            if (offset(0, ua) != offset(1, ub) || ua->size != ub->size || ua->groupId != ub->groupId) bad++;
        return bad + (fa || fb) + (ua || ub);
    }
    int firstFreed() const {
        for (int i = 0; i < kBlocks; i++)
            if (freed[i]) return i;
        return -1;
    }
    // A live block whose neighbour behind was freed in the burst.
    int liveBeforeAFreed() const {
        for (int i = 0; i + 1 < kBlocks; i++)
            if (!freed[i] && freed[i + 1] && i % 9 != 0 && (i + 1) % 9 != 0) return i;
        return -1;
    }
};

// A disposer that frees another block when it goes.
struct FreesAnotherWhenDisposed : QKRDisposer {
    QKRHeap* heap;
    void* other;
    FreesAnotherWhenDisposed(QKRHeap* h, void* o) : heap(h), other(o) {}
    ~FreesAnotherWhenDisposed() override { heap->free(other); }
};

} // namespace

TEST(QKRExpHeap, EveryQuestionAfterABurstOfFreesSeesThemFiled) {
    using Question = std::int64_t (*)(BurstPair&, int h);
    struct Case {
        const char* what;
        Question ask;
    };
    static const Case cases[] = {
        {"total free size", [](BurstPair& p, int h) { return std::int64_t(p.heap[h]->getTotalFreeSize()); }},
        {"largest free block",
         [](BurstPair& p, int h) {
             return p.offset(h, p.heap[h]->getMaxFreeBlock()) * 65536 + p.heap[h]->getFreeSize();
         }},
        {"check", [](BurstPair& p, int h) { return std::int64_t(p.heap[h]->check()); }},
        {"used size by state",
         [](BurstPair& p, int h) {
             QKRHeapState all, group;
             p.heap[h]->stateRegister(&all, 256);
             p.heap[h]->stateRegister(&group, 2);
             return std::int64_t(all.mUsedSize) * 65536 + group.mUsedSize;
         }},
        {"allocation", [](BurstPair& p, int h) { return p.offset(h, p.heap[h]->alloc(100, 16)); }},
        {"tail allocation", [](BurstPair& p, int h) { return p.offset(h, p.heap[h]->alloc(100, -4)); }},
        {"size of a freed block and its second free",
         [](BurstPair& p, int h) {
             void* gone = p.block[h][p.firstFreed()];
             const std::int32_t size = p.heap[h]->getSize(gone);
             p.heap[h]->free(gone);
             return std::int64_t(size) * 2 + p.heap[h]->check();
         }},
        {"growing into a block freed in the burst",
         [](BurstPair& p, int h) { return std::int64_t(p.heap[h]->resize(p.block[h][p.liveBeforeAFreed()], 400)); }},
        {"freeing a group", [](BurstPair& p, int h) { return std::int64_t(p.heap[h]->freeGroup(2)); }},
        {"freeing the tail blocks",
         [](BurstPair& p, int h) {
             p.heap[h]->freeTail();
             return std::int64_t(usedBlocks(p.heap[h]));
         }},
        {"freeing a group whose objects free other blocks",
         [](BurstPair& p, int h) {
             QKRExpHeap* heap = p.heap[h];
             heap->changeGroupID(1);
             // The other block comes later in the used list, in the same
             // group: the walk must not reach it once it is freed.
             void* holder = heap->alloc(sizeof(FreesAnotherWhenDisposed), 16);
             void* other = heap->alloc(48, 16);
             new (holder) FreesAnotherWhenDisposed(heap, other);
             // Enough frees in a row again that the disposer's free waits.
             for (int i = 0; i < BurstPair::kBlocks; i++)
                 if (!p.freed[i] && i % 2 == 0) heap->free(p.block[h][i]);
             return std::int64_t(heap->freeGroup(1)) * 2 + heap->check();
         }},
        {"emptying the heap",
         [](BurstPair& p, int h) {
             p.heap[h]->freeAll();
             return std::int64_t(freeBlocks(p.heap[h]));
         }},
    };
    auto r = inChild([] {
        QKRExpHeap* root = makeRoot(8u << 20);
        auto make = [root] {
            auto* block = static_cast<std::uint8_t*>(root->alloc(0x100000, 4096));
            return new (block) QKRExpHeap(block + 256, 0x100000 - 256, root, false);
        };
        static BurstPair pair;
        pair.heap[0] = make();
        QKRExpHeap::useSearchIndex(false);
        pair.heap[1] = make();
        QKRExpHeap::useSearchIndex(true);
        root->becomeCurrentHeap(); // the test's own allocations stay out of both
        HCHECK(pair.heap[0]->hasSearchIndex());
        HCHECK(!pair.heap[1]->hasSearchIndex());
        for (const Case& c : cases) {
            pair.allocateAndFreeABurst();
            const std::int64_t filedTogether = c.ask(pair, 0);
            const std::int64_t filedAtOnce = c.ask(pair, 1);
            if (filedTogether != filedAtOnce)
                std::fprintf(stderr, "%s: %lld and %lld\n", c.what, (long long)filedTogether, (long long)filedAtOnce);
            HCHECK_EQ(filedTogether, filedAtOnce);
            const int mismatches = pair.listMismatches();
            if (mismatches) std::fprintf(stderr, "%s: %d list entries differ\n", c.what, mismatches);
            HCHECK_EQ(mismatches, 0);
            HCHECK(pair.heap[0]->check());
            for (QKRExpHeap* heap : pair.heap) heap->freeAll();
        }
    });
    EXPECT_CHILD_OK(r);
}
