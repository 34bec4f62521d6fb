#include <atomic>
#include <cstdint>
#include <thread>
#include <unistd.h>

#include "Delegate.h"
#include "DvdThread.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "tests/src/QSystem/QKernel/heap_child.h"

using heaptest::inChild;
using heaptest::makeRoot;

namespace {

// A delegate body that waits for the test to open its gate, so commands can
// be caught queued and running.
struct GatedJob {
    std::atomic<bool> gate{false};
    std::atomic<int> started{0};
    std::atomic<int>* order = nullptr;
    int id = 0;
    int seenAt = -1;

    void work() {
        started++;
        while (!gate.load()) usleep(200);
        if (order) seenAt = (*order)++;
    }
};

template <class F>
bool waitFor(F done) {
    for (int i = 0; i < 4000 && !done(); i++) usleep(500);
    return done();
}

TEST(DvdThread, CommandStartsQueuedWithItsDefaults) {
    auto r = inChild([] {
        makeRoot();
        DvdThreadCommand c;
        HCHECK(c.delegate == nullptr);
        HCHECK_EQ(c.mode, 1);
        HCHECK_EQ(c.alignment, 32u);
        HCHECK_EQ(c.direction, 1);
        HCHECK_EQ(int(c.getState()), 0);
        HCHECK(c.heap == nullptr && c.path == nullptr && c.result == nullptr);
        // "DTLF" read as one big-endian word.
        const unsigned char word[4] = {'D', 'T', 'L', 'F'};
        HCHECK_EQ(DvdThreadCommand::kDoneMessage,
                  std::uint32_t(word[0]) << 24 | std::uint32_t(word[1]) << 16 | std::uint32_t(word[2]) << 8 | word[3]);
    });
    EXPECT_CHILD_OK(r);
}

// Two commands sent back to back run in order; the non-blocking queries
// follow them from queued to done.
TEST(DvdThread, CommandsRunInOrderAndSyncAllCountsDown) {
    auto r = inChild([] {
        makeRoot();
        DvdThread* thread = new DvdThread(0x8000, 16, 29);
        std::atomic<int> order{0};
        GatedJob a, b;
        a.order = b.order = &order;
        Delegate<GatedJob> da(&a, &GatedJob::work), db(&b, &GatedJob::work);
        DvdThreadCommand ca, cb;
        HCHECK(!thread->sync(&ca, true)); // never sent
        ca.setDelegate(&da);
        cb.setDelegate(&db);
        thread->sendCommand(&ca);
        thread->sendCommand(&cb);
        HCHECK(waitFor([&] { return a.started.load() == 1; }));
        HCHECK_EQ(int(ca.getState()), 1);
        HCHECK(!thread->sync(&ca, true));
        HCHECK_EQ(thread->syncAll(true), 2);
        HCHECK_EQ(b.started.load(), 0);
        a.gate = true;
        HCHECK(waitFor([&] { return b.started.load() == 1; }));
        HCHECK(thread->sync(&ca, true));
        HCHECK_EQ(thread->syncAll(true), 1);
        b.gate = true;
        HCHECK(thread->sync(&cb, false));
        HCHECK_EQ(thread->syncAll(true), 0);
        HCHECK_EQ(a.seenAt, 0);
        HCHECK_EQ(b.seenAt, 1);
    });
    EXPECT_CHILD_OK(r);
}

// Nothing pending means every command is done: the loader takes a command
// off the list before it marks it done, and a query between the two must not
// answer "nothing pending" while the command itself is not done yet.
TEST(DvdThread, NothingPendingMeansEveryCommandIsDone) {
    auto r = inChild([] {
        makeRoot();
        DvdThread* thread = new DvdThread(0x8000, 16, 29);
        GatedJob job;
        job.gate = true;
        Delegate<GatedJob> d(&job, &GatedJob::work);
        DvdThreadCommand c;
        c.setDelegate(&d);
        for (int i = 0; i < 3000; i++) {
            thread->sendCommand(&c);
            while (thread->syncAll(true) != 0) {}
            HCHECK(thread->sync(&c, true));
        }
        thread->sendCommand(&c);
        HCHECK_EQ(thread->syncAll(false), 0);
        HCHECK(thread->sync(&c, true));
    });
    EXPECT_CHILD_OK(r);
}

// A blocking sync on a command already done leaves its reply queue alone; a
// blocking syncAll waits for every command sent.
TEST(DvdThread, BlockingWaits) {
    auto r = inChild([] {
        makeRoot();
        DvdThread* thread = new DvdThread(0x8000, 16, 29);
        GatedJob a;
        a.gate = true;
        Delegate<GatedJob> da(&a, &GatedJob::work);
        DvdThreadCommand c;
        c.setDelegate(&da);
        thread->sendCommand(&c);
        HCHECK(waitFor([&] { return thread->sync(&c, true); }));
        HCHECK_EQ(c.doneQueue.count, 1); // the completion nobody had to read
        HCHECK(thread->sync(&c, false));
        HCHECK_EQ(c.doneQueue.count, 1);

        // Sent again: the old completion does not end the new wait early.
        GatedJob slow[3];
        Delegate<GatedJob> ds[3] = {
            {&slow[0], &GatedJob::work}, {&slow[1], &GatedJob::work}, {&slow[2], &GatedJob::work}};
        DvdThreadCommand cs[3];
        for (int i = 0; i < 3; i++) {
            cs[i].setDelegate(&ds[i]);
            thread->sendCommand(&cs[i]);
        }
        c.setDelegate(&da);
        thread->sendCommand(&c);
        for (auto& s : slow) s.gate = true;
        HCHECK_EQ(thread->syncAll(false), 0);
        for (auto& s : slow) HCHECK_EQ(s.started.load(), 1);
        HCHECK_EQ(int(c.getState()), 2);
        HCHECK_EQ(a.started.load(), 2);
    });
    EXPECT_CHILD_OK(r);
}

// A full queue holds the sender back until the loader takes a command off
// it; then every command still runs, in the order sent.
TEST(DvdThread, AFullQueueHoldsTheSenderUntilTheLoaderMakesRoom) {
    auto r = inChild([] {
        makeRoot();
        DvdThread* thread = new DvdThread(0x8000, 2, 29); // room for two waiting commands
        std::atomic<int> order{0};
        GatedJob jobs[4];
        for (GatedJob& j : jobs) j.order = &order;
        for (int i = 1; i < 4; i++) jobs[i].gate = true;
        Delegate<GatedJob> ds[4] = {{&jobs[0], &GatedJob::work},
                                    {&jobs[1], &GatedJob::work},
                                    {&jobs[2], &GatedJob::work},
                                    {&jobs[3], &GatedJob::work}};
        DvdThreadCommand cs[4];
        for (int i = 0; i < 4; i++) cs[i].setDelegate(&ds[i]);
        thread->sendCommand(&cs[0]);
        HCHECK(waitFor([&] { return jobs[0].started.load() == 1; })); // the loader holds it, the queue is empty
        std::atomic<int> sent{0};
        std::thread sender([&] {
            for (int i = 1; i < 4; i++) {
                thread->sendCommand(&cs[i]);
                sent++;
            }
        });
        HCHECK(waitFor([&] { return sent.load() == 2; }));
        usleep(20000);
        HCHECK_EQ(sent.load(), 2); // the third waits for room
        HCHECK_EQ(thread->syncAll(true), 4);
        jobs[0].gate = true;
        sender.join();
        HCHECK_EQ(thread->syncAll(false), 0);
        for (int i = 0; i < 4; i++) HCHECK_EQ(jobs[i].seenAt, i);
        delete thread;
    });
    EXPECT_CHILD_OK(r);
}

TEST(DvdThread, DelegateCommandWithoutDelegateStops) {
    auto r = inChild([] {
        makeRoot();
        DvdThread* thread = new DvdThread(0x8000, 16, 29);
        DvdThreadCommand c;
        c.setDelegate(nullptr);
        thread->sendCommand(&c);
        thread->sync(&c, false);
    });
    EXPECT_TRUE(r.aborted()) << r.out << r.err;
    EXPECT_NE(r.err.find("loader command without a delegate"), std::string::npos) << r.err;
}

// A loader job that switches to a scratch heap and holds there until the
// test has allocated on the main thread.
struct HeapSwitchingJob {
    QKRHeap* scratch = nullptr;
    QKRHeap* startedOn = nullptr;
    bool ownBlockInScratch = false;
    std::atomic<bool> switched{false};
    std::atomic<bool> mainDone{false};

    void work() {
        startedOn = QKRHeap::getCurrentHeap();
        QKRHeap* before = scratch->becomeCurrentHeap();
        switched = true;
        while (!mainDone.load()) usleep(200);
        int* mine = new int(3);
        ownBlockInScratch = QKRHeap::findFromRoot(mine) == scratch;
        delete mine;
        before->becomeCurrentHeap();
    }
};

// The job's heap switch is the loader thread's alone: the main thread's
// blocks stay in its own heap while the job works on another, and the job
// starts on the heap its sender had current.
TEST(DvdThread, AJobsHeapSwitchLeavesTheMainThreadsHeapAlone) {
    auto r = inChild([] {
        QKRExpHeap* root = makeRoot(4u << 20);
        QKRExpHeap* mainHeap = QKRExpHeap::create(0x40000, root, false);
        QKRExpHeap* scratch = QKRExpHeap::create(0x40000, root, false);
        mainHeap->becomeCurrentHeap();
        DvdThread* thread = new DvdThread(0x8000, 16, 29);
        HeapSwitchingJob job;
        job.scratch = scratch;
        Delegate<HeapSwitchingJob> d(&job, &HeapSwitchingJob::work);
        DvdThreadCommand c;
        c.setDelegate(&d);
        thread->sendCommand(&c);
        HCHECK(waitFor([&] { return job.switched.load(); }));
        int stray = 0;
        for (int i = 0; i < 200; i++) {
            int* p = new int(i);
            if (QKRHeap::findFromRoot(p) != mainHeap) stray++;
            delete p;
        }
        HCHECK_EQ(stray, 0);
        HCHECK(QKRHeap::getCurrentHeap() == mainHeap);
        job.mainDone = true;
        HCHECK(thread->sync(&c, false));
        HCHECK(job.startedOn == mainHeap);
        HCHECK(job.ownBlockInScratch);
        HCHECK(QKRHeap::getCurrentHeap() == mainHeap);
        delete thread;
    });
    EXPECT_CHILD_OK(r);
}

} // namespace
