#include "pc_port/bramlow_stubs/os/os_thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_internal.h"
#include "pc_port/bramlow_stubs/os/os_report.h"

// Made with the host allocator when the thread is created. It lives as long as
// the host thread: the thread frees it when it finishes, or, when a canceller
// waits for the thread, the canceller frees it after the join.
struct pc_os_thread_start_record {
    pc_os_thread_func function = nullptr;
    void* argument = nullptr;
    pc_os_thread_record* thread = nullptr;
    std::mutex m;
    std::condition_variable cv;
    uint8_t started = 0; // the start gate is open
    uint8_t suspended = 0;
    uint8_t cancelled = 0; // set by a cancel before it opens the gate

    // Host side.
    uintptr_t id = 0; // the record's host handle
    std::thread host;
    bool claimed = false; // under the thread table's lock: a canceller joins and frees
    std::atomic<bool> cancel{false};
    // The wait the thread is blocked in, for a canceller to wake.
    std::mutex wait_m;
    std::mutex* waiting_mutex = nullptr;
    std::condition_variable* waiting_cv = nullptr;
};

pc_os_thread_record pc_os_main_thread_record = {};
thread_local constinit pc_os_thread_record* pc_os_tls_current = nullptr;

namespace {

// Host threads by handle. A handle is never reused, so a stale one finds
// nothing instead of another thread.
struct ThreadTable {
    std::mutex m;
    std::unordered_map<uintptr_t, pc_os_thread_start_record*> map;
    uintptr_t next_id = 1;
};
ThreadTable& threads() { return pc_os_immortal<ThreadTable>(); }

thread_local pc_os_thread_start_record* t_self = nullptr;

std::atomic_ref<uint16_t> state_of(pc_os_thread_record* t) { return std::atomic_ref<uint16_t>(t->state); }
std::atomic_ref<pc_os_thread_start_record*> start_of(pc_os_thread_record* t) {
    return std::atomic_ref<pc_os_thread_start_record*>(t->start_record);
}

// Runs f(start record) under the table lock when the handle names a live
// host thread.
template <class F>
void with_thread(uintptr_t handle, F f) {
    ThreadTable& t = threads();
    std::lock_guard<std::mutex> g(t.m);
    auto it = t.map.find(handle);
    if (it != t.map.end()) f(it->second);
}

// Wakes the wait a cancelled thread is blocked in.
void wake_waiter(pc_os_thread_start_record* s) {
    std::mutex* m;
    std::condition_variable* cv;
    {
        std::lock_guard<std::mutex> g(s->wait_m);
        m = s->waiting_mutex;
        cv = s->waiting_cv;
    }
    if (m) {
        std::lock_guard<std::mutex> g(*m);
        cv->notify_all();
    }
}

// The thread's last act: unless a canceller will join it, it lets go of its
// host thread object and frees its start record.
void finish(pc_os_thread_start_record* s) {
    ThreadTable& t = threads();
    std::lock_guard<std::mutex> g(t.m);
    if (s->claimed) return;
    t.map.erase(s->id);
    s->host.detach();
    delete s;
}

struct WaitQueueSlot {
    std::atomic<uintptr_t> key{0};
    std::mutex m;
    std::condition_variable cv;
    uint64_t generation = 0; // under m
};
using WaitQueueRegistry = PcKeyRegistry<WaitQueueSlot, kPcOsThreadQueueSlots>;
WaitQueueRegistry& wait_queues() { return pc_os_immortal<WaitQueueRegistry>(); }

WaitQueueSlot* find_wait_queue(uintptr_t key) {
    WaitQueueRegistry& r = wait_queues();
    if (WaitQueueSlot* s = r.find(key)) return s;
    std::lock_guard<std::mutex> g(r.lock());
    return r.find_locked(key);
}

WaitQueueSlot* find_or_add_queue(uintptr_t key) {
    WaitQueueRegistry& r = wait_queues();
    if (WaitQueueSlot* s = r.find(key)) return s;
    std::lock_guard<std::mutex> g(r.lock());
    if (WaitQueueSlot* s = r.find_locked(key)) return s;
    return r.add_locked(key, [](WaitQueueSlot& s) {
        std::lock_guard<std::mutex> sg(s.m);
        s.generation = 0;
    });
}

} // namespace

void pc_os_wait_point(std::unique_lock<std::mutex>& lock, std::condition_variable& cv) {
    pc_os_thread_start_record* self = t_self;
    if (!self) {
        cv.wait(lock);
        return;
    }
    if (self->cancel.load()) throw PcThreadUnwind{};
    {
        std::lock_guard<std::mutex> g(self->wait_m);
        self->waiting_mutex = lock.mutex();
        self->waiting_cv = &cv;
    }
    // A cancel that came before the wait was registered is seen here; one that
    // comes later finds the registration and notifies.
    if (!self->cancel.load()) cv.wait(lock);
    {
        std::lock_guard<std::mutex> g(self->wait_m);
        self->waiting_mutex = nullptr;
        self->waiting_cv = nullptr;
    }
    if (self->cancel.load()) throw PcThreadUnwind{};
}

void pc_os_thread_trampoline(pc_os_thread_start_record* s) {
    pc_os_thread_record* rec = s->thread;
    pc_os_tls_current = rec;
    t_self = s;
    bool early = false;
    void* result = nullptr;
    try {
        {
            std::unique_lock<std::mutex> lk(s->m);
            while (!s->started) s->cv.wait(lk);
            // Cancelled before its first resume: the function never runs.
            if (s->cancelled) throw PcThreadUnwind{};
        }
        state_of(rec).store(kPcOsThreadRunning);
        result = s->function(s->argument);
    } catch (const PcThreadUnwind&) {
        early = true;
    }
    if (early) {
        pc_os_thread_cancel_cleanup();
    } else {
        // A thread that ends with interrupts off must not keep everybody else
        // out for the rest of the run.
        if (pc_os_holds_interrupt_lock()) pc_os_drop_interrupt_lock();
        rec->exit_value = result;
        start_of(rec).store(nullptr);
        state_of(rec).store(kPcOsThreadEnded);
        pc_os_tls_current = nullptr;
    }
    t_self = nullptr;
    finish(s);
}

void pc_os_thread_cancel_cleanup() {
    if (pc_os_holds_interrupt_lock()) pc_os_drop_interrupt_lock();
    if (pc_os_thread_record* rec = pc_os_tls_current) {
        start_of(rec).store(nullptr);
        state_of(rec).store(kPcOsThreadEnded);
    }
    pc_os_tls_current = nullptr;
}

int pc_os_create_thread(pc_os_thread_record* thread, pc_os_thread_func function, void* argument, void* stack,
                        uint32_t stack_size, int32_t priority, uint16_t attributes) {
    (void)stack;
    (void)stack_size;
    if (!thread || !function) return 0;
    std::memset(thread, 0, sizeof *thread);

    PcHostHeapScope host_heap;
    auto* s = new (std::nothrow) pc_os_thread_start_record();
    if (!s) return 0;
    s->function = function;
    s->argument = argument;
    s->thread = thread;
    ThreadTable& t = threads();
    try {
        std::lock_guard<std::mutex> g(t.m);
        s->id = t.next_id++;
        t.map.emplace(s->id, s);
    } catch (const std::bad_alloc&) {
        delete s;
        return 0;
    }
    std::thread host;
    try {
        host = std::thread(pc_os_thread_trampoline, s);
    } catch (...) {
        std::lock_guard<std::mutex> g(t.m);
        t.map.erase(s->id);
        delete s;
        return 0;
    }
    {
        std::lock_guard<std::mutex> g(t.m);
        s->host = std::move(host);
    }
    thread->priority = priority;
    thread->base_priority = priority;
    thread->attributes = attributes;
    thread->host_handle = s->id;
    start_of(thread).store(s);
    state_of(thread).store(kPcOsThreadReady);
    return 1;
}

int pc_os_resume_thread(pc_os_thread_record* thread) {
    if (!thread || !start_of(thread).load()) return 0;
    with_thread(thread->host_handle, [thread](pc_os_thread_start_record* s) {
        std::lock_guard<std::mutex> g(s->m);
        s->started = 1;
        s->suspended = 0;
        thread->suspend_count = 0;
        s->cv.notify_all();
    });
    return 0;
}

int pc_os_suspend_thread(pc_os_thread_record* thread) {
    if (!thread || !start_of(thread).load()) return 0;
    const void* site = PC_OS_CALL_SITE();
    pc_os_thread_start_record* self = t_self;
    if (!self || thread != pc_os_tls_current) {
        with_thread(thread->host_handle, [thread](pc_os_thread_start_record* s) {
            std::lock_guard<std::mutex> g(s->m);
            s->suspended = 1;
            thread->suspend_count = 1;
        });
        return 0;
    }
    const bool released = pc_os_holds_interrupt_lock();
    if (released) pc_os_drop_interrupt_lock();
    {
        std::unique_lock<std::mutex> lk(self->m);
        self->suspended = 1;
        thread->suspend_count = 1;
        state_of(thread).store(kPcOsThreadWaiting);
        while (self->suspended && !self->cancelled) self->cv.wait(lk);
        if (self->cancelled) throw PcThreadUnwind{};
        state_of(thread).store(kPcOsThreadRunning);
    }
    if (released) pc_os_take_interrupt_lock(site);
    return 0;
}

void pc_os_cancel_thread(pc_os_thread_record* thread) {
    if (!thread) return;
    const void* site = PC_OS_CALL_SITE();
    if (state_of(thread).load() == kPcOsThreadEnded || thread->host_handle == 0) return;
    const uintptr_t id = thread->host_handle;
    const bool own = t_self && t_self->id == id;
    pc_os_thread_start_record* s = nullptr;
    {
        ThreadTable& t = threads();
        std::lock_guard<std::mutex> g(t.m);
        auto it = t.map.find(id);
        // Not found: the thread has finished and let go of itself. Claimed:
        // another canceller is already waiting for it.
        if (it != t.map.end() && !it->second->claimed) {
            s = it->second;
            if (!own) s->claimed = true;
        }
    }
    if (s) {
        s->cancel.store(true);
        {
            // Marked cancelled before the gate opens, so a thread that was never
            // resumed ends without running its function.
            std::lock_guard<std::mutex> g(s->m);
            s->cancelled = 1;
            s->started = 1;
            s->suspended = 0;
            s->cv.notify_all();
        }
        wake_waiter(s);
        // A thread cancelling itself ends at its next wait, and the unwinding
        // marks the record ended as its last touch of it: marked here, the
        // owner could reuse or free the record while the thread still runs.
        if (own) return;
        {
            {
                PcInterruptRelease unlocked(site);
                s->host.join();
            }
            {
                ThreadTable& t = threads();
                std::lock_guard<std::mutex> g(t.m);
                t.map.erase(id);
            }
            delete s;
        }
    }
    thread->host_handle = 0;
    state_of(thread).store(kPcOsThreadEnded);
}

void pc_os_exit_thread(void* value) {
    pc_os_thread_record* rec = pc_os_get_current_thread();
    rec->exit_value = value;
    // A host thread is reported ended by its early-end clean-up, once it
    // has written the record for the last time: whoever sees it ended may
    // reuse the record at once.
    if (t_self) throw PcThreadUnwind{};
    state_of(rec).store(kPcOsThreadEnded);
    std::fprintf(stderr, "[PC OS] pc_os_exit_thread on a thread the host did not start; it carries on\n");
}

void pc_os_detach_thread(pc_os_thread_record* thread) {
    if (thread) thread->attributes |= kPcOsThreadDetached;
}

int pc_os_is_thread_terminated(pc_os_thread_record* thread) {
    if (!thread) return 1;
    uint16_t st = state_of(thread).load();
    return st == kPcOsThreadNone || st == kPcOsThreadEnded ? 1 : 0;
}

pc_os_thread_record* pc_os_get_current_thread() {
    return pc_os_tls_current ? pc_os_tls_current : &pc_os_main_thread_record;
}

int32_t pc_os_get_thread_priority(pc_os_thread_record* thread) { return thread ? thread->priority : 0; }

void pc_os_yield_thread() { std::this_thread::yield(); }

void pc_os_init_thread_queue(pc_os_thread_queue_record* queue) {
    if (!queue) return;
    std::memset(queue, 0, sizeof *queue);
    if (!find_or_add_queue(reinterpret_cast<uintptr_t>(queue)))
        OSPanic(PC_OS_FILE, __LINE__, "host thread-queue registry exhausted");
}

void pc_os_sleep_thread(pc_os_thread_queue_record* queue) {
    if (!queue) return;
    const void* site = PC_OS_CALL_SITE();
    WaitQueueSlot* s = find_or_add_queue(reinterpret_cast<uintptr_t>(queue));
    if (!s) return;
    std::unique_lock<std::mutex> lk(s->m);
    const uint64_t seen = s->generation;
    const bool released = pc_os_holds_interrupt_lock();
    if (released) pc_os_drop_interrupt_lock();
    pc_os_wait_until(lk, s->cv, [&] { return s->generation != seen; });
    lk.unlock();
    if (released) pc_os_take_interrupt_lock(site);
}

void pc_os_wakeup_thread(pc_os_thread_queue_record* queue) {
    if (!queue) return;
    WaitQueueSlot* s = find_wait_queue(reinterpret_cast<uintptr_t>(queue));
    if (!s) return;
    std::lock_guard<std::mutex> g(s->m);
    ++s->generation;
    s->cv.notify_all();
}

void pc_os_forget_thread_queues_in_range(uintptr_t start, uintptr_t end) {
    WaitQueueRegistry& r = wait_queues();
    if (!r.may_hold_range(start, end)) return;
    std::lock_guard<std::mutex> g(r.lock());
    r.for_each_in_range_locked(start, end, [&r](WaitQueueSlot& s) { r.remove_locked(s); });
}
