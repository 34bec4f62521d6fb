/*
 * Checks a heap that hands out memory from both ends of one block: upward from the head for
 * alignments of zero or more, downward from the tail for negative ones. Memory comes back by whole
 * ends, through freeTail and freeAll, while a free of a single block is refused. Each test body
 * calls makeRoot before it creates a heap and runs through inChild. Heap state is checked inside
 * the child with HCHECK, and what the child printed is examined afterwards from the returned
 * result.
 */
#include <cstdint>
#include <new>
#include <cstdio>
#include <algorithm>
#include <string>

#include "QSystem/QKernel/QKRDisposer.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "tests/src/QSystem/QKernel/heap_child.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(QKRSolidHeap, SizesAndTheTwoEnds) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* parent = QKRExpHeap::create(0x10000, nullptr, false);
        // The size is first rounded down to a multiple of 16, and the heap object takes 240 bytes
        // of it. 239 becomes 224, which cannot hold the object; 255 becomes 240, which gives a
        // valid heap with nothing to hand out.
        HCHECK(QKRSolidHeap::create(239, parent, false) == nullptr);
        QKRSolidHeap* empty = QKRSolidHeap::create(255, parent, false);
        HCHECK(empty != nullptr);
        if (empty) {
            HCHECK_EQ(empty->getHeapSize(), 0u);
            HCHECK(empty->alloc(4, 0) == nullptr);
        }

        QKRSolidHeap* heap = QKRSolidHeap::create(0x1000 + 15, parent, false);
        HCHECK_EQ(heap->getHeapType(), 0x534C4944u);
        HCHECK_EQ(heap->getHeapSize(), 0x1000u - 240);
        HCHECK_EQ(addr(heap->getStartAddr()), addr(heap) + 240);
        HCHECK_EQ(heap->getFreeSize(), 0x1000u - 240);

        // Alignments below the granule behave as the granule.
        char* h1 = static_cast<char*>(heap->alloc(1, 0));
        char* h2 = static_cast<char*>(heap->alloc(4, 1));
        char* h3 = static_cast<char*>(heap->alloc(4, 2));
        // The granule is 8 bytes, so requests for 1 and 4 bytes each move the head by 8.
        HCHECK_EQ(h1, heap->getStartAddr());
        HCHECK_EQ(h2, h1 + 8);
        HCHECK_EQ(h3, h2 + 8);
        char* h4 = static_cast<char*>(heap->alloc(8, 64));
        HCHECK_EQ(addr(h4) % 64, 0u);
        HCHECK_EQ(heap->getHeadPos(), reinterpret_cast<std::uint8_t*>(h4) + 8);

        // 10 bytes round up to 16, so the first tail block starts 16 bytes below the end.
        char* t1 = static_cast<char*>(heap->alloc(10, -2));
        HCHECK_EQ(t1 + 16, heap->getEndAddr());
        std::uint32_t beforeWide = heap->getFreeSize();
        char* t2 = static_cast<char*>(heap->alloc(8, -32));
        HCHECK_EQ(addr(t2) % 32, 0u);
        HCHECK_EQ(beforeWide - heap->getFreeSize(), std::uint32_t(t1 - t2)); // the padding counts as used
        HCHECK(heap->check());

        // freeTail gives back every tail allocation at once.
        std::uint32_t used = heap->getHeapSize() - heap->getFreeSize();
        heap->freeTail();
        HCHECK_EQ(heap->getTailPos(), heap->getEndAddr());
        // t2 is the lowest tail block, so everything from it to the end comes back, alignment
        // padding included, and the head blocks stay in use.
        HCHECK_EQ(
            heap->getHeapSize() - heap->getFreeSize(),
            used - std::uint32_t(static_cast<std::uint8_t*>(heap->getEndAddr()) - reinterpret_cast<std::uint8_t*>(t2)));
        std::uint32_t free = heap->getFreeSize();
        heap->freeTail();
        HCHECK_EQ(heap->getFreeSize(), free);

        // Exactly the free size succeeds and leaves nothing.
        HCHECK(heap->alloc(heap->getFreeSize(), -4) != nullptr);
        HCHECK_EQ(heap->getFreeSize(), 0u);
        HCHECK(heap->alloc(4, 0) == nullptr);
        HCHECK(heap->check());
        heap->freeAll();
        HCHECK_EQ(heap->getFreeSize(), heap->getHeapSize());
        HCHECK_EQ(heap->getHeadPos(), heap->getStartAddr());
    });
    EXPECT_CHILD_OK(r);
    // The refused requests asked for 4 bytes; the message shows the size after rounding to the
    // granule.
    EXPECT_NE(r.out.find("allocFromHead: cannot alloc memory (0x8 byte).\n"), std::string::npos) << r.out;
}

// adjustSize keeps the head allocations and returns the new size of the whole block. 60 and 40
// bytes take 64 and 40, so the head stands at 104, which rounds up to 128; with the 240 bytes of
// the heap object that makes 368. The 32 bytes at the tail are not kept, so tail blocks must no
// longer be in use when it is called.
TEST(QKRSolidHeap, AdjustSizeShrinksItsBlock) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* parent = QKRExpHeap::create(0x10000, nullptr, false);
        QKRSolidHeap* heap = QKRSolidHeap::create(0x4000, parent, false);
        heap->alloc(60, 0);
        heap->alloc(40, 0);
        heap->alloc(32, -4);
        HCHECK_EQ(heap->adjustSize(), 240 + 128);
        HCHECK_EQ(parent->getSize(heap), 240 + 128);
        HCHECK_EQ(heap->getHeapSize(), 128u);
        // The 24 bytes gained by rounding 104 up to 128 are not offered as free space.
        HCHECK_EQ(heap->getFreeSize(), 0u);
        HCHECK_EQ(heap->getTailPos(), heap->getEndAddr());
        HCHECK(heap->check());
        HCHECK(heap->alloc(4, 0) == nullptr);
        HCHECK(parent->check());

        // This heap has no parent whose block could be shrunk, so adjustSize answers -1.
        QKRSolidHeap standalone(parent->alloc(1024, 0), 1024, nullptr, false);
        HCHECK_EQ(standalone.adjustSize(), -1);
        // standalone is destroyed at the end of this scope, and by then the current heap is one
        // that lives on.
        parent->becomeCurrentHeap();
    });
    EXPECT_CHILD_OK(r);
}

// A disposer that frees its own block of the heap when it goes, as a
// manager deletes its members.
struct FreesItsBlockWhenDisposed : QKRDisposer {
    QKRHeap* heap;
    void* block;
    FreesItsBlockWhenDisposed(QKRHeap* h, void* b) : heap(h), block(b) {}
    // This runs in the middle of the heap's own destroy, freeAll or freeTail, so the heap must
    // still be able to take a call to free at that point.
    ~FreesItsBlockWhenDisposed() override { heap->free(block); }
};

// What a disposer frees in the part of the heap that ends goes with it,
// without a line; a free of a block that stays is still refused with one.
TEST(QKRSolidHeap, TheHeapsEndTakesWhatItsDisposersFreeThere) {
    enum class End { Destroy, FreeAll, FreeTail };
    struct Case {
        const char* name;
        End end;
        int refusedLines; // "cannot free" lines the end prints
    } const cases[] = {
        {"destroy", End::Destroy, 0},
        {"freeAll", End::FreeAll, 0},
        {"freeTail: the tail's own block, and a head block that stays", End::FreeTail, 1},
    };
    for (const Case& c : cases) {
        const zbtest::ChildResult r = inChild([&c] {
            makeRoot();
            QKRSolidHeap* heap = QKRSolidHeap::create(0x1000, nullptr, false);
            const bool tail = c.end == End::FreeTail;
            void* own = heap->alloc(32, tail ? -8 : 8);
            // The disposer itself lives in heap memory and nothing here deletes it, so its
            // destructor runs only because the heap ends that part.
            new (heap->alloc(sizeof(FreesItsBlockWhenDisposed), tail ? -8 : 8)) FreesItsBlockWhenDisposed(heap, own);
            if (tail) {
                // This block sits at the head, which freeTail leaves alone, while the disposer
                // that frees it sits in the tail and goes. That free is the one refused line
                // expected.
                void* stays = heap->alloc(32, 8);
                new (heap->alloc(sizeof(FreesItsBlockWhenDisposed), -8)) FreesItsBlockWhenDisposed(heap, stays);
            }
            // Only lines printed after this marker are counted, which keeps output from the setup
            // out of the result.
            std::printf("ending\n");
            std::fflush(stdout);
            switch (c.end) {
            case End::Destroy: heap->destroy(); break;
            case End::FreeAll: heap->freeAll(); break;
            case End::FreeTail: heap->freeTail(); break;
            }
            std::fflush(stdout);
        });
        EXPECT_CHILD_OK(r) << c.name;
        // Without the marker find returns npos, and substr would throw on it; min turns that into
        // the string's size, which gives an empty text.
        const std::string ending = r.out.substr(std::min(r.out.find("ending\n"), r.out.size()));
        int lines = 0;
        for (std::size_t at = ending.find("cannot free"); at != std::string::npos;
             at = ending.find("cannot free", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.refusedLines) << c.name << "\n" << r.out;
    }
}

TEST(QKRSolidHeap, SingleBlockOperationsReportAndRefuse) {
    zbtest::ChildOptions opt;
    opt.env["ZIBBET_SOLIDHEAP_LOG"] = "";
    auto r = inChild(
        [] {
            makeRoot();
            QKRSolidHeap* heap = QKRSolidHeap::create(0x1000, nullptr, false);
            void* p = heap->alloc(16, 0);
            std::uint32_t free = heap->getFreeSize();
            heap->free(p);
            HCHECK_EQ(heap->getFreeSize(), free);
            HCHECK_EQ(heap->resize(p, 8), -1);
            HCHECK_EQ(heap->getSize(p), -1);
            // Each state is taken when it is constructed, so the allocation in between makes the
            // two differ: 16 bytes used in the first, 32 in the second.
            QKRHeapState a(heap);
            heap->alloc(16, 0);
            QKRHeapState b(heap);
            HCHECK(!heap->stateCompare(a, b));
            HCHECK_EQ(b.mUsedSize, 32u);
            HCHECK(heap->dump());
        },
        opt);
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("free: cannot free memory block ("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("resize: cannot resize memory block ("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(": 8)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("getSize: cannot get memory block size ("), std::string::npos) << r.out;
    // 00000020 is the 32 used bytes in hexadecimal. Of 4096 - 240 = 3856 bytes they are 0.83
    // percent.
    EXPECT_NE(r.out.find(": 00000020\ntail "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("32 / 3856 bytes (  0.83%) used\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("[solidheap] "), std::string::npos) << r.err;
    // The request had alignment 0 and is traced with the granule of 8.
    EXPECT_NE(r.err.find(" size 16 align 8\n"), std::string::npos) << r.err;
}

} // namespace
