/*
 * Follows guest threads from creation through resume, suspend, cancel and exit, and checks the
 * record's fields at each stage. Thread bodies report through static or global atomics, which the
 * test polls before it acts, so that steps on both sides happen in a known order. Local objects
 * with counting destructors show whether a thread's stack was unwound, and a probe of the
 * interrupt lock shows whether a finished thread left it taken. The last tests cover thread
 * queues, including a full registry, which needs a child process because it ends the program.
 */
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"
#include "pc_port/bramlow_stubs/os/os_queue.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "tests/pc_port/bramlow_stubs/os_test_util.h"
#include "tests/support/child_process.h"

using namespace std::chrono_literals;
using ostest::ends;
using ostest::eventually;
using ostest::start;

namespace {

// Set by the destructor of a local object of a thread function: shows that a
// cancel unwound the thread's frames.
std::atomic<int> g_unwound{0};
// A normal return runs this destructor too, so the cancel tests also check that the code after the
// wait was not reached.
struct UnwindWitness {
    ~UnwindWitness() { g_unwound.fetch_add(1); }
};

// Takes the lock and drops it at once, so the probe leaves nothing held. The answer holds only for
// that moment, which is why several callers poll it.
bool interrupt_lock_is_free() {
    if (!pc_os_try_take_interrupt_lock()) return false;
    pc_os_drop_interrupt_lock();
    return true;
}

} // namespace

// Creation already makes a host thread and a start record, but the function must not run before a
// resume.
TEST(GuestThread, NeverResumedThreadNeverRunsAndCancelEndsIt) {
    static std::atomic<bool> ran{false};
    pc_os_thread_record t;
    ASSERT_EQ(pc_os_create_thread(
                  &t,
                  [](void*) -> void* {
                      ran = true;
                      return nullptr;
                  },
                  nullptr, nullptr, 0, 12, 0),
              1);
    EXPECT_EQ(t.state, kPcOsThreadReady);
    EXPECT_EQ(t.priority, 12);
    EXPECT_EQ(t.base_priority, 12);
    EXPECT_NE(t.host_handle, 0u);
    EXPECT_NE(t.start_record, nullptr);
    EXPECT_EQ(pc_os_is_thread_terminated(&t), 0);
    // Gives a thread started by mistake the time to show itself.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(ran.load());
    pc_os_cancel_thread(&t); // joins: the thread is gone when it returns
    EXPECT_EQ(t.state, kPcOsThreadEnded);
    EXPECT_EQ(t.host_handle, 0u);
    EXPECT_EQ(pc_os_is_thread_terminated(&t), 1);
    EXPECT_FALSE(ran.load());
}

// The body waits for go, so the second resume reaches a thread that is certainly still running.
TEST(GuestThread, ResumeRunsTheFunctionOnceAndKeepsItsResult) {
    static std::atomic<int> runs{0};
    static pc_os_thread_record* seen_self = nullptr;
    static uint16_t seen_state = 0;
    static std::atomic<bool> go{false};
    pc_os_thread_record t;
    ASSERT_EQ(pc_os_create_thread(
                  &t,
                  [](void* arg) -> void* {
                      runs.fetch_add(1);
                      seen_self = pc_os_get_current_thread();
                      seen_state = seen_self->state;
                      while (!go.load()) std::this_thread::sleep_for(1ms);
                      // Returning the argument plus one checks both directions: 0x1000 goes in and
                      // 0x1001 must end up in exit_value.
                      return static_cast<char*>(arg) + 1;
                  },
                  reinterpret_cast<void*>(0x1000), nullptr, 0, 20, 0),
              1);
    pc_os_resume_thread(&t);
    ASSERT_TRUE(eventually([] { return runs.load() == 1; }));
    pc_os_resume_thread(&t); // a second resume changes nothing
    go = true;
    ASSERT_TRUE(ends(t));
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(seen_self, &t);
    EXPECT_EQ(seen_state, kPcOsThreadRunning);
    EXPECT_EQ(t.exit_value, reinterpret_cast<void*>(0x1001));
    EXPECT_TRUE(eventually([&] { return t.start_record == nullptr; }));
    EXPECT_EQ(pc_os_get_thread_priority(&t), 20);
    EXPECT_EQ(pc_os_get_thread_priority(nullptr), 0);

    pc_os_cancel_thread(&t); // ended: ignored
    EXPECT_EQ(t.exit_value, reinterpret_cast<void*>(0x1001));

    // A copy from before the calls: resuming or suspending the main thread must return 0 and leave
    // its suspend count alone.
    pc_os_thread_record main_copy = pc_os_main_thread_record;
    EXPECT_EQ(pc_os_get_current_thread(), &pc_os_main_thread_record);
    EXPECT_EQ(pc_os_resume_thread(&pc_os_main_thread_record), 0);
    EXPECT_EQ(pc_os_suspend_thread(&pc_os_main_thread_record), 0);
    EXPECT_EQ(pc_os_main_thread_record.suspend_count, main_copy.suspend_count);
    EXPECT_EQ(pc_os_create_thread(
                  nullptr, [](void*) -> void* { return nullptr; }, nullptr, nullptr, 0, 0, 0),
              0);
    // Creation is refused without a function, just as it is without a record.
    EXPECT_EQ(pc_os_create_thread(&t, nullptr, nullptr, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(pc_os_is_thread_terminated(nullptr), 1);
    // Detaching works on an ended thread too. The mask looks at the one flag and ignores other
    // attributes.
    pc_os_detach_thread(&t);
    EXPECT_EQ(t.attributes & kPcOsThreadDetached, kPcOsThreadDetached);
}

TEST(GuestThread, SuspendingItselfWaitsForAResume) {
    static std::atomic<int> stage{0};
    pc_os_thread_record t;
    ASSERT_TRUE(start(t, [](void*) -> void* {
        stage = 1;
        pc_os_suspend_thread(pc_os_get_current_thread());
        stage = 2;
        while (stage.load() != 3) std::this_thread::sleep_for(1ms);
        return nullptr;
    }));
    // Waits for the state and not for stage, because stage becomes 1 just before the suspend call.
    // A resume sent in that gap would come too early.
    ASSERT_TRUE(eventually([&] { return ostest::state_of(t) == kPcOsThreadWaiting; }));
    EXPECT_EQ(t.suspend_count, 1);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(stage.load(), 1);
    pc_os_resume_thread(&t);
    ASSERT_TRUE(eventually([] { return stage.load() == 2; }));
    EXPECT_EQ(ostest::state_of(t), kPcOsThreadRunning);
    EXPECT_EQ(t.suspend_count, 0);
    // Suspending another thread only marks it.
    pc_os_suspend_thread(&t);
    EXPECT_EQ(t.suspend_count, 1);
    EXPECT_EQ(t.state, kPcOsThreadRunning);
    // The thread's suspend count is still 1 here, yet it must run to its end, since only a thread
    // that suspends itself stops.
    stage = 3;
    ASSERT_TRUE(ends(t));
}

// Cancelling threads blocked in each kind of wait unwinds them.
struct BlockedCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    pc_os_thread_func body;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BlockedCase. Without it, failures would print the raw bytes of the struct.
void PrintTo(const BlockedCase& c, std::ostream* os) { *os << c.name; }

namespace {
// The bodies are plain functions without captures, so the objects they block on are globals. The
// test initialises them again for each case.
pc_os_message_queue_record g_queue;
pc_os_message g_slots[2];
pc_os_mutex_record g_mutex;
pc_os_cond_record g_cond;
pc_os_thread_queue_record g_sleepers;
// A body sets g_blocked just before its wait and g_passed just after it. A cancelled thread must
// leave them at 1 and 0.
std::atomic<int> g_blocked{0};
std::atomic<int> g_passed{0};

void* receive_forever(void*) {
    UnwindWitness w;
    g_blocked = 1;
    pc_os_message m;
    pc_os_receive_message(&g_queue, &m, kPcOsMessageBlock);
    g_passed = 1;
    return nullptr;
}
// The two null messages fill both slots without blocking, so the third send has to wait. This
// relies on the test giving the queue a capacity of 2.
void* send_to_full_queue(void*) {
    UnwindWitness w;
    pc_os_send_message(&g_queue, nullptr, 0);
    pc_os_send_message(&g_queue, nullptr, 0);
    g_blocked = 1;
    pc_os_send_message(&g_queue, nullptr, kPcOsMessageBlock);
    g_passed = 1;
    return nullptr;
}
// Locks two levels deep and never unlocks, so the mutex can only be free afterwards if the
// cancelled wait gave up both.
void* wait_on_condition(void*) {
    UnwindWitness w;
    pc_os_lock_mutex(&g_mutex);
    pc_os_lock_mutex(&g_mutex);
    g_blocked = 1;
    pc_os_wait_cond(&g_cond, &g_mutex);
    g_passed = 1;
    return nullptr;
}
void* sleep_on_queue(void*) {
    UnwindWitness w;
    pc_os_disable_interrupts(); // given up while asleep; not taken back when cancelled
    g_blocked = 1;
    pc_os_sleep_thread(&g_sleepers);
    g_passed = 1;
    return nullptr;
}
// Nobody resumes this thread, so the cancel alone can end the suspension.
void* suspend_self(void*) {
    UnwindWitness w;
    g_blocked = 1;
    pc_os_suspend_thread(pc_os_get_current_thread());
    g_passed = 1;
    return nullptr;
}
} // namespace

class CancelBlocked : public ::testing::TestWithParam<BlockedCase> {};

TEST_P(CancelBlocked, UnwindsTheThreadAndFreesWhatItWaitedOn) {
    // Every case starts afresh, because an earlier one may have left its mark: the send case
    // leaves two messages in the queue.
    pc_os_init_message_queue(&g_queue, g_slots, 2);
    pc_os_init_mutex(&g_mutex);
    pc_os_init_cond(&g_cond);
    pc_os_init_thread_queue(&g_sleepers);
    g_blocked = 0;
    g_passed = 0;
    g_unwound = 0;
    pc_os_thread_record t;
    ASSERT_TRUE(start(t, GetParam().body));
    ASSERT_TRUE(eventually([] { return g_blocked.load() == 1; }));
    std::this_thread::sleep_for(20ms); // let it reach the wait
    // The cancel waits for the thread to finish, so the checks below can read the results without
    // polling.
    pc_os_cancel_thread(&t);
    EXPECT_EQ(t.state, kPcOsThreadEnded);
    EXPECT_EQ(g_unwound.load(), 1);
    EXPECT_EQ(g_passed.load(), 0);
    // Matters most for the sleep case, which turned interrupts off and was cancelled before it
    // could turn them on.
    EXPECT_TRUE(interrupt_lock_is_free());
    EXPECT_EQ(pc_os_try_lock_mutex(&g_mutex), 1); // a cancelled condition wait leaves the mutex free
    pc_os_unlock_mutex(&g_mutex);
}

// The generator turns each case's name into a suffix, so a single wait can be picked by name, such
// as one ending in /Receive.
INSTANTIATE_TEST_SUITE_P(Waits, CancelBlocked,
                         ::testing::Values(BlockedCase{"Receive", receive_forever},
                                           BlockedCase{"Send", send_to_full_queue},
                                           BlockedCase{"ConditionWait", wait_on_condition},
                                           BlockedCase{"Sleep", sleep_on_queue}, BlockedCase{"Suspend", suspend_self}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A thread that cancels itself carries on until it reaches a wait. Here after_cancel gets to 1,
// and the receive on an empty queue then unwinds the thread before it can become 2.
TEST(GuestThread, CancellingItselfEndsAtTheNextWait) {
    static std::atomic<int> after_cancel{0};
    static pc_os_message_queue_record q;
    static pc_os_message slot[1];
    pc_os_init_message_queue(&q, slot, 1);
    g_unwound = 0;
    pc_os_thread_record t;
    ASSERT_TRUE(start(t, [](void*) -> void* {
        UnwindWitness w;
        pc_os_cancel_thread(pc_os_get_current_thread());
        after_cancel = 1; // the cancel itself returns
        pc_os_message m;
        pc_os_receive_message(&q, &m, kPcOsMessageBlock);
        after_cancel = 2;
        return nullptr;
    }));
    ASSERT_TRUE(ends(t));
    ASSERT_TRUE(eventually([] { return g_unwound.load() == 1; }));
    EXPECT_EQ(after_cancel.load(), 1);
}

// Leaves with interrupts off and never turns them on, so the exit itself has to release the lock.
// It must also run destructors, keep 0x55 as the result and not return to the body.
TEST(GuestThread, ExitEndsTheThreadWithItsValueAndReleasesInterrupts) {
    static std::atomic<int> after_exit{0};
    g_unwound = 0;
    pc_os_thread_record t;
    ASSERT_TRUE(start(t, [](void*) -> void* {
        UnwindWitness w;
        pc_os_disable_interrupts();
        pc_os_exit_thread(reinterpret_cast<void*>(0x55));
        after_exit = 1;
        return nullptr;
    }));
    ASSERT_TRUE(ends(t));
    ASSERT_TRUE(eventually([] { return g_unwound.load() == 1; }));
    EXPECT_EQ(after_exit.load(), 0);
    EXPECT_EQ(t.exit_value, reinterpret_cast<void*>(0x55));
    EXPECT_TRUE(eventually(interrupt_lock_is_free));
}

// Its owner may reuse a record it sees ended, so a thread leaving through
// exit is not reported ended while it still unwinds and cleans up.
TEST(GuestThread, AnExitingThreadIsNotEndedUntilItsCleanUpIsDone) {
    static pc_os_thread_record t;
    // Starts at -1 so that a destructor that never ran is not mistaken for the expected answer 0.
    static std::atomic<int> endedWhileUnwinding{-1};
    struct Witness {
        // Runs on the exiting thread while its stack unwinds and asks about that same thread,
        // which must not count as ended yet.
        ~Witness() { endedWhileUnwinding = pc_os_is_thread_terminated(&t); }
    };
    ASSERT_TRUE(start(t, [](void*) -> void* {
        Witness w;
        pc_os_exit_thread(nullptr);
        return nullptr;
    }));
    ASSERT_TRUE(ends(t));
    EXPECT_EQ(endedWhileUnwinding.load(), 0);
    EXPECT_EQ(t.start_record, nullptr);
}

// The plain return has to give the lock back as well, or every later user of interrupts would be
// stuck.
TEST(GuestThread, ThreadReturningWithInterruptsOffLetsOthersIn) {
    pc_os_thread_record t;
    ASSERT_TRUE(start(t, [](void*) -> void* {
        pc_os_disable_interrupts();
        return nullptr;
    }));
    ASSERT_TRUE(ends(t));
    EXPECT_TRUE(eventually(interrupt_lock_is_free));
}

TEST(ThreadQueue, OneWakeupWakesEverySleeper) {
    static pc_os_thread_queue_record q;
    static std::atomic<int> asleep{0}, awake{0};
    pc_os_init_thread_queue(&q);
    auto sleeper = [](void*) -> void* {
        asleep.fetch_add(1);
        pc_os_sleep_thread(&q);
        awake.fetch_add(1);
        return nullptr;
    };
    pc_os_thread_record a, b;
    ASSERT_TRUE(start(a, sleeper));
    ASSERT_TRUE(start(b, sleeper));
    ASSERT_TRUE(eventually([] { return asleep.load() == 2; }));
    // Each sleeper counts itself before it calls sleep, so the pause lets both get into the queue.
    // A wake-up sent earlier could miss one.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(awake.load(), 0);
    pc_os_wakeup_thread(&q);
    EXPECT_TRUE(eventually([] { return awake.load() == 2; }, 2000ms));
    // Ends a sleeper that was not woken before its record goes out of scope. For threads that have
    // already ended the call is ignored.
    pc_os_cancel_thread(&a);
    pc_os_cancel_thread(&b);
    pc_os_thread_queue_record never_registered{};
    pc_os_wakeup_thread(&never_registered); // ignored
    pc_os_sleep_thread(nullptr);
}

TEST(ThreadQueue, SleepGivesUpTheInterruptLockUntilWoken) {
    static pc_os_thread_queue_record q;
    static std::atomic<int> stage{0};
    static bool held_after = false;
    pc_os_init_thread_queue(&q);
    pc_os_thread_record t;
    ASSERT_TRUE(start(t, [](void*) -> void* {
        pc_os_disable_interrupts();
        stage = 1;
        pc_os_sleep_thread(&q);
        held_after = pc_os_holds_interrupt_lock();
        pc_os_enable_interrupts();
        return nullptr;
    }));
    ASSERT_TRUE(eventually([] { return stage.load() == 1; }));
    // The thread took the lock before stage 1 and gives it up only inside the sleep, so finding it
    // free shows that the sleep has begun. No timed pause is needed before the wake-up.
    ASSERT_TRUE(eventually(interrupt_lock_is_free));
    pc_os_wakeup_thread(&q);
    ASSERT_TRUE(ends(t));
    EXPECT_TRUE(held_after);
}

// The test runs its own program again as a child, which takes the first branch, while the parent
// judges the child's output and how it ended.
TEST(ThreadQueue, FullRegistryEndsInitAndMakesSleepsReturn) {
    if (zbtest::is_child()) {
        static pc_os_thread_queue_record all[1025];
        for (int i = 0; i < 1024; ++i) pc_os_init_thread_queue(&all[i]);
        pc_os_sleep_thread(&all[1024]); // no slot: returns at once
        std::printf("slept\n");
        // An abort does not flush buffered output, so without this the parent might never see the
        // line.
        std::fflush(stdout);
        pc_os_init_thread_queue(&all[1024]);
        // Reached only if the init of record 1025 comes back. The clean exit then makes the
        // parent's check for an abort fail.
        std::exit(0);
    }
    auto r = zbtest::run_self("ThreadQueue.FullRegistryEndsInitAndMakesSleepsReturn");
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.out.find("slept\n"), std::string::npos);
    EXPECT_NE(r.err.find(": host thread-queue registry exhausted\n"), std::string::npos) << r.err;
}
