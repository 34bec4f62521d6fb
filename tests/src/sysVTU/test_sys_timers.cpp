/*
 * Checks the frame timers, the root of the heap tree and the fragmentation record. Each test body
 * runs in a child process, so a deliberate abort or a newly made root heap ends with that child.
 * The parent then judges the exit and the error text. The timers are tested alone first, then as
 * members of the system object, which needs a root heap made before it.
 */
#include <cstdint>
#include <cstring>
#include <string>

#include "HeapInfo.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "SysTimers.h"
#include "System.h"
#include "tests/src/sysVTU/system_child.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

TEST(SysTimers, StartsWithSixtyFourSwitchedOffTimersAndCountsFrames) {
    // In a child: the timers are never destroyed (the destructor stops).
    auto r = inChild([] {
        SysTimers* t = new SysTimers();
        HCHECK(std::strcmp(t->name, "sysTimers") == 0);
        HCHECK_EQ(t->frameCount, -1);
        HCHECK_EQ(t->timerCount, 64);
        for (const TimerInf& timer : t->timers) {
            HCHECK(std::strcmp(timer.name, "noname") == 0);
            // Masking first lets other flag bits be set without failing the check.
            HCHECK_EQ(timer.flags & TimerInf::kOff, TimerInf::kOff);
        }
        // The count starts at -1, so the first frame is number 0; starting and stopping a timer
        // within it does not move the count.
        t->newFrame();
        HCHECK_EQ(t->frameCount, 0);
        t->startTimer("draw", true);
        t->stopTimer("draw");
        t->newFrame();
        HCHECK_EQ(t->frameCount, 1);
    });
    EXPECT_CHILD_OK(r);
}

TEST(SysTimers, DestroyingThemStops) {
    auto r = inChild([] { delete new SysTimers(); });
    EXPECT_TRUE(r.aborted()) << r.err;
    EXPECT_NE(r.err.find("有りえないー　有りえない― ザマシメック！！\n"), std::string::npos) << r.err;
}

TEST(SystemObject, MakesItsTimersAndTheHeapTreeRoot) {
    auto r = inChild([] {
        makeRoot(8u << 20);
        System* s = new System();
        HCHECK(s->timers != nullptr && s->heapInfo != nullptr);
        HCHECK_EQ(s->timers->frameCount, -1);
        HCHECK(std::strcmp(s->heapInfo->name, "root") == 0);
        HCHECK(s->heapInfo->root == s->heapInfo && s->heapInfo->current == s->heapInfo);
        HCHECK(s->heapInfo->children.getFirstLink() == nullptr);
        // Both live in the system heap, made while it was current.
        HCHECK(s->heapInfo->getDisposerHeap() == s->systemHeap);
        HCHECK(QKRHeap::findFromRoot(s->timers) == s->systemHeap);
        // With no status record to hand back, the start gives null, and the start, end and dump
        // together must leave the root without children.
        HCHECK(s->heapStatusStart("probe", s->systemHeap) == nullptr);
        s->heapStatusEnd("probe");
        s->heapStatusDump(true);
        HCHECK(s->heapInfo->children.getFirstLink() == nullptr);
    });
    EXPECT_CHILD_OK(r);
}

// Free space split in two: the fragmentation is what lies outside the
// largest free block.
TEST(HeapCheck, FragmentationTotalFreeAndNothingOnTheCurrentHeap) {
    auto r = inChild([] {
        QKRExpHeap* root = makeRoot(1u << 20);
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, root, false);
        // The heap_check calls take no heap argument, so this one must be current before they run.
        heap->becomeCurrentHeap();
        void* a = heap->alloc(0x1000, 4);
        // This block keeps the 0x1000-byte hole apart from the roughly 0xEF00 bytes behind it;
        // without it the two would join and nothing would be fragmented.
        void* b = heap->alloc(0x100, 4);
        HCHECK(a != nullptr && b != nullptr);
        heap->free(a); // a hole before b, the rest of the heap after it
        const std::uint32_t total = heap->getTotalFreeSize();
        const std::uint32_t largest = heap->getFreeSize();
        HCHECK(largest < total);
        heap_check::recordFragmentation("after the hole");
        HCHECK(std::strcmp(heap_check::lastRecord().name, "after the hole") == 0);
        HCHECK_EQ(heap_check::lastRecord().fragmented, total - largest);
        HCHECK_EQ(heap_check::totalFreeSize(), total);
        HCHECK_EQ(heap_check::nothing(), 0u);
        // Whole again: nothing is fragmented.
        heap->free(b);
        // With both blocks freed the space joins up, so total and largest are equal and their
        // difference is 0.
        heap_check::recordFragmentation("whole");
        HCHECK_EQ(heap_check::lastRecord().fragmented, 0u);
        HCHECK_EQ(heap_check::totalFreeSize(), heap->getFreeSize());
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
