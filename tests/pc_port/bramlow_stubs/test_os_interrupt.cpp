/*
 * Checks the interrupt switch, which is a lock owned by one thread: disabling takes it, enabling
 * releases it, and each call returns whether interrupts were on before. The first two tests run in
 * the test process and leave the lock free for what follows. The last one changes the report
 * threshold and reads the reports from stderr, so it runs in a forked child.
 */
#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "tests/pc_port/bramlow_stubs/os_test_util.h"
#include "tests/support/child_process.h"

using namespace std::chrono_literals;

namespace {
// Asks from a new thread, since the lock belongs to a thread and the caller may be its holder. The
// probe drops the lock in the thread that took it, and the join makes the result ready before it
// is read.
bool free_for_others() {
    bool free = false;
    std::thread([&] {
        free = pc_os_try_take_interrupt_lock();
        if (free) pc_os_drop_interrupt_lock();
    }).join();
    return free;
}
} // namespace

TEST(InterruptLock, NestedDisableLocksOnceAndOneReleaseFreesIt) {
    EXPECT_EQ(pc_os_disable_interrupts(), 1);
    EXPECT_EQ(pc_os_disable_interrupts(), 0);
    EXPECT_TRUE(pc_os_holds_interrupt_lock());
    EXPECT_FALSE(free_for_others());
    // Two disables need only one enable, because nesting is not counted.
    EXPECT_EQ(pc_os_enable_interrupts(), 0);
    EXPECT_FALSE(pc_os_holds_interrupt_lock());
    EXPECT_TRUE(free_for_others());
    EXPECT_EQ(pc_os_enable_interrupts(), 1); // already on: nothing changes

    // The game's pattern: keep the result of disable and restore it.
    int outer = pc_os_disable_interrupts();
    int inner = pc_os_disable_interrupts();
    EXPECT_EQ(pc_os_restore_interrupts(inner), 0); // level 0 while held: no change
    EXPECT_TRUE(pc_os_holds_interrupt_lock());
    EXPECT_EQ(pc_os_restore_interrupts(outer), 0);
    EXPECT_FALSE(pc_os_holds_interrupt_lock());
    EXPECT_TRUE(free_for_others());
}

TEST(InterruptLock, RestoreTakesOrReleasesByLevel) {
    struct Case {
        bool held_before;
        int level;
        int result;
        bool held_after;
    };
    // The result depends only on the state before the call: 1 when the lock was free, 0 when it
    // was held. The level decides the state after it: 0 takes or keeps the lock, 1 leaves it free.
    for (Case c :
         {Case{false, 1, 1, false}, Case{false, 0, 1, true}, Case{true, 1, 0, false}, Case{true, 0, 0, true}}) {
        if (c.held_before) pc_os_disable_interrupts();
        EXPECT_EQ(pc_os_restore_interrupts(c.level), c.result) << c.held_before << c.level;
        EXPECT_EQ(pc_os_holds_interrupt_lock(), c.held_after) << c.held_before << c.level;
        // Frees the lock that a row with level 0 leaves held, so the next row starts from a known
        // state.
        pc_os_enable_interrupts();
    }
    EXPECT_EQ(pc_os_scheduler_off(), 0);
    pc_os_disable_interrupts();
    EXPECT_EQ(pc_os_scheduler_off(), 0);
    EXPECT_EQ(pc_os_scheduler_on(), 0);
    pc_os_enable_interrupts();
    EXPECT_EQ(pc_os_scheduler_on(), 0);
}

TEST(InterruptLock, SlowWaitsAreReportedAtMostFiveTimes) {
    auto r = zbtest::run_forked([] {
        pc_os_set_interrupt_report_threshold_ms(10);
        // Seven slow waits are more than the limit of five, so the last two must go unreported.
        for (int round = 0; round < 7; ++round) {
            std::atomic<bool> taken{false};
            std::thread holder([&] {
                pc_os_disable_interrupts();
                // Set only once the lock is held, so the main thread cannot get in first and miss
                // the wait.
                taken = true;
                std::this_thread::sleep_for(60ms);
                pc_os_enable_interrupts();
            });
            while (!taken) std::this_thread::sleep_for(1ms);
            pc_os_disable_interrupts(); // waits > 10 ms, then goes on waiting
            pc_os_enable_interrupts();
            holder.join();
        }
        return 0;
    });
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    // The ">2s" is fixed text and appears even with the threshold at 10 ms.
    std::regex line(R"(\[PC OS\] Interrupt lock: thread (\d+) waiting >2s; held by thread (\d+), taken at )"
                    R"(rel=0x([0-9a-f]+) \(addr2line -Cfe zibbet2_pc 0x([0-9a-f]+)\)\n)");
    int reports = 0;
    for (std::sregex_iterator it(r.err.begin(), r.err.end(), line), end; it != end; ++it) {
        ++reports;
        EXPECT_NE((*it)[1], (*it)[2]); // the waiter names another thread as the holder
        EXPECT_EQ((*it)[3], (*it)[4]);
        EXPECT_NE((*it)[3], "0");
    }
    EXPECT_EQ(reports, 5) << r.err;
}
