/*
 * Drives the guest message queue through init, send, jam and receive, and checks both what the
 * calls return and what the record's count and first fields hold. Messages are small integers
 * dressed as pointers, so a value read back shows which message came out and in what order. Where
 * a call has to block, a guest thread runs it, and the test watches static atomics to see how far
 * it got. The thread bodies capture nothing, so whatever they share with the test is static.
 */
#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"
#include "pc_port/bramlow_stubs/os/os_queue.h"
#include "tests/pc_port/bramlow_stubs/os_test_util.h"

using namespace std::chrono_literals;
using ostest::ends;
using ostest::eventually;
using ostest::start;

namespace {
// Turns a number into a message. The tests never dereference the result, so values such as 1 or
// 0xA need no memory behind them.
pc_os_message msg(uintptr_t v) { return reinterpret_cast<pc_os_message>(v); }
uintptr_t val(pc_os_message m) { return reinterpret_cast<uintptr_t>(m); }
} // namespace

// With a single slot, the second send finds the queue full: without the block flag it is refused,
// with the flag it waits until a receive makes room.
TEST(MessageQueue, FullQueueRefusesOrWaitsForRoom) {
    static pc_os_message_queue_record q;
    static pc_os_message slot[1];
    static std::atomic<int> sent{0};
    pc_os_init_message_queue(&q, slot, 1);
    EXPECT_EQ(pc_os_send_message(&q, msg(1), 0), 1);
    EXPECT_EQ(pc_os_send_message(&q, msg(2), 0), 0);
    EXPECT_EQ(q.count, 1);
    pc_os_thread_record t;
    ASSERT_TRUE(start(t, [](void*) -> void* {
        // Adding 10 keeps a returned 0 apart from a call that has not returned: sent stays 0 while
        // blocked, becomes 11 on success and would be 10 on a refusal.
        sent = pc_os_send_message(&q, msg(3), kPcOsMessageBlock) + 10;
        return nullptr;
    }));
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(sent.load(), 0);
    pc_os_message m = nullptr;
    // Taking message 1 empties the only slot, which lets the waiting send of 3 finish.
    EXPECT_EQ(pc_os_receive_message(&q, &m, 0), 1);
    EXPECT_EQ(val(m), 1u);
    ASSERT_TRUE(ends(t));
    EXPECT_EQ(sent.load(), 11);
    EXPECT_EQ(pc_os_receive_message(&q, &m, kPcOsMessageBlock), 1);
    EXPECT_EQ(val(m), 3u);
    EXPECT_EQ(pc_os_receive_message(&q, &m, 0), 0);
}

TEST(MessageQueue, JamGoesInFrontAndNullOutDropsTheOldest) {
    pc_os_message_queue_record q;
    pc_os_message slots[4];
    pc_os_init_message_queue(&q, slots, 4);
    pc_os_send_message(&q, msg(0xA), 0);
    pc_os_send_message(&q, msg(0xB), 0);
    // The order is now C, A, B. The receive without an output pointer must still use up C, or the
    // next one would not yield A.
    EXPECT_EQ(pc_os_jam_message(&q, msg(0xC), 0), 1);
    pc_os_message m = nullptr;
    EXPECT_EQ(pc_os_receive_message(&q, nullptr, 0), 1); // C, not stored
    EXPECT_EQ(pc_os_receive_message(&q, &m, 0), 1);
    EXPECT_EQ(val(m), 0xAu);
    EXPECT_EQ(pc_os_receive_message(&q, &m, 0), 1);
    EXPECT_EQ(val(m), 0xBu);
    EXPECT_EQ(q.count, 0);
}

// The deque is the reference: a send goes to its back, a jam to its front, and each receive must
// match what the deque has in front.
TEST(MessageQueue, RingKeepsItsOrderAcrossManyWraps) {
    pc_os_message_queue_record q;
    pc_os_message slots[3];
    pc_os_init_message_queue(&q, slots, 3);
    std::deque<uintptr_t> model;
    uintptr_t next = 1;
    for (int round = 0; round < 50; ++round) {
        int puts = 1 + round % 3;
        for (int i = 0; i < puts && model.size() < 3; ++i) {
            // Mixes jams in at changing places. Round 2 sends 4 and 5 and then jams 6, so the
            // receives must give 6, 4, 5.
            if ((round + i) % 4 == 0) {
                ASSERT_EQ(pc_os_jam_message(&q, msg(next), 0), 1);
                model.push_front(next++);
            } else {
                ASSERT_EQ(pc_os_send_message(&q, msg(next), 0), 1);
                model.push_back(next++);
            }
        }
        // 7 leaves 1 when divided by 3, so takes equals puts and every round ends empty. The ring
        // is filled with 1, 2 and 3 messages in turn.
        int takes = 1 + (round * 7) % 3;
        for (int i = 0; i < takes && !model.empty(); ++i) {
            pc_os_message m = nullptr;
            ASSERT_EQ(pc_os_receive_message(&q, &m, 0), 1);
            ASSERT_EQ(val(m), model.front());
            model.pop_front();
        }
        ASSERT_EQ(q.count, int32_t(model.size()));
        // Whether a receive or a jam moved the front, it must stay an index into the three slots.
        ASSERT_GE(q.first, 0);
        ASSERT_LT(q.first, 3);
    }
}

// A capacity of zero or less, or no array, can never offer room, so even a blocking call has to
// return 0 instead of waiting forever.
TEST(MessageQueue, QueueWithoutRoomAnswersAtOnce) {
    pc_os_message slots[1];
    struct Case {
        pc_os_message* array;
        int32_t capacity;
    };
    for (Case c : {Case{slots, 0}, Case{slots, -5}, Case{nullptr, 4}}) {
        pc_os_message_queue_record q;
        pc_os_init_message_queue(&q, c.array, c.capacity);
        for (int32_t flags : {0, kPcOsMessageBlock}) {
            // The 7 is a marker: a failed receive must leave the caller's variable as it was.
            pc_os_message m = msg(7);
            EXPECT_EQ(pc_os_send_message(&q, msg(1), flags), 0) << c.capacity;
            EXPECT_EQ(pc_os_jam_message(&q, msg(1), flags), 0) << c.capacity;
            EXPECT_EQ(pc_os_receive_message(&q, &m, flags), 0) << c.capacity;
            EXPECT_EQ(val(m), 7u);
            EXPECT_EQ(q.count, 0);
            EXPECT_EQ(q.first, 0);
        }
    }
    EXPECT_EQ(pc_os_send_message(nullptr, msg(1), kPcOsMessageBlock), 0);
    EXPECT_EQ(pc_os_receive_message(nullptr, nullptr, kPcOsMessageBlock), 0);
}

TEST(MessageQueue, BlockingReceiveGivesUpTheInterruptLockWhileItWaits) {
    static pc_os_message_queue_record q;
    static pc_os_message slot[2];
    static std::atomic<int> stage{0};
    static bool held_after = false;
    static uintptr_t got = 0;
    pc_os_init_message_queue(&q, slot, 2);
    pc_os_thread_record t;
    ASSERT_TRUE(start(t, [](void*) -> void* {
        // Interrupts go off before stage is set, so this test's own disable call can only get
        // through once the receive has let go of the lock. A receive that kept it would hang the
        // test.
        pc_os_disable_interrupts();
        stage = 1;
        pc_os_message m = nullptr;
        pc_os_receive_message(&q, &m, kPcOsMessageBlock);
        got = val(m);
        held_after = pc_os_holds_interrupt_lock();
        pc_os_enable_interrupts();
        return nullptr;
    }));
    ASSERT_TRUE(eventually([] { return stage.load() == 1; }));
    // This thread can turn interrupts off while the other waits, and send
    // with them off (a non-blocking send keeps the lock).
    ASSERT_EQ(pc_os_disable_interrupts(), 1);
    EXPECT_EQ(pc_os_send_message(&q, msg(42), 0), 1);
    EXPECT_TRUE(pc_os_holds_interrupt_lock());
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(pc_os_is_thread_terminated(&t), 0); // it needs the lock back to return
    pc_os_enable_interrupts();
    ASSERT_TRUE(ends(t));
    EXPECT_EQ(got, 42u);
    EXPECT_TRUE(held_after);
}

TEST(MessageQueue, ManySendersAndReceiversOnOneSmallQueueLoseNothing) {
    // Senders wait for room and receivers for messages on the same queue, so
    // each side's wake-ups must reach the other side's waiters every time.
    constexpr int kSenders = 3, kReceivers = 3, kEach = 2000;
    static pc_os_message_queue_record q;
    static pc_os_message slots[2];
    static std::atomic<uint64_t> sum{0};
    static std::atomic<int> received{0};
    pc_os_init_message_queue(&q, slots, 2);
    // Statics outlive the test body, so the totals are cleared in case the test is repeated in one
    // process.
    sum = 0;
    received = 0;
    pc_os_thread_record senders[kSenders], receivers[kReceivers];
    for (auto& t : receivers)
        ASSERT_TRUE(start(t, [](void*) -> void* {
            for (;;) {
                pc_os_message m = nullptr;
                pc_os_receive_message(&q, &m, kPcOsMessageBlock);
                // Zero is free to serve as the end mark because the senders' values start at 1.
                if (val(m) == 0) return nullptr; // the end
                sum += val(m);
                ++received;
            }
        }));
    for (int i = 0; i < kSenders; ++i)
        ASSERT_TRUE(start(
            senders[i],
            [](void* arg) -> void* {
                // Gives each sender a range of its own: 1 to 2000, 2001 to 4000 and 4001 to 6000.
                const uintptr_t base = reinterpret_cast<uintptr_t>(arg) * kEach;
                for (uintptr_t n = 1; n <= kEach; ++n) {
                    // Some in front: jam takes the same wake-up path.
                    if (n % 5 == 0)
                        pc_os_jam_message(&q, msg(base + n), kPcOsMessageBlock);
                    else
                        pc_os_send_message(&q, msg(base + n), kPcOsMessageBlock);
                }
                return nullptr;
            },
            reinterpret_cast<void*>(uintptr_t(i))));
    for (auto& t : senders) ASSERT_TRUE(ends(t));
    // Sent only after all senders have ended, or a receiver could quit with messages still to
    // come. One zero per receiver is enough, as each returns on the first it takes.
    for (int i = 0; i < kReceivers; ++i) pc_os_send_message(&q, msg(0), kPcOsMessageBlock);
    for (auto& t : receivers) ASSERT_TRUE(ends(t));
    uint64_t want = 0;
    for (uint64_t i = 0; i < kSenders; ++i)
        for (uint64_t n = 1; n <= kEach; ++n) want += i * kEach + n;
    // The count shows a lost or doubled message, the sum a changed one.
    EXPECT_EQ(received.load(), kSenders * kEach);
    EXPECT_EQ(sum.load(), want);
    EXPECT_EQ(q.count, 0);
}

TEST(MessageQueue, QueuesBeyondTheRegistryAndForgottenOnesStillWork) {
    // More queues than host slots: the rest share one lock, yet each still
    // wakes its own waiter. Forgetting their memory gives the slots back.
    constexpr int kQueues = kPcOsMessageQueueSlots + 64;
    static std::vector<pc_os_message_queue_record> queues(kQueues);
    static std::vector<pc_os_message> slots(kQueues);
    testing::internal::CaptureStderr();
    // Registered in index order, so the last queue is among the 64 that get no slot of their own.
    for (int i = 0; i < kQueues; ++i) pc_os_init_message_queue(&queues[i], &slots[i], 1);
    static std::atomic<uintptr_t> got{0};
    got = 0;
    pc_os_thread_record t;
    ASSERT_TRUE(start(t, [](void*) -> void* {
        pc_os_message m = nullptr;
        pc_os_receive_message(&queues.back(), &m, kPcOsMessageBlock);
        got = val(m);
        return nullptr;
    }));
    // Leaves out the last queue, whose receiver is blocked meanwhile. Traffic on the others,
    // including those that share its lock, must neither hang nor end that wait.
    for (int i = 0; i < kQueues - 1; ++i) {
        pc_os_message m = nullptr;
        ASSERT_EQ(pc_os_send_message(&queues[i], msg(uintptr_t(i + 1)), 0), 1) << i;
        ASSERT_EQ(pc_os_receive_message(&queues[i], &m, 0), 1) << i;
        ASSERT_EQ(val(m), uintptr_t(i + 1));
    }
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(pc_os_send_message(&queues.back(), msg(99), kPcOsMessageBlock), 1);
    ASSERT_TRUE(ends(t));
    EXPECT_EQ(got.load(), 99u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("message queues"), std::string::npos);

    // Done only after the waiter has ended, since it was using the last record. Afterwards the
    // first and the last queue must both work when initialised again.
    pc_os_forget_range(queues.data(), queues.data() + kQueues);
    pc_os_message m = nullptr;
    for (int i : {0, kQueues - 1}) {
        pc_os_init_message_queue(&queues[i], &slots[i], 1);
        EXPECT_EQ(pc_os_send_message(&queues[i], msg(5), 0), 1);
        EXPECT_EQ(pc_os_receive_message(&queues[i], &m, kPcOsMessageBlock), 1);
        EXPECT_EQ(val(m), 5u);
    }
}
