#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_internal.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "tests/support/child_process.h"
#include "tests/pc_port/bramlow_stubs/os_test_util.h"

using namespace std::chrono_literals;
using ostest::eventually;

namespace {

// Runs `fn` on a fresh guest thread and waits for it to return.
template <class F>
void on_guest_thread(F fn) {
    struct Box {
        F* fn;
        static void* run(void* p) {
            (*static_cast<Box*>(p)->fn)();
            return nullptr;
        }
    } box{&fn};
    pc_os_thread_record t;
    ASSERT_EQ(pc_os_create_thread(&t, &Box::run, &box, nullptr, 0, 16, 0), 1);
    pc_os_resume_thread(&t);
    while (!pc_os_is_thread_terminated(&t)) std::this_thread::sleep_for(1ms);
}

} // namespace

TEST(GuestMutex, CountsRecursiveLocksAndFreesOnLastUnlock) {
    pc_os_mutex_record m;
    pc_os_init_mutex(&m);
    pc_os_lock_mutex(&m);
    pc_os_lock_mutex(&m);
    EXPECT_EQ(m.count, 2);
    EXPECT_EQ(m.owner, pc_os_get_current_thread());
    EXPECT_EQ(pc_os_try_lock_mutex(&m), 1); // the owner succeeds again
    EXPECT_EQ(m.count, 3);
    pc_os_unlock_mutex(&m);
    pc_os_unlock_mutex(&m);
    EXPECT_EQ(m.count, 1);
    pc_os_unlock_mutex(&m);
    EXPECT_EQ(m.count, 0);
    EXPECT_EQ(m.owner, nullptr);
    pc_os_unlock_mutex(&m); // one unlock too many is ignored
    EXPECT_EQ(m.count, 0);
    on_guest_thread([&] {
        EXPECT_EQ(pc_os_try_lock_mutex(&m), 1);
        pc_os_unlock_mutex(&m);
    });
}

TEST(GuestMutex, OnlyTheOwnerUnlocks) {
    pc_os_mutex_record m;
    pc_os_init_mutex(&m);
    pc_os_lock_mutex(&m);
    on_guest_thread([&] {
        pc_os_unlock_mutex(&m);
        EXPECT_EQ(pc_os_try_lock_mutex(&m), 0);
    });
    // Host threads without a guest record share the main record; they still
    // cannot unlock a host mutex they do not hold.
    std::thread([&] { pc_os_unlock_mutex(&m); }).join();
    EXPECT_EQ(m.count, 1);
    EXPECT_EQ(m.owner, pc_os_get_current_thread());
    pc_os_unlock_mutex(&m);
    EXPECT_EQ(m.owner, nullptr);
}

TEST(GuestMutex, LockWaitsForTheHolderAndReleasesTheInterruptLock) {
    pc_os_mutex_record m;
    pc_os_init_mutex(&m);
    pc_os_lock_mutex(&m);
    std::atomic<int> stage{0};
    std::thread other([&] {
        pc_os_disable_interrupts();
        stage = 1;
        pc_os_lock_mutex(&m); // waits; lets go of the interrupt lock meanwhile
        stage = 2;
        EXPECT_TRUE(pc_os_holds_interrupt_lock());
        pc_os_unlock_mutex(&m);
        pc_os_enable_interrupts();
    });
    ASSERT_TRUE(eventually([&] { return stage.load() == 1; }));
    // The waiter does not keep the interrupt lock while it waits.
    ASSERT_TRUE(eventually([] {
        if (!pc_os_try_take_interrupt_lock()) return false;
        pc_os_drop_interrupt_lock();
        return true;
    }));
    EXPECT_EQ(stage.load(), 1);
    pc_os_unlock_mutex(&m);
    other.join();
    EXPECT_EQ(stage.load(), 2);
}

TEST(GuestMutex, InitAgainKeepsAHeldMutexAndRenewsAFreeOne) {
    // Held by a thread that ends without being able to unlock it again (the
    // record was zeroed under it): static, so no later record reuses the slot.
    static pc_os_mutex_record held;
    static std::atomic<int> stage{0};
    pc_os_init_mutex(&held);
    pc_os_thread_record holder;
    ASSERT_EQ(pc_os_create_thread(
                  &holder,
                  [](void*) -> void* {
                      pc_os_lock_mutex(&held);
                      stage = 1;
                      while (stage.load() != 2) std::this_thread::sleep_for(1ms);
                      pc_os_unlock_mutex(&held); // the record no longer names it as owner: ignored
                      return nullptr;
                  },
                  nullptr, nullptr, 0, 16, 0),
              1);
    pc_os_resume_thread(&holder);
    ASSERT_TRUE(eventually([] { return stage.load() == 1; }));
    pc_os_init_mutex(&held);
    EXPECT_EQ(held.count, 0);
    EXPECT_EQ(held.owner, nullptr);
    stage = 2;
    ASSERT_TRUE(eventually([&] { return pc_os_is_thread_terminated(&holder) == 1; }));
    EXPECT_EQ(pc_os_try_lock_mutex(&held), 0); // the holder kept its host mutex

    // Held only by this thread, two deep: a fresh mutex, free for everybody.
    pc_os_mutex_record m;
    pc_os_init_mutex(&m);
    pc_os_lock_mutex(&m);
    pc_os_lock_mutex(&m);
    pc_os_init_mutex(&m);
    EXPECT_EQ(m.count, 0);
    on_guest_thread([&] {
        EXPECT_EQ(pc_os_try_lock_mutex(&m), 1);
        pc_os_unlock_mutex(&m);
    });
}

// Guest threads have records of their own; plain host threads share the main
// record, so only the host holder keeps those apart. Every round nests a
// second level on a lock that may have had to wait.
TEST(GuestMutex, ContendedLocksKeepThreadsApart) {
    struct Case {
        const char* name;
        bool interrupts_off; // lock with the interrupt lock held: waits give it up
    };
    static constexpr Case kCases[] = {{"plain", false}, {"interrupts off", true}};
    constexpr int kEach = 4, kRounds = 2000;
    struct Shared {
        pc_os_mutex_record m;
        bool interrupts_off;
        int inside = 0; // the mutex alone guards both counters
        long total = 0;
        std::atomic<int> overlaps{0};
    };
    // Static: a thread left running by a failed assertion finds it still there.
    static Shared states[std::size(kCases)];
    static Shared* shared = nullptr;
    for (std::size_t n = 0; n < std::size(kCases); ++n) {
        SCOPED_TRACE(kCases[n].name);
        Shared& sh = states[n];
        sh.interrupts_off = kCases[n].interrupts_off;
        shared = &sh;
        pc_os_init_mutex(&sh.m);
        pc_os_thread_func rounds = [](void*) -> void* {
            for (int i = 0; i < kRounds; ++i) {
                if (shared->interrupts_off) pc_os_disable_interrupts();
                pc_os_lock_mutex(&shared->m);
                pc_os_lock_mutex(&shared->m);
                if (shared->inside++ != 0) shared->overlaps++;
                ++shared->total;
                --shared->inside;
                pc_os_unlock_mutex(&shared->m);
                pc_os_unlock_mutex(&shared->m);
                if (shared->interrupts_off) pc_os_enable_interrupts();
            }
            return nullptr;
        };
        pc_os_thread_record guests[kEach];
        for (pc_os_thread_record& t : guests) ASSERT_TRUE(ostest::start(t, rounds));
        std::vector<std::thread> hosts;
        for (int i = 0; i < kEach; ++i) hosts.emplace_back(rounds, nullptr);
        for (std::thread& t : hosts) t.join();
        for (pc_os_thread_record& t : guests) ASSERT_TRUE(ostest::ends(t));
        EXPECT_EQ(sh.overlaps.load(), 0);
        EXPECT_EQ(sh.total, 2L * kEach * kRounds);
        EXPECT_EQ(sh.m.count, 0);
        EXPECT_EQ(sh.m.owner, nullptr);
        EXPECT_EQ(pc_os_try_lock_mutex(&sh.m), 1); // left free
        pc_os_unlock_mutex(&sh.m);
    }
}

// Waiters that have all gone to sleep behind one holder: each unlock must
// wake the next, also after the first woken has taken the lock.
TEST(GuestMutex, EveryWaiterBehindAHolderGetsTheLockInTurn) {
    constexpr int kWaiters = 6;
    static pc_os_mutex_record m;
    static std::atomic<int> waiting{0}, done{0};
    pc_os_init_mutex(&m);
    pc_os_lock_mutex(&m);
    pc_os_thread_record waiters[kWaiters];
    for (pc_os_thread_record& t : waiters)
        ASSERT_TRUE(ostest::start(t, [](void*) -> void* {
            waiting++;
            pc_os_lock_mutex(&m);
            pc_os_lock_mutex(&m);
            done++;
            pc_os_unlock_mutex(&m);
            pc_os_unlock_mutex(&m);
            return nullptr;
        }));
    ASSERT_TRUE(eventually([] { return waiting.load() == kWaiters; }));
    std::this_thread::sleep_for(50ms); // long enough for them to be asleep
    EXPECT_EQ(done.load(), 0);
    pc_os_unlock_mutex(&m);
    for (pc_os_thread_record& t : waiters) ASSERT_TRUE(ostest::ends(t));
    EXPECT_EQ(done.load(), kWaiters);
    EXPECT_EQ(m.count, 0);
}

TEST(GuestCond, WaitAtDepthThreeReleasesAllLevelsAndReturnsAtDepthThree) {
    static pc_os_mutex_record m;
    static pc_os_cond_record c;
    static std::atomic<int> stage{0};
    static int32_t count_after = 0;
    static pc_os_thread_record* owner_after = nullptr;
    static pc_os_thread_record* self = nullptr;
    pc_os_init_mutex(&m);
    pc_os_init_cond(&c);
    pc_os_thread_record t;
    ASSERT_EQ(pc_os_create_thread(
                  &t,
                  [](void*) -> void* {
                      self = pc_os_get_current_thread();
                      for (int i = 0; i < 3; ++i) pc_os_lock_mutex(&m);
                      stage = 1;
                      while (stage.load() != 2) pc_os_wait_cond(&c, &m);
                      count_after = m.count;
                      owner_after = m.owner;
                      for (int i = 0; i < 3; ++i) pc_os_unlock_mutex(&m);
                      return nullptr;
                  },
                  nullptr, nullptr, 0, 16, 0),
              1);
    pc_os_resume_thread(&t);
    ASSERT_TRUE(eventually([] { return stage.load() == 1; }));
    // While it waits, every level is free.
    ASSERT_TRUE(eventually([] { return pc_os_try_lock_mutex(&m) == 1; }));
    EXPECT_EQ(m.count, 1);
    stage = 2;
    pc_os_signal_cond(&c);
    pc_os_unlock_mutex(&m);
    ASSERT_TRUE(eventually([&] { return pc_os_is_thread_terminated(&t) == 1; }));
    EXPECT_EQ(count_after, 3);
    EXPECT_EQ(owner_after, self);
    EXPECT_EQ(m.count, 0);
}

TEST(GuestCond, WaitWithTheInterruptLockGivesItUpAndTakesItBack) {
    static pc_os_mutex_record m;
    static pc_os_cond_record c;
    static std::atomic<int> stage{0};
    static bool held_after = false;
    pc_os_init_mutex(&m);
    pc_os_init_cond(&c);
    pc_os_thread_record t;
    ASSERT_EQ(pc_os_create_thread(
                  &t,
                  [](void*) -> void* {
                      pc_os_disable_interrupts();
                      pc_os_lock_mutex(&m);
                      stage = 1;
                      while (stage.load() != 2) pc_os_wait_cond(&c, &m);
                      held_after = pc_os_holds_interrupt_lock();
                      pc_os_unlock_mutex(&m);
                      pc_os_enable_interrupts();
                      return nullptr;
                  },
                  nullptr, nullptr, 0, 16, 0),
              1);
    pc_os_resume_thread(&t);
    ASSERT_TRUE(eventually([] { return stage.load() == 1; }));
    // The waiter let go of both; this thread holds interrupts off while it
    // signals, and the waiter only gets them back afterwards.
    ASSERT_TRUE(eventually([] { return pc_os_try_lock_mutex(&m) == 1; }));
    EXPECT_EQ(pc_os_disable_interrupts(), 1);
    stage = 2;
    pc_os_signal_cond(&c);
    pc_os_unlock_mutex(&m);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(pc_os_is_thread_terminated(&t), 0);
    pc_os_enable_interrupts();
    ASSERT_TRUE(eventually([&] { return pc_os_is_thread_terminated(&t) == 1; }));
    EXPECT_TRUE(held_after);
}

TEST(GuestCond, MisuseReturnsAtOnce) {
    pc_os_mutex_record m;
    pc_os_cond_record c;
    pc_os_init_mutex(&m);
    pc_os_init_cond(&c);
    pc_os_wait_cond(&c, &m); // mutex not held
    pc_os_wait_cond(&c, nullptr);
    pc_os_wait_cond(nullptr, &m);
    pc_os_lock_mutex(&m);
    pc_os_wait_cond(nullptr, &m); // no condition
    EXPECT_EQ(m.count, 1);
    pc_os_unlock_mutex(&m);
    pc_os_signal_cond(nullptr);
    pc_os_cond_record unregistered{};
    pc_os_signal_cond(&unregistered);
}

TEST(GuestMutexRegistry, FreedMemoryDropsFreeMutexesAndKeepsHeldOnes) {
    if (zbtest::is_child()) {
        // A heap's worth of records: the registry is filled up to its last slot.
        static pc_os_mutex_record heap_a[2048], heap_b[2048];
        for (auto& m : heap_a) pc_os_init_mutex(&m);
        for (auto& m : heap_b) pc_os_init_mutex(&m);
        // One record of the first heap is held by another thread.
        std::atomic<int> stage{0};
        std::thread holder([&] {
            pc_os_lock_mutex(&heap_a[5]);
            stage = 1;
            while (stage.load() != 2) std::this_thread::sleep_for(1ms);
            pc_os_unlock_mutex(&heap_a[5]);
        });
        while (stage.load() != 1) std::this_thread::sleep_for(1ms);
        pc_os_lock_mutex(&heap_a[6]); // held by this thread: dropped all the same
        pc_os_forget_mutexes_in_range(heap_a, heap_a + 2048);
        // 2047 slots are free again; the kept one still works for its holder.
        static pc_os_mutex_record fresh[2047];
        for (auto& m : fresh) pc_os_init_mutex(&m);
        pc_os_mutex_record one_more;
        int full = pc_os_try_lock_mutex(&one_more);
        stage = 2;
        holder.join();
        std::printf("full=%d\n", full);
        std::exit(0);
    }
    auto r = zbtest::run_self("GuestMutexRegistry.FreedMemoryDropsFreeMutexesAndKeepsHeldOnes");
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_NE(r.out.find("full=0"), std::string::npos) << r.out;
    char line[128];
    std::snprintf(line, sizeof line, "[PC OS] freed memory holds a locked OSMutex ");
    EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("; slot kept\n"), std::string::npos);
}

TEST(GuestMutexRegistry, The4097thMutexEndsTheProgram) {
    if (zbtest::is_child()) {
        static pc_os_mutex_record all[4097];
        for (int i = 0; i < 4096; ++i) pc_os_init_mutex(&all[i]);
        std::printf("try=%d\n", pc_os_try_lock_mutex(&all[4096]));
        std::fflush(stdout);
        pc_os_init_mutex(&all[4096]);
        std::exit(0);
    }
    auto r = zbtest::run_self("GuestMutexRegistry.The4097thMutexEndsTheProgram");
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.out.find("try=0"), std::string::npos);
    EXPECT_NE(r.err.find("OSPanic os_mutex.cpp:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(": host mutex registry exhausted\n"), std::string::npos) << r.err;
}

TEST(GuestCondRegistry, FullRegistryEndsInitAndMakesWaitsReturn) {
    if (zbtest::is_child()) {
        static pc_os_cond_record all[1025];
        for (int i = 0; i < 1024; ++i) pc_os_init_cond(&all[i]);
        pc_os_mutex_record m;
        pc_os_init_mutex(&m);
        pc_os_lock_mutex(&m);
        pc_os_wait_cond(&all[1024], &m); // no slot: returns at once
        std::printf("waited count=%d\n", m.count);
        std::fflush(stdout);
        pc_os_init_cond(&all[1024]);
        std::exit(0);
    }
    auto r = zbtest::run_self("GuestCondRegistry.FullRegistryEndsInitAndMakesWaitsReturn");
    EXPECT_TRUE(r.aborted());
    EXPECT_NE(r.out.find("waited count=1"), std::string::npos);
    EXPECT_NE(r.err.find(": host condition registry exhausted\n"), std::string::npos) << r.err;
}

// The registry's index against a plain map, through random adds and removes.
TEST(KeyRegistry, IndexFollowsAddsAndRemovesAndTakesTheLowestFreeSlot) {
    struct Slot {
        std::atomic<uintptr_t> key{0};
    };
    static PcKeyRegistry<Slot, 256> reg;
    std::map<uintptr_t, size_t> model;
    std::mt19937 rng(12345);
    std::lock_guard<std::mutex> g(reg.lock());
    for (int step = 0; step < 20000; ++step) {
        // Keys cluster (records inside one heap block) so probe chains collide.
        uintptr_t key = 0x10000 + 8 * (rng() % 600);
        if (model.count(key)) {
            if (rng() % 2) {
                Slot* s = reg.find_locked(key);
                ASSERT_NE(s, nullptr);
                reg.remove_locked(*s);
                model.erase(key);
            }
        } else if (model.size() < 256) {
            size_t lowest = 0;
            std::vector<bool> used(256);
            for (auto& [k, slot] : model) used[slot] = true;
            while (used[lowest]) ++lowest;
            Slot* s = reg.add_locked(key, [](Slot&) {});
            ASSERT_NE(s, nullptr);
            ASSERT_EQ(reg.slot_number(*s), lowest);
            model[key] = lowest;
        }
        if (step % 97 == 0) {
            for (uintptr_t k = 0x10000; k < 0x10000 + 8 * 600; k += 8) {
                Slot* s = reg.find(k);
                auto it = model.find(k);
                if (it == model.end()) {
                    ASSERT_EQ(s, nullptr);
                } else {
                    ASSERT_NE(s, nullptr);
                    ASSERT_EQ(reg.slot_number(*s), it->second);
                }
            }
        }
    }
    EXPECT_EQ(reg.count_locked(), model.size());
}

// The quick range answer a heap asks on every free: never a no where a key
// lies, and a no for ranges far from every key.
TEST(KeyRegistry, RangeAnswerNeverMissesAKey) {
    struct Slot {
        std::atomic<uintptr_t> key{0};
    };
    static PcKeyRegistry<Slot, 256> reg;
    EXPECT_FALSE(reg.may_hold_range(0x1000, 0x100000)); // empty
    std::map<uintptr_t, bool> model;
    std::mt19937 rng(777);
    std::lock_guard<std::mutex> g(reg.lock());
    for (int step = 0; step < 4000; ++step) {
        // Keys spread over 4 MiB, as records scattered through a heap.
        uintptr_t key = 0x400000 + 8 * (rng() % (1u << 19));
        if (model.count(key)) {
            reg.remove_locked(*reg.find_locked(key));
            model.erase(key);
        } else if (model.size() < 200) {
            ASSERT_NE(reg.add_locked(key, [](Slot&) {}), nullptr);
            model[key] = true;
        }
        // A block of 16 bytes to 8 KiB somewhere in the same space.
        uintptr_t start = 0x400000 + 16 * (rng() % (1u << 18));
        uintptr_t end = start + 16 + rng() % 8192;
        auto it = model.lower_bound(start);
        if (it != model.end() && it->first < end) {
            ASSERT_TRUE(reg.may_hold_range(start, end)) << step;
        }
    }
    while (!model.empty()) {
        reg.remove_locked(*reg.find_locked(model.begin()->first));
        model.erase(model.begin());
    }
    // Empty again: no, whatever other registries hold.
    EXPECT_FALSE(reg.may_hold_range(0x400000, 0x400400));
}

// The page counts behind that answer, on a table of their own.
TEST(KeyRegistry, RecordPagesAnswerByRegionAndPage) {
    static PcRecordPages pages;
    EXPECT_FALSE(pages.may_hold(0x800000, 0x900000)); // nothing counted
    pages.count(0x800010, 1);
    struct Case {
        uintptr_t start, end;
        bool want;
    };
    const Case cases[] = {
        {0x800010, 0x800018, true},   // the record itself
        {0x800000, 0x800400, true},   // its page
        {0x800018, 0x800010, false},  // an empty range
        {0x800010, 0x800010, false},  // an empty range at the record
        {0x100000, 0x900000, true},   // too many regions to look at: yes
        {0x200000, 0x200040, false},  // far away
        {0xA00000, 0xA01000, false},  // far away, above
        {0x80C000, 0x80C100, false},  // the record's region, another page
        {0x300000, 0x340000, false},  // many pages, but regions without a record
        {0x4000000, 0x6000000, true}, // too many regions: yes
    };
    for (const Case& c : cases)
        EXPECT_EQ(pages.may_hold(c.start, c.end), c.want) << std::hex << c.start << ".." << c.end;
    pages.count(0x800010, -1);
    EXPECT_FALSE(pages.may_hold(0x800010, 0x800018));
}

// The span in front of the registries' own answer: a no only for ranges that
// lie wholly below or above every record registered so far.
TEST(KeyRegistry, RecordSpanAnswersNoOnlyOutsideEveryRecord) {
    PcOsRecordSpan span;
    EXPECT_FALSE(span.may_hold(0x1000, 0x100000)); // nothing registered
    span.widen(0x800010);
    span.widen(0x900000);
    span.widen(0x880000); // inside: widens nothing
    struct Case {
        uintptr_t start, end;
        bool want;
    };
    const Case cases[] = {
        {0x800000, 0x800010, false}, // ends where the lowest record begins
        {0x800000, 0x800011, true},  // holds the lowest record's first byte
        {0x900000, 0x900008, true},  // the highest record itself
        {0x900001, 0x900100, false}, // begins past the highest record
        {0x100000, 0x200000, false}, // far below
        {0xA00000, 0xA01000, false}, // far above
        {0x700000, 0xA00000, true},  // around all of them
        {0x820000, 0x820040, true},  // between two records: the span cannot tell
        {0x800010, 0x800010, false}, // an empty range at a record
        {0x900000, 0x800000, false}, // a range turned round
    };
    for (const Case& c : cases)
        EXPECT_EQ(span.may_hold(c.start, c.end), c.want) << std::hex << c.start << ".." << c.end;
}

// Registering a record widens the span the frees ask, so that freeing the
// record's memory still reaches the registries.
TEST(KeyRegistry, RegisteredRecordLiesInsideTheSpan) {
    static pc_os_mutex_record low_and_high[2];
    for (auto& m : low_and_high) pc_os_init_mutex(&m);
    for (auto& m : low_and_high) {
        const auto a = reinterpret_cast<uintptr_t>(&m);
        EXPECT_TRUE(pc_os_record_span.may_hold(a, a + sizeof m));
    }
    pc_os_forget_range(low_and_high, low_and_high + 2);
}
