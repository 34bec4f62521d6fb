// The auxiliary-RAM heap nodes, the kernel's set-up and the task thread with
// its request pages, and the callback lists.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRArchive.h"
#include "pc_port/bramlow_stubs/audio/pc_aram.h"
#include "tests/support/rarc_writer.h"
#include "tests/src/QSystem/QAudio/audio_system_fixture.h"

namespace {

using qastest::AudioKernel;
using qastest::TaskThread;

// Placement is compared relative to the parent, because the parent's own address depends on where
// the auxiliary-RAM heap put it. The node must lie at or after the parent's start, or the unsigned
// difference wraps.
uint64_t offsetIn(const QASHeap& parent, const QASHeap& node) { return node.getStart() - parent.getStart(); }

// A parent placed at a round address, for placement cases.
struct PlacedParent {
    QASHeap parent;
    // An AudioKernel must exist before this runs, since the block comes from the kernel's heap;
    // tests therefore declare the kernel first, and it is destroyed last. EXPECT is used because
    // gtest's ASSERT returns from the function, which a constructor does not allow.
    explicit PlacedParent(uint32_t size) { EXPECT_TRUE(QASHeap::alloc(&parent, QASKernel::getAramHeap(), size)); }
    ~PlacedParent() { QASHeap::free(&parent); }
};

TEST(QASHeap, OneByteTakesThirtyTwo) {
    AudioKernel k;
    PlacedParent p(1024);
    QASHeap a, b;
    ASSERT_TRUE(QASHeap::alloc(&a, &p.parent, 1));
    EXPECT_EQ(a.getSize(), 32u);
    ASSERT_TRUE(QASHeap::alloc(&b, &p.parent, 1));
    EXPECT_EQ(offsetIn(p.parent, b), 32u);
}

TEST(QASHeap, PlacesAfterTheCursorThenTheSmallestGap) {
    AudioKernel k;
    PlacedParent p(512);
    QASHeap a, b, c, d;
    ASSERT_TRUE(QASHeap::alloc(&a, &p.parent, 100));
    ASSERT_TRUE(QASHeap::alloc(&b, &p.parent, 100));
    ASSERT_TRUE(QASHeap::alloc(&c, &p.parent, 100));
    EXPECT_EQ(offsetIn(p.parent, a), 0u);
    EXPECT_EQ(offsetIn(p.parent, b), 128u);
    EXPECT_EQ(offsetIn(p.parent, c), 256u);
    EXPECT_EQ(p.parent.getCursor(), &c);

    // B's hole stays: the room after the cursor C is tried first.
    ASSERT_TRUE(QASHeap::free(&b));
    ASSERT_TRUE(QASHeap::alloc(&d, &p.parent, 64));
    EXPECT_EQ(offsetIn(p.parent, d), 384u);
    EXPECT_EQ(p.parent.getCursor(), &d);

    // 64 bytes remain after D: 100 goes into B's 128-byte hole.
    QASHeap e;
    ASSERT_TRUE(QASHeap::alloc(&e, &p.parent, 100));
    EXPECT_EQ(offsetIn(p.parent, e), 128u);
    QASHeap f;
    // What is left is 64 bytes after D at 448, and 100 needs 128, so the request fails.
    EXPECT_FALSE(QASHeap::alloc(&f, &p.parent, 100));
    // The 64 bytes after D would hold 32 more, so it is the node's state that refuses this: a node
    // has to be freed before it can be placed again.
    EXPECT_FALSE(QASHeap::alloc(&e, &p.parent, 32)); // already placed
}

// Five blocks of 160 at 0..800 and a last one filling 800..1024: the cursor
// has no room after it, so requests go to the gaps.
struct FullParent {
    // Declared first, so the parent is placed before the blocks need it and is destroyed after
    // them. Both 160 and 224 are multiples of 32, so no rounding shifts the offsets.
    PlacedParent p{1024};
    QASHeap n[5];
    QASHeap last;
    FullParent() {
        for (QASHeap& h : n) EXPECT_TRUE(QASHeap::alloc(&h, &p.parent, 160));
        EXPECT_TRUE(QASHeap::alloc(&last, &p.parent, 224));
    }
};

TEST(QASHeap, BestFitTakesTheSmallestGap) {
    AudioKernel k;
    FullParent f;
    QASHeap::free(&f.n[1]);
    // Freeing two neighbours leaves one gap of 320. The request for 100 needs 128 and picks the
    // 160 at 640, the tighter fit; that leaves 32 there, so the second request has to go to 160.
    QASHeap::free(&f.n[2]); // 160..480: 320 bytes
    QASHeap::free(&f.n[4]); // 640..800: 160 bytes
    QASHeap x, y;
    ASSERT_TRUE(QASHeap::alloc(&x, &f.p.parent, 100));
    EXPECT_EQ(offsetIn(f.p.parent, x), 640u);
    ASSERT_TRUE(QASHeap::alloc(&y, &f.p.parent, 100));
    EXPECT_EQ(offsetIn(f.p.parent, y), 160u);
}

TEST(QASHeap, BestFitTakesTheEarlierOfEqualGaps) {
    AudioKernel k;
    FullParent f;
    QASHeap::free(&f.n[1]); // 160..320
    QASHeap::free(&f.n[3]); // 480..640
    QASHeap x, y;
    ASSERT_TRUE(QASHeap::alloc(&x, &f.p.parent, 100));
    EXPECT_EQ(offsetIn(f.p.parent, x), 160u);
    // The first request left 32 bytes of the gap at 160, too few for 128, so the second takes the
    // other gap.
    ASSERT_TRUE(QASHeap::alloc(&y, &f.p.parent, 100));
    EXPECT_EQ(offsetIn(f.p.parent, y), 480u);
}

TEST(QASHeap, TailPlacementEndsWhereTheNextChildBegins) {
    AudioKernel k;
    PlacedParent p(1024);
    QASHeap a, t;
    ASSERT_TRUE(QASHeap::alloc(&a, &p.parent, 64));
    ASSERT_TRUE(QASHeap::allocTail(&t, &p.parent, 100));
    // 100 rounds to 128, so the block covers 896..1024. The next tail block of 32 ends where this
    // one begins, at 864..896, while normal placement goes on from the cursor at the front.
    EXPECT_EQ(t.getStart() + t.getSize(), p.parent.getStart() + p.parent.getSize());
    EXPECT_EQ(p.parent.getCursor(), &a); // the cursor does not move
    QASHeap b;
    ASSERT_TRUE(QASHeap::alloc(&b, &p.parent, 64));
    QASHeap t2;
    ASSERT_TRUE(QASHeap::allocTail(&t2, &p.parent, 32));
    EXPECT_EQ(t2.getStart() + t2.getSize(), t.getStart());
}

struct OrderOwner : QASDisposer {
    std::vector<int>* order;
    int id;
    OrderOwner(std::vector<int>* o, int i) : order(o), id(i) {}
    void onDispose() override { order->push_back(id); }
};

TEST(QASHeap, FreeingAParentFreesItsChildrenFirst) {
    AudioKernel k;
    std::vector<int> order;
    // The owners are declared before the heaps that point at them, so they are destroyed after
    // them.
    OrderOwner ownParent(&order, 0), ownA(&order, 1), ownB(&order, 2), ownGrand(&order, 3);
    QASHeap parent(&ownParent), a(&ownA), b(&ownB), grand(&ownGrand);
    ASSERT_TRUE(QASHeap::alloc(&parent, QASKernel::getAramHeap(), 1024));
    ASSERT_TRUE(QASHeap::alloc(&a, &parent, 256));
    ASSERT_TRUE(QASHeap::alloc(&grand, &a, 32));
    ASSERT_TRUE(QASHeap::alloc(&b, &parent, 256));
    ASSERT_TRUE(QASHeap::free(&parent));
    // The order is depth first: the grandchild before its parent a, then a, b and last the freed
    // block itself. An owner is thus told while the blocks above its own are still to be disposed
    // of.
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2, 0}));
    EXPECT_FALSE(a.isPlaced());
    // A second free of the same node is refused, and it adds nothing to the order.
    EXPECT_FALSE(QASHeap::free(&parent));
}

TEST(QASKernel, AramAreaStartsWhereTheHostsUserAreaAndTheAramManagersAudioAreaStart) {
    EXPECT_EQ(kQASAramStart, pc_ar_get_base());
    // The kernel's ARAM manager reserves its audio area first, from the
    // allocator's start.
    pc_ar_init();
    EXPECT_EQ(pc_ar_alloc(0x900000), kQASAramStart);
    pc_ar_init();
    QASKernel::setupAramHeap(kQASAramStart + 5, 0x1000);
    EXPECT_EQ(QASKernel::getAramHeap()->getStart(), kQASAramStart + 32);
    // The start is rounded up to 32 but the end stays at start + 5 + 0x1000, so the heap loses the
    // 27 bytes skipped: 4096 + 5 − 32 = 4069.
    EXPECT_EQ(QASKernel::getAramHeap()->getSize(), 0x1000u + 5 - 32);
    // This test sets up the heap without an AudioKernel, so it has to reset the kernel state
    // itself before other tests run.
    QASKernel::resetForTests();
}

// ------------------------------------------------------------ task thread

TEST(QASTaskThread, ArgumentsUpToOneThousandAndEightBytesFitAPage) {
    AudioKernel k;
    std::vector<uint8_t> bytes(1009, 7);
    QASCommandRecord* fits = QASTaskThread::allocCallStack([](void*) {}, bytes.data(), 1008);
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->payload()[1007], 7);
    // The record was never run, so it is released by hand; a live record keeps its page from being
    // reused.
    QASTaskThread::releaseRecord(fits);
    EXPECT_EQ(QASTaskThread::allocCallStack([](void*) {}, bytes.data(), 1009), nullptr);
}

TEST(QASTaskThread, ASpentFullPageIsReusedFromItsStart) {
    AudioKernel k;
    uint8_t arg[500] = {};
    QASCommandRecord* first = QASTaskThread::allocCallStack([](void*) {}, arg, 500);
    QASCommandRecord* second = QASTaskThread::allocCallStack([](void*) {}, arg, 480);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    QASRequestPage* page = QASKernel::getRequestBuffer()->newest;
    QASTaskThread::releaseRecord(first);
    QASTaskThread::releaseRecord(second);
    // The two spent records held 980 bytes of arguments, so 100 more would not fit after them.
    // Nothing on the page is live, though, so it is rewound and the record lands at the start of
    // its data.
    QASCommandRecord* third = QASTaskThread::allocCallStack([](void*) {}, arg, 100);
    EXPECT_EQ(QASKernel::getRequestBuffer()->newest, page);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(third), page->data);

    // With a record still live, a full page gets a new one in front of it;
    // the old one goes once its last record has run.
    QASCommandRecord* big = QASTaskThread::allocCallStack([](void*) {}, arg, 500);
    // 100 and 500 bytes are live on the old page and another 500 would pass 1008, so a new page
    // becomes the newest and links to the old one.
    QASCommandRecord* next = QASTaskThread::allocCallStack([](void*) {}, arg, 500);
    ASSERT_NE(QASKernel::getRequestBuffer()->newest, page);
    EXPECT_EQ(QASKernel::getRequestBuffer()->newest->next, page);
    QASTaskThread::releaseRecord(third);
    QASTaskThread::releaseRecord(big);
    EXPECT_EQ(QASKernel::getRequestBuffer()->newest->next, nullptr);
    QASTaskThread::releaseRecord(next);
}

// Records held live until the command heap has no page left: the next one
// is refused with one line, and once they run the pages serve again.
TEST(QASTaskThread, AFullCommandHeapRefusesTheRequestWithOneLine) {
    AudioKernel k;
    // Two records of 900 bytes cannot share a page, so each one held here pins a page of its own.
    uint8_t arg[900] = {};
    std::vector<QASCommandRecord*> held;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 1000; ++i) {
        QASCommandRecord* record = QASTaskThread::allocCallStack([](void*) {}, arg, sizeof arg);
        if (!record) break;
        held.push_back(record);
    }
    ASSERT_LT(held.size(), 1000u) << "the command heap never filled";
    // A second refusal after the one that ended the loop: with two drops in the captured text,
    // finding the line once shows that it is not repeated.
    EXPECT_EQ(QASTaskThread::allocCallStack([](void*) {}, arg, sizeof arg), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "[qaudio] the command heap is full: a request was dropped\n";
    EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << "told once";
    for (QASCommandRecord* record : held) QASTaskThread::releaseRecord(record);
    EXPECT_NE(QASTaskThread::allocCallStack([](void*) {}, arg, sizeof arg), nullptr);
}

// Filled on the task thread, whose allocations go to the audio system heap
// the test tears down: so nothing here allocates.
struct TaskLog {
    std::mutex mutex;
    std::condition_variable cv;
    uintptr_t values[4] = {};
    int count = 0;
};
TaskLog gTaskLog;

// The value and the count change under one lock, so a waiter that sees the count also sees the
// value. A test may send at most four tasks after resetting the count, the size of the array.
void noteTask(uintptr_t value) {
    std::lock_guard<std::mutex> lock(gTaskLog.mutex);
    gTaskLog.values[gTaskLog.count++] = value;
    gTaskLog.cv.notify_all();
}

TEST(QASTaskThread, SendTaskRunsInOrderOnTheTaskThreadAndStoresTheResult) {
    AudioKernel k(TaskThread::Started);
    gTaskLog.count = 0;
    uint32_t result = 0;
    // The value is wider than 32 bits on purpose: the callback must get it whole, while the result
    // word takes 0x100000007 cut to 7.
    ASSERT_TRUE(QASKernel::sendTask(0x100000007ull, &result, noteTask));
    ASSERT_TRUE(QASKernel::sendTask(8, nullptr, noteTask));
    std::unique_lock<std::mutex> lock(gTaskLog.mutex);
    // The predicate covers tasks that finish before the wait begins. Tasks run in order, so once
    // the second is noted the first one's result has been stored and can be read.
    gTaskLog.cv.wait(lock, [] { return gTaskLog.count == 2; });
    EXPECT_EQ(gTaskLog.values[0], 0x100000007ull);
    EXPECT_EQ(gTaskLog.values[1], 8u);
    EXPECT_EQ(result, 7u); // the low 32 bits
}

// -------------------------------------------------------------- callbacks

int32_t gOnceCalls = 0;
int32_t runsOnce(void*) {
    ++gOnceCalls;
    return -1;
}
// The user pointer must be an int that outlives the registration. Answering 0 keeps the entry in
// the list.
int32_t counts(void* user) {
    ++*static_cast<int*>(user);
    return 0;
}

TEST(QASCallbackMgr, ANegativeAnswerRemovesTheEntryAndSixteenFit) {
    QASCallbackMgr list;
    gOnceCalls = 0;
    int kept = 0;
    ASSERT_TRUE(list.regist(runsOnce, nullptr));
    list.callback();
    list.callback();
    EXPECT_EQ(gOnceCalls, 1);

    // Filling all sixteen places also shows that the entry which removed itself gave its place
    // back.
    for (int i = 0; i < QASCallbackMgr::kEntries; ++i) ASSERT_TRUE(list.regist(counts, &kept));
    EXPECT_FALSE(list.regist(counts, &kept));
    list.callback();
    EXPECT_EQ(kept, 16);
    EXPECT_TRUE(list.reject(counts, &kept)); // every entry of the pair
    list.callback();
    EXPECT_EQ(kept, 16);
    // The pair was registered sixteen times and a single reject took them all, so there is nothing
    // left to remove and the answer is false.
    EXPECT_FALSE(list.reject(counts, &kept));
}

} // namespace

// ---------------------------------------------------------- resource loader

namespace {

uint32_t gLoadedResult = 0;
uintptr_t gLoadedUser = 0;
void noteLoaded(uint32_t result, uintptr_t user) {
    gLoadedResult = result;
    gLoadedUser = user;
}

TEST(QASResourceLoader, ReadsEntriesByIdAndAnswersZeroForNone) {
    AudioKernel k;
    zbtest::RarcWriter w("snd");
    w.root().file("first.bin", "0123456789");
    w.root().file("second.bin", "abcdef");
    std::vector<uint8_t> image = w.build();
    QKRMemArchive archive(image.data(), uint32_t(image.size()), false);
    const auto id = uint16_t(w.layout().entry_index.at("second.bin"));

    EXPECT_EQ(QASResourceLoader::getResourceSize(&archive, id), 6u);
    EXPECT_EQ(QASResourceLoader::getResourceSize(&archive, 0x7777), 0u);
    // Zeroed, because the file's six bytes carry no terminator and the string comparison below
    // relies on the zeros after them.
    char buffer[32] = {};
    EXPECT_EQ(QASResourceLoader::loadResource(&archive, id, buffer, 32), 32u); // the size asked
    EXPECT_STREQ(buffer, "abcdef");
    EXPECT_EQ(QASResourceLoader::loadResource(&archive, 0x7777, buffer, 32), 0u);

    char async[4] = {};
    EXPECT_EQ(QASResourceLoader::loadResourceAsync(&archive, id, async, 4, noteLoaded, 99), 1);
    // Checked right after the call with no wait, so the callback must have run before
    // loadResourceAsync returns. The buffer of four cuts the six-byte file to "abcd" and leaves no
    // room for a terminator.
    EXPECT_EQ(gLoadedResult, 4u); // what the archive read
    EXPECT_EQ(gLoadedUser, 99u);
    EXPECT_EQ(std::string(async, 4), "abcd");
}

} // namespace
