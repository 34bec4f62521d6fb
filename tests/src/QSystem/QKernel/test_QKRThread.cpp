/*
 * Exercises threads that keep their object, stack, record and message buffer in a heap, and tasks
 * that work through requests in order and answer on a reply queue. Much of it is about endings: a
 * thread has to be gone before its object changes or its record is freed, and a task has to finish
 * the request it is running. Each body runs through inChild and starts with makeRoot. The work
 * happens on other threads, so jobs and run methods report through atomics, which the bodies poll
 * with waitFor.
 */
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <unistd.h>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeapInternal.h"
#include "QSystem/QKernel/QKRThread.h"
#include "tests/src/QSystem/QKernel/heap_child.h"

using heaptest::freeBlocks;
using heaptest::inChild;
using heaptest::makeRoot;
using heaptest::usedBlocks;

namespace {

// Waits up to two seconds for `done`.
template <class F>
bool waitFor(F done) {
    for (int i = 0; i < 2000; i++) {
        if (done()) return true;
        usleep(1000);
    }
    // One more look after the last sleep, so a condition that came true during it still counts.
    return done();
}

// Nothing resets these globals, yet the tests expect exact counts from zero, such as 4 calls in
// one and 1 in the next. Each child therefore has to start with fresh values.
std::atomic<int> g_running{0};
std::atomic<bool> g_gate{false};
std::atomic<int> g_calls{0};

void blockingJob(void*) {
    // Counted before the wait, so a test can tell that the job has started and is held at the
    // gate.
    g_running++;
    while (!g_gate.load()) usleep(500);
    g_calls++;
}

void countingJob(void*) { g_calls++; }

TEST(QKRTask, RefusesRequestsPastItsCapacity) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x40000, nullptr, false);
        QKRTask* task = QKRTask::create(4, 16, 0x4000, heap);
        HCHECK(task != nullptr);
        HCHECK_EQ(task->getHeap(), heap);
        HCHECK_EQ(task->getRequestCount(), 4);
        HCHECK(QKRTask::getTaskList().getNumLinks() == 1);
        pc_os_message replies[8];
        pc_os_message_queue_record replyQueue;
        pc_os_init_message_queue(&replyQueue, replies, 8);
        task->setReplyQueue(&replyQueue);

        HCHECK(task->request(blockingJob, nullptr, reinterpret_cast<pc_os_message>(1)));
        HCHECK(waitFor([] { return g_running.load() == 1; }));
        // The running request keeps its slot until it is done.
        HCHECK(task->request(countingJob, nullptr, reinterpret_cast<pc_os_message>(2)));
        HCHECK(task->request(countingJob, nullptr, reinterpret_cast<pc_os_message>(3)));
        HCHECK(task->request(countingJob, nullptr, reinterpret_cast<pc_os_message>(4)));
        // One running and three waiting requests fill all four slots, so the fifth is refused at
        // once instead of waiting for room.
        HCHECK(!task->request(countingJob, nullptr, reinterpret_cast<pc_os_message>(5)));
        g_gate = true;
        // Replies arrive in the order of the requests. Receiving the fourth also means that all
        // four jobs have run, because a reply follows its job; the count can be checked without
        // polling.
        for (std::uintptr_t want = 1; want <= 4; want++) {
            pc_os_message got = nullptr;
            pc_os_receive_message(&replyQueue, &got, kPcOsMessageBlock);
            HCHECK_EQ(reinterpret_cast<std::uintptr_t>(got), want);
        }
        HCHECK_EQ(g_calls.load(), 4);
        // Free again: four more fit.
        HCHECK(waitFor([&] {
            for (int i = 0; i < 4; i++)
                // The task clears a slot with an atomic store after its reply.
                if (std::atomic_ref(task->getRequests()[i].func).load()) return false;
            return true;
        }));
        // These start only after every slot was seen cleared. A reply alone does not prove that
        // its slot is free, so requesting right after the last reply could still be refused.
        for (int i = 0; i < 4; i++) HCHECK(task->request(countingJob, nullptr, nullptr));
        HCHECK(waitFor([] { return g_calls.load() == 8; }));
    });
    EXPECT_CHILD_OK(r);
}

// A cleared slot is one whose function is null, so a request with a null function needs its own
// rule: it is accepted, then dropped. The first reply to arrive is therefore 8, not 7, and only
// one call is counted.
TEST(QKRTask, NullFunctionIsConsumedWithoutCallOrReply) {
    auto r = inChild([] {
        makeRoot();
        QKRTask* task = QKRTask::create(2, 16, 0x2000, nullptr);
        pc_os_message replies[4];
        pc_os_message_queue_record replyQueue;
        pc_os_init_message_queue(&replyQueue, replies, 4);
        task->setReplyQueue(&replyQueue);
        HCHECK(task->request(nullptr, nullptr, reinterpret_cast<pc_os_message>(7)));
        usleep(20000); // consumed by now
        HCHECK(task->request(countingJob, nullptr, reinterpret_cast<pc_os_message>(8)));
        pc_os_message got = nullptr;
        pc_os_receive_message(&replyQueue, &got, kPcOsMessageBlock);
        HCHECK_EQ(reinterpret_cast<std::uintptr_t>(got), 8u);
        HCHECK_EQ(g_calls.load(), 1);
        usleep(20000);
        // Flag 0 does not block, so an empty queue answers 0 here and shows that no late reply to
        // the null request came in.
        HCHECK_EQ(pc_os_receive_message(&replyQueue, &got, 0), 0);
    });
    EXPECT_CHILD_OK(r);
}

struct Worker : QKRThread {
    std::atomic<int> runs{0};
    // The stack size is rounded down: 0x4010 bytes asked for come back as 0x4000 in the test
    // below.
    Worker(QKRHeap* heap) : QKRThread(heap, 0x4010, 4, 16) {}
    void* run() override {
        runs++;
        pc_os_message m = waitMessage();
        // The returned message becomes the exit value in the thread record, which lets the test
        // follow the 42 it sends all the way through.
        return m;
    }
};

TEST(QKRThread, StackRecordAndQueueLiveInTheHeap) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x40000, nullptr, false);
        Worker* w = new (heap, 0) Worker(heap);
        HCHECK_EQ(w->getHeap(), heap);
        HCHECK_EQ(w->getStackSize(), 0x4000u);
        // findFromRoot searches for the heap that owns an address, so this proves where the stack
        // really lies and not just which heap the thread names.
        HCHECK_EQ(QKRHeap::findFromRoot(w->getStack()), heap);
        HCHECK_EQ(QKRHeap::findFromRoot(w->getThreadRecord()), heap);
        HCHECK_EQ(reinterpret_cast<std::uintptr_t>(w->getStack()) % 32, 0u);
        HCHECK_EQ(reinterpret_cast<std::uintptr_t>(w->getThreadRecord()) % 32, 0u);
        HCHECK_EQ(heap->getSize(w->getStack()), 0x4000);
        HCHECK_EQ(usedBlocks(heap), 4); // object, stack, record, message buffer
        HCHECK_EQ(QKRThread::getThreadList().getNumLinks(), 1u);
        // Held at its start gate until resumed.
        usleep(20000);
        HCHECK_EQ(w->runs.load(), 0);
        w->resume();
        HCHECK(waitFor([&] { return w->runs.load() == 1; }));
        HCHECK(w->sendMessage(reinterpret_cast<pc_os_message>(42)));
        HCHECK(waitFor([&] { return pc_os_is_thread_terminated(w->getThreadRecord()) != 0; }));
        // The record is itself a heap block that the delete below gives back, so the exit value
        // has to be read first.
        HCHECK_EQ(reinterpret_cast<std::uintptr_t>(w->getThreadRecord()->exit_value), 42u);
        delete w;
        // A single free block means that all four blocks were returned and merged with the space
        // around them.
        HCHECK_EQ(freeBlocks(heap), 1);
        HCHECK_EQ(QKRThread::getThreadList().getNumLinks(), 0u);

        // A thread still waiting at its gate is cancelled; all four blocks go back.
        Worker* idle = new (heap, 0) Worker(heap);
        HCHECK(!pc_os_is_thread_terminated(idle->getThreadRecord()));
        delete idle;
        HCHECK_EQ(usedBlocks(heap), 0);
        HCHECK(heap->check());
    });
    EXPECT_CHILD_OK(r);
}

TEST(QKRThread, WrapsAnExistingRecord) {
    auto r = inChild([] {
        QKRExpHeap* root = makeRoot();
        // The record belongs to the test and not to a heap, so the wrapper has no heap and no
        // stack of its own, and deleting it returns just the object and the message buffer.
        static pc_os_thread_record mainRecord;
        QKRThread* t = new QKRThread(&mainRecord, 8);
        HCHECK_EQ(t->getHeap(), nullptr);
        HCHECK_EQ(t->getStackSize(), 0u);
        HCHECK_EQ(usedBlocks(root), 2); // the object and the message buffer
        HCHECK(t->sendMessage(reinterpret_cast<pc_os_message>(1)));
        // Sender and receiver are the same thread here; the wait returns at once because the
        // message is already in the buffer.
        HCHECK_EQ(t->waitMessage(), reinterpret_cast<pc_os_message>(1));
        delete t;
        HCHECK_EQ(usedBlocks(root), 0);
    });
    EXPECT_CHILD_OK(r);
}

std::atomic<bool> g_destroyed{false};

// Deletes itself from its own thread and carries on until the cancel takes
// effect, at its next blocking host call.
struct SelfDestroyer : QKRThread {
    explicit SelfDestroyer(QKRHeap* heap) : QKRThread(heap, 0x1000, 2, 16) {}
    void* run() override {
        // The object is gone after this line, so the rest of the method may touch only globals and
        // statics, no members.
        delete this;
        g_destroyed = true;
        static pc_os_message slot[1];
        static pc_os_message_queue_record never;
        pc_os_init_message_queue(&never, slot, 1);
        // Nobody sends to this queue, so the thread stays in this call until the cancel ends it.
        pc_os_receive_message(&never, nullptr, kPcOsMessageBlock);
        return nullptr;
    }
};

TEST(QKRThread, SelfDestructionKeepsTheRecordUntilTheThreadHasEnded) {
    zbtest::ChildOptions opt;
    opt.env["BRIMWATER_HEAP_FILL"] = "1";
    auto r = inChild(
        [] {
            makeRoot();
            QKRExpHeap* heap = QKRExpHeap::create(0x40000, nullptr, false);
            auto* t = new (heap, 0) SelfDestroyer(heap);
            // Taken before resume, because the thread deletes its object soon after and t must not
            // be used from then on.
            auto* record = reinterpret_cast<unsigned char*>(t->getThreadRecord());
            t->resume();
            HCHECK(waitFor([] { return g_destroyed.load(); }));
            // The record is the last block to go, once the thread has ended.
            HCHECK(waitFor([&] { return usedBlocks(heap) == 0; }));
            // The record's memory is free by now and may be marked as off limits for a memory
            // checker; the mark has to go before the bytes are read.
            qkr::unpoison(record, sizeof(pc_os_thread_record));
            int filled = 0;
            for (size_t i = 0; i < sizeof(pc_os_thread_record); i++) filled += record[i] == 0xDD;
            // Nothing wrote into the record after it was freed and filled.
            HCHECK_EQ(filled, int(sizeof(pc_os_thread_record)));
            HCHECK(heap->check());
        },
        opt);
    EXPECT_CHILD_OK(r);
}

} // namespace

namespace {

// Two levels over the thread object, as the loader thread has: the thread
// counts its messages into the object until it is cancelled.
class CountingThread : public QKRThread {
public:
    explicit CountingThread(QKRHeap* heap) : QKRThread(heap, 0x4000, 4, 16) {}
    // stop has to come before anything else here. run uses seen and the virtual table, and both
    // are about to go once this body is left.
    ~CountingThread() override { stop(); }
    void* run() override {
        // The loop has no exit of its own; the thread leaves it by being cancelled. Null messages
        // are not counted, so senders use values other than zero.
        for (;;)
            if (waitMessage()) seen.fetch_add(1);
    }
    std::atomic<int> seen{0};
};

class LeafThread : public CountingThread {
public:
    explicit LeafThread(QKRHeap* heap, bool* endedFirst) : CountingThread(heap), mEndedFirst(endedFirst) {}
    ~LeafThread() override {
        // The most derived destructor runs first, so the thread must be stopped here: by the time
        // the base destructor calls stop, the object is no longer a LeafThread. That second call
        // then finds the thread already ended.
        stop();
        *mEndedFirst = pc_os_is_thread_terminated(getThreadRecord()) != 0;
    }

private:
    // Points to a variable outside the object, so the result can still be read after the delete.
    bool* mEndedFirst;
};

std::atomic<bool> g_slowJobStarted{false};
std::atomic<bool> g_slowJobDone{false};

void slowJob(void*) {
    g_slowJobStarted = true;
    // Keeps the job running long enough for the delete in the test to arrive in the middle of it.
    usleep(20000);
    g_slowJobDone = true;
}

} // namespace

// The thread still runs the object's own code while the object is destroyed
// from another thread: it has to be gone before the first destructor rewrites
// anything of it.
TEST(QKRThread, DestroyingARunningThreadEndsItBeforeTheObjectChanges) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x40000, nullptr, false);
        bool endedFirst = false;
        auto* t = new (heap, 0) LeafThread(heap, &endedFirst);
        t->resume();
        for (int i = 1; i <= 3; i++) HCHECK(t->sendMessageBlock(reinterpret_cast<pc_os_message>(std::uintptr_t(i))));
        // Once all three are counted, the thread is known to be inside its loop, so the delete
        // meets a running thread and not one still at its gate.
        HCHECK(waitFor([t] { return t->seen.load() == 3; }));
        delete t;
        HCHECK(endedFirst);
        HCHECK_EQ(usedBlocks(heap), 0);
        HCHECK(heap->check());
    });
    EXPECT_CHILD_OK(r);
}

// Stopping twice, or a thread never resumed, is no fault.
TEST(QKRThread, StopIsIdempotentAndEndsAThreadAtItsGate) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x40000, nullptr, false);
        auto* t = new (heap, 0) CountingThread(heap);
        t->stop();
        HCHECK(pc_os_is_thread_terminated(t->getThreadRecord()));
        t->stop();
        HCHECK_EQ(t->seen.load(), 0);
        // The destructor calls stop a third time, and the blocks must still all go back.
        delete t;
        HCHECK_EQ(usedBlocks(heap), 0);
    });
    EXPECT_CHILD_OK(r);
}

// A task destroyed while a request runs lets the request finish first.
TEST(QKRTask, DestroyingATaskWaitsForTheRunningRequest) {
    auto r = inChild([] {
        makeRoot();
        QKRExpHeap* heap = QKRExpHeap::create(0x40000, nullptr, false);
        QKRTask* task = QKRTask::create(2, 16, 0x4000, heap);
        HCHECK(task->request(slowJob, nullptr, nullptr));
        // Without this wait the delete could come before the job had begun, and the test would not
        // cover a running request.
        HCHECK(waitFor([] { return g_slowJobStarted.load(); }));
        delete task;
        // Checked without polling: the job must be finished by the time delete returns.
        HCHECK(g_slowJobDone.load());
        HCHECK(QKRTask::getTaskList().getNumLinks() == 0);
    });
    EXPECT_CHILD_OK(r);
}
