#include "pc_port/bramlow_stubs/os_mutex.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <type_traits>

#include "pc_port/bramlow_stubs/os_interrupt.h"
#include "pc_port/bramlow_stubs/os_internal.h"
#include "pc_port/bramlow_stubs/os_report.h"
#include "pc_port/bramlow_stubs/os_thread.h"

namespace {

// A guest mutex's host side. The host mutex is recursive and held once per
// guest lock level. Beside it the slot remembers which host thread holds it
// and how deep: threads without a guest record of their own share the main
// record, so the guest owner alone cannot tell them apart, and a host mutex
// must only ever be unlocked by the thread that holds it.
struct MutexSlot {
    std::atomic<uintptr_t> key{0};
    std::recursive_mutex host;
    std::atomic<uint32_t> host_owner{0};  // pc_os_host_thread_id of the holder, 0 when free
    uint32_t host_depth = 0;              // changed only by the holder

    bool try_lock_host() {
        if (!host.try_lock()) return false;
        took();
        return true;
    }
    void lock_host() {
        host.lock();
        took();
    }
    void unlock_host() {
        if (--host_depth == 0) host_owner.store(0, std::memory_order_relaxed);
        host.unlock();
    }
    bool held_by_me() const { return host_owner.load(std::memory_order_relaxed) == pc_os_host_thread_id(); }
    // The caller holds the host mutex: lets go of every level it holds.
    void release_all() {
        while (host_depth) unlock_host();
    }

private:
    void took() {
        if (host_depth++ == 0) host_owner.store(pc_os_host_thread_id(), std::memory_order_relaxed);
    }
};

struct CondSlot {
    std::atomic<uintptr_t> key{0};
    // The wait is built on a plain mutex and condition variable beside the
    // guest mutex's recursive one (see pc_os_wait_cond).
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

MutexSlot* find_mutex(uintptr_t key) {
    if (MutexSlot* s = g_mutexes.find(key)) return s;
    std::lock_guard<std::mutex> g(g_mutexes.lock());
    return g_mutexes.find_locked(key);
}

// The record's slot, registering it when it has none. Null only when the
// registry is full and `panic_when_full` is false.
MutexSlot* find_or_add_mutex(uintptr_t key, bool panic_when_full) {
    if (MutexSlot* s = g_mutexes.find(key)) return s;
    std::unique_lock<std::mutex> g(g_mutexes.lock());
    if (MutexSlot* s = g_mutexes.find_locked(key)) return s;
    MutexSlot* s = g_mutexes.add_locked(key, [](MutexSlot&) {});
    if (!s && panic_when_full) {
        g.unlock();
        OSPanic(PC_OS_FILE, __LINE__, "host mutex registry exhausted");
    }
    return s;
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
    owner_of(m).store(pc_os_get_current_thread(), std::memory_order_relaxed);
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
        if (s->try_lock_host()) s->release_all();
        return;
    }
    if (!g_mutexes.add_locked(key, [](MutexSlot&) {})) {
        g.unlock();
        OSPanic(PC_OS_FILE, __LINE__, "host mutex registry exhausted");
    }
}

void pc_os_lock_mutex(pc_os_mutex_record* mutex) {
    if (!mutex) return;
    const void* site = PC_OS_CALL_SITE();
    MutexSlot* s = find_or_add_mutex(key_of(mutex), true);
    if (!s->try_lock_host()) {
        if (pc_os_holds_interrupt_lock()) {
            pc_os_drop_interrupt_lock();
            s->lock_host();
            pc_os_take_interrupt_lock(site);
        } else {
            s->lock_host();
        }
    }
    set_locked_by_me(mutex);
}

void pc_os_unlock_mutex(pc_os_mutex_record* mutex) {
    if (!mutex) return;
    MutexSlot* s = find_mutex(key_of(mutex));
    if (!s) return;
    if (owner_of(mutex).load(std::memory_order_relaxed) != pc_os_get_current_thread()) return;
    int32_t n = count_of(mutex).load(std::memory_order_relaxed);
    if (n <= 0 || !s->held_by_me()) return;
    count_of(mutex).store(n - 1, std::memory_order_relaxed);
    if (n == 1) owner_of(mutex).store(nullptr, std::memory_order_relaxed);
    s->unlock_host();
}

int pc_os_try_lock_mutex(pc_os_mutex_record* mutex) {
    if (!mutex) return 0;
    MutexSlot* s = find_or_add_mutex(key_of(mutex), false);
    if (!s || !s->try_lock_host()) return 0;
    set_locked_by_me(mutex);
    return 1;
}

void pc_os_init_cond(pc_os_cond_record* cond) {
    if (!cond) return;
    std::memset(cond, 0, sizeof *cond);
    if (!find_or_add_cond(key_of(cond))) OSPanic(PC_OS_FILE, __LINE__, "host condition registry exhausted");
}

void pc_os_wait_cond(pc_os_cond_record* cond, pc_os_mutex_record* mutex) {
    CondSlot* c = cond ? find_or_add_cond(key_of(cond)) : nullptr;  // full registry: no condition
    if (!mutex) return;
    MutexSlot* s = find_mutex(key_of(mutex));
    if (!s || !c) return;
    pc_os_thread_record* me = pc_os_get_current_thread();
    const int32_t n = count_of(mutex).load(std::memory_order_relaxed);
    if (owner_of(mutex).load(std::memory_order_relaxed) != me || n <= 0 || !s->held_by_me()) return;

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
        pc_os_wait_point(lk, c->cv);  // a cancel leaves here, with the guest mutex released
    }
    s->lock_host();

    if (released) {
        // Take the interrupt lock back without holding up the mutex's other
        // users while another thread has interrupts off.
        while (!pc_os_try_take_interrupt_lock()) {
            s->unlock_host();
            std::this_thread::yield();
            s->lock_host();
        }
    }
    for (int32_t i = 1; i < n; ++i) s->lock_host();
    count_of(mutex).store(n, std::memory_order_relaxed);
    owner_of(mutex).store(me, std::memory_order_relaxed);
}

void pc_os_signal_cond(pc_os_cond_record* cond) {
    if (!cond) return;
    CondSlot* c = find_cond(key_of(cond));
    if (!c) return;
    std::lock_guard<std::mutex> g(c->m);
    c->cv.notify_one();
}

void pc_os_forget_mutexes_in_range(const void* start, const void* end) {
    const uintptr_t a = key_of(start), b = key_of(end);
    if (a >= b) return;
    std::lock_guard<std::mutex> g(g_mutexes.lock());
    g_mutexes.for_each_in_range_locked(a, b, [](MutexSlot& s) {
        if (s.try_lock_host()) {
            s.release_all();
            g_mutexes.remove_locked(s);
        } else {
            std::fprintf(stderr, "[PC OS] freed memory holds a locked OSMutex %p; slot kept\n",
                         reinterpret_cast<void*>(s.key.load(std::memory_order_relaxed)));
        }
    });
}

void pc_os_forget_range(const void* start, const void* end) {
    const uintptr_t a = key_of(start), b = key_of(end);
    if (a >= b) return;
    pc_os_forget_mutexes_in_range(start, end);
    {
        CondRegistry& r = conds();
        std::lock_guard<std::mutex> g(r.lock());
        r.for_each_in_range_locked(a, b, [&r](CondSlot& s) { r.remove_locked(s); });
    }
    pc_os_forget_thread_queues_in_range(a, b);
}
