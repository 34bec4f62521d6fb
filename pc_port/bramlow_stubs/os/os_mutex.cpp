#include "pc_port/bramlow_stubs/os/os_mutex.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <type_traits>

#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_internal.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"

namespace {

// A lock of one atomic word: free, locked, or locked while another thread may
// sleep on it. An uncontended lock is one compare-exchange and an unlock one
// exchange; only an unlock that finds the word marked makes the wake-up call.
class WordLock {
public:
    bool try_lock() {
        uint32_t expected = kFree;
        return word_.compare_exchange_strong(expected, kLocked, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void lock() {
        if (!try_lock()) lock_contended();
    }
    void unlock() {
        if (word_.exchange(kFree, std::memory_order_release) == kWaitedOn) wake_one();
    }

private:
    static constexpr uint32_t kFree = 0, kLocked = 1, kWaitedOn = 2;

    // The word cannot count its sleepers, so a thread that gets the lock here
    // leaves it marked: its own unlock then wakes the next sleeper, if any.
    [[gnu::noinline]] void lock_contended() {
        while (word_.exchange(kWaitedOn, std::memory_order_acquire) != kFree)
            word_.wait(kWaitedOn, std::memory_order_relaxed);
    }
    [[gnu::noinline]] void wake_one() { word_.notify_one(); }

    std::atomic<uint32_t> word_{kFree};
};

// A guest mutex's host side: a recursive lock made of a word lock, the host
// thread that holds it and how deep. The guest count equals the depth (apart
// from the single level kept during a condition wait). The holder is kept
// apart from the guest owner because threads without a guest record of their
// own share the main record, so the guest owner cannot tell them apart.
struct MutexSlot {
    std::atomic<uintptr_t> key{0};
    WordLock host;
    std::atomic<uint32_t> holder{0}; // pc_os_host_thread_id of the holder, 0 when free
    uint32_t depth = 0;              // changed only by the holder

    bool held_by(uint32_t me) const { return holder.load(std::memory_order_relaxed) == me; }
    bool try_lock_host(uint32_t me) {
        if (held_by(me)) {
            ++depth;
            return true;
        }
        if (!host.try_lock()) return false;
        took(me);
        return true;
    }
    void lock_host(uint32_t me) {
        if (held_by(me)) {
            ++depth;
            return;
        }
        host.lock();
        took(me);
    }
    void unlock_host() {
        if (--depth != 0) return;
        holder.store(0, std::memory_order_relaxed);
        host.unlock();
    }
    // The caller holds the host lock: lets go of every level.
    void release_all() {
        depth = 1;
        unlock_host();
    }

private:
    void took(uint32_t me) {
        holder.store(me, std::memory_order_relaxed);
        depth = 1;
    }
};

struct CondSlot {
    std::atomic<uintptr_t> key{0};
    // The wait is built on a plain mutex and condition variable beside the
    // guest mutex's own host lock (see pc_os_wait_cond).
    std::mutex m;
    std::condition_variable cv;
};

using MutexRegistry = PcKeyRegistry<MutexSlot, kPcOsMutexSlots>;
using CondRegistry = PcKeyRegistry<CondSlot, kPcOsCondSlots>;

// Constant-initialised: usable by static initialisers, never destroyed.
constinit MutexRegistry g_mutexes;
static_assert(std::is_trivially_destructible_v<MutexSlot>);

CondRegistry& conds() { return pc_os_immortal<CondRegistry>(); }

uintptr_t key_of(const void* record) { return reinterpret_cast<uintptr_t>(record); }

std::atomic_ref<pc_os_thread_record*> owner_of(pc_os_mutex_record* m) {
    return std::atomic_ref<pc_os_thread_record*>(m->owner);
}
std::atomic_ref<int32_t> count_of(pc_os_mutex_record* m) { return std::atomic_ref<int32_t>(m->count); }

// The last record this thread found, checked against the slot's key before
// use: a heap locks and unlocks its own mutex around every operation.
struct LastMutex {
    uintptr_t key;
    MutexSlot* slot;
};
thread_local constinit LastMutex t_last{0, nullptr};

MutexSlot* cached_mutex(uintptr_t key) {
    const LastMutex last = t_last;
    return last.key == key && last.slot->key.load(std::memory_order_acquire) == key ? last.slot : nullptr;
}

// Under the registry lock: the record's slot, registering it when it has none
// and `add` is set. Null when it has none (or the registry is full and
// `panic_when_full` is false).
[[gnu::noinline]] MutexSlot* look_up_mutex_locked(uintptr_t key, bool add, bool panic_when_full) {
    std::unique_lock<std::mutex> g(g_mutexes.lock());
    MutexSlot* s = g_mutexes.find_locked(key);
    if (!s && add) {
        s = g_mutexes.add_locked(key, [](MutexSlot&) {});
        if (!s && panic_when_full) {
            g.unlock();
            OSPanic(PC_OS_FILE, __LINE__, "host mutex registry exhausted");
        }
    }
    return s;
}

// Past the last-slot cache: kept out of line so that the lock and unlock
// fast paths stay small.
[[gnu::noinline]] MutexSlot* look_up_uncached(uintptr_t key, bool add, bool panic_when_full) {
    MutexSlot* s = g_mutexes.find(key);
    if (!s) s = look_up_mutex_locked(key, add, panic_when_full);
    if (s) t_last = {key, s};
    return s;
}

inline MutexSlot* find_mutex(uintptr_t key) {
    MutexSlot* s = cached_mutex(key);
    return s ? s : look_up_uncached(key, false, false);
}

inline MutexSlot* find_or_add_mutex(uintptr_t key, bool panic_when_full) {
    MutexSlot* s = cached_mutex(key);
    return s ? s : look_up_uncached(key, true, panic_when_full);
}

CondSlot* find_cond(uintptr_t key) {
    CondRegistry& r = conds();
    if (CondSlot* s = r.find(key)) return s;
    std::lock_guard<std::mutex> g(r.lock());
    return r.find_locked(key);
}

CondSlot* find_or_add_cond(uintptr_t key) {
    CondRegistry& r = conds();
    if (CondSlot* s = r.find(key)) return s;
    std::lock_guard<std::mutex> g(r.lock());
    if (CondSlot* s = r.find_locked(key)) return s;
    return r.add_locked(key, [](CondSlot&) {});
}

void set_locked_by_me(pc_os_mutex_record* m) {
    owner_of(m).store(pc_os_current_thread_fast(), std::memory_order_relaxed);
    count_of(m).store(count_of(m).load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

} // namespace

void pc_os_init_mutex(pc_os_mutex_record* mutex) {
    if (!mutex) return;
    std::memset(mutex, 0, sizeof *mutex);
    const uintptr_t key = key_of(mutex);
    std::unique_lock<std::mutex> g(g_mutexes.lock());
    if (MutexSlot* s = g_mutexes.find_locked(key)) {
        // Free (or held only by this thread): a fresh, unlocked host mutex.
        // Held by another thread: it stays as it is.
        if (s->try_lock_host(pc_os_host_thread_id())) s->release_all();
        return;
    }
    if (!g_mutexes.add_locked(key, [](MutexSlot&) {})) {
        g.unlock();
        OSPanic(PC_OS_FILE, __LINE__, "host mutex registry exhausted");
    }
}

namespace {

// Everything past the uncontended case: a record this thread did not find
// last, or a lock that someone else holds.
[[gnu::noinline]] void lock_mutex_slow(pc_os_mutex_record* mutex, const void* site) {
    MutexSlot* s = find_or_add_mutex(key_of(mutex), true);
    const uint32_t me = pc_os_host_thread_id();
    if (!pc_os_holds_interrupt_lock()) {
        s->lock_host(me); // busy or not, this thread may simply wait
    } else if (!s->try_lock_host(me)) {
        // Nobody may wait for the interrupt lock while this thread waits here.
        pc_os_drop_interrupt_lock();
        s->lock_host(me);
        pc_os_take_interrupt_lock(site);
    }
    set_locked_by_me(mutex);
}

} // namespace

void pc_os_lock_mutex(pc_os_mutex_record* mutex) {
    if (!mutex) return;
    // The fast path makes no calls: a thread without a host id yet, like a
    // lock that must wait, takes the slow one (and only a lock that waits
    // needs the call site, for the interrupt lock).
    MutexSlot* s = cached_mutex(key_of(mutex));
    const uint32_t me = pc_os_tls_host_id;
    if (s && me != 0 && s->try_lock_host(me)) {
        set_locked_by_me(mutex);
        return;
    }
    lock_mutex_slow(mutex, PC_OS_CALL_SITE());
}

namespace {

void unlock_found(pc_os_mutex_record* mutex, MutexSlot* s, uint32_t me) {
    if (owner_of(mutex).load(std::memory_order_relaxed) != pc_os_current_thread_fast()) return;
    int32_t n = count_of(mutex).load(std::memory_order_relaxed);
    if (n <= 0 || !s->held_by(me)) return;
    count_of(mutex).store(n - 1, std::memory_order_relaxed);
    if (n == 1) owner_of(mutex).store(nullptr, std::memory_order_relaxed);
    s->unlock_host();
}

[[gnu::noinline]] void unlock_mutex_slow(pc_os_mutex_record* mutex) {
    if (MutexSlot* s = find_mutex(key_of(mutex))) unlock_found(mutex, s, pc_os_host_thread_id());
}

} // namespace

void pc_os_unlock_mutex(pc_os_mutex_record* mutex) {
    if (!mutex) return;
    MutexSlot* s = cached_mutex(key_of(mutex));
    const uint32_t me = pc_os_tls_host_id;
    if (s && me != 0) {
        unlock_found(mutex, s, me);
        return;
    }
    unlock_mutex_slow(mutex);
}

int pc_os_try_lock_mutex(pc_os_mutex_record* mutex) {
    if (!mutex) return 0;
    MutexSlot* s = find_or_add_mutex(key_of(mutex), false);
    if (!s || !s->try_lock_host(pc_os_host_thread_id())) return 0;
    set_locked_by_me(mutex);
    return 1;
}

void pc_os_init_cond(pc_os_cond_record* cond) {
    if (!cond) return;
    std::memset(cond, 0, sizeof *cond);
    if (!find_or_add_cond(key_of(cond))) OSPanic(PC_OS_FILE, __LINE__, "host condition registry exhausted");
}

void pc_os_wait_cond(pc_os_cond_record* cond, pc_os_mutex_record* mutex) {
    CondSlot* c = cond ? find_or_add_cond(key_of(cond)) : nullptr; // full registry: no condition
    if (!mutex) return;
    MutexSlot* s = find_mutex(key_of(mutex));
    if (!s || !c) return;
    pc_os_thread_record* self = pc_os_current_thread_fast();
    const uint32_t me = pc_os_host_thread_id();
    const int32_t n = count_of(mutex).load(std::memory_order_relaxed);
    if (owner_of(mutex).load(std::memory_order_relaxed) != self || n <= 0 || !s->held_by(me)) return;

    count_of(mutex).store(0, std::memory_order_relaxed);
    owner_of(mutex).store(nullptr, std::memory_order_relaxed);
    for (int32_t i = 1; i < n; ++i) s->unlock_host();
    const bool released = pc_os_holds_interrupt_lock();
    if (released) pc_os_drop_interrupt_lock();

    {
        // The condition's own mutex is taken before the guest mutex's last
        // level is let go, so a signal sent by the next holder of the guest
        // mutex cannot slip in before this thread waits.
        std::unique_lock<std::mutex> lk(c->m);
        s->unlock_host();
        pc_os_wait_point(lk, c->cv); // a cancel leaves here, with the guest mutex released
    }
    s->lock_host(me);

    if (released) {
        // Take the interrupt lock back without holding up the mutex's other
        // users while another thread has interrupts off.
        while (!pc_os_try_take_interrupt_lock()) {
            s->unlock_host();
            std::this_thread::yield();
            s->lock_host(me);
        }
    }
    for (int32_t i = 1; i < n; ++i) s->lock_host(me);
    count_of(mutex).store(n, std::memory_order_relaxed);
    owner_of(mutex).store(self, std::memory_order_relaxed);
}

void pc_os_signal_cond(pc_os_cond_record* cond) {
    if (!cond) return;
    CondSlot* c = find_cond(key_of(cond));
    if (!c) return;
    std::lock_guard<std::mutex> g(c->m);
    c->cv.notify_one();
}

namespace {

// Kept out of line: the callers' quick answer is almost always no.
[[gnu::noinline]] void forget_mutexes_locked(uintptr_t a, uintptr_t b) {
    std::lock_guard<std::mutex> g(g_mutexes.lock());
    const uint32_t me = pc_os_host_thread_id();
    g_mutexes.for_each_in_range_locked(a, b, [me](MutexSlot& s) {
        if (s.try_lock_host(me)) {
            s.release_all();
            g_mutexes.remove_locked(s);
        } else {
            std::fprintf(stderr, "[PC OS] freed memory holds a locked OSMutex %p; slot kept\n",
                         reinterpret_cast<void*>(s.key.load(std::memory_order_relaxed)));
        }
    });
}

[[gnu::noinline]] void forget_conds_locked(uintptr_t a, uintptr_t b) {
    CondRegistry& r = conds();
    std::lock_guard<std::mutex> g(r.lock());
    r.for_each_in_range_locked(a, b, [&r](CondSlot& s) { r.remove_locked(s); });
}

} // namespace

void pc_os_forget_mutexes_in_range(const void* start, const void* end) {
    const uintptr_t a = key_of(start), b = key_of(end);
    if (g_mutexes.may_hold_range(a, b)) forget_mutexes_locked(a, b);
}

void pc_os_forget_records_in_range(const void* start, const void* end) {
    const uintptr_t a = key_of(start), b = key_of(end);
    // One look for all four registries: a freed block almost never holds one.
    if (!pc_os_record_pages.may_hold(a, b)) return;
    if (g_mutexes.may_hold_range(a, b)) forget_mutexes_locked(a, b);
    if (conds().may_hold_range(a, b)) forget_conds_locked(a, b);
    pc_os_forget_thread_queues_in_range(a, b);
    pc_os_forget_message_queues_in_range(a, b);
}
