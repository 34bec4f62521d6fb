// The pooled entries of the pop-up managers: the base asks nothing of its
// owner and changes nothing, and an entry dies with the heap it was made in.
#include <gtest/gtest.h>

#include "CarryInfoMgr.h"
#include "tests/src/QSystem/QKernel/heap_child.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

struct CountingOwner final : CarryInfoOwner {
    void getCarryInfoParam(CarryInfoParam&) override { asked++; }
    int asked = 0;
};

// An entry kind that keeps every default of the base.
struct PlainEntry final : InfoListBase<CarryInfoOwner, PlainEntry> {
    explicit PlainEntry(int* destroyed_ = nullptr) : destroyed(destroyed_) {}
    ~PlainEntry() override {
        if (destroyed) (*destroyed)++;
    }
    int* destroyed;
};

TEST(InfoListBase, TheDefaultOperationsLeaveEntryAndOwnerAlone) {
    CountingOwner owner;
    PlainEntry before, entry, after;
    entry.owner = &owner;
    entry.prev = &before;
    entry.next = &after;
    InfoListBase<CarryInfoOwner, PlainEntry>& base = entry;
    base.init();
    base.update();
    EXPECT_EQ(owner.asked, 0);
    EXPECT_EQ(entry.owner, &owner);
    EXPECT_EQ(entry.prev, &before);
    EXPECT_EQ(entry.next, &after);
}

TEST(InfoListBase, AnEntryDiesWithItsHeap) {
    auto r = inChild([] {
        makeRoot(1u << 20);
        QKRExpHeap* heap = QKRExpHeap::create(0x10000, nullptr, false);
        int destroyed = 0;
        new (heap, 4) PlainEntry(&destroyed);
        new (heap, 4) PlainEntry(&destroyed);
        heap->freeAll();
        HCHECK_EQ(destroyed, 2);
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
