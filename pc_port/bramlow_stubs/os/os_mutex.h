// Guest mutexes and condition variables. The game keeps console mutex and
// condition records inside its own objects; the host gives each record a host
// synchronisation object, found through a fixed registry keyed by the record's
// address, and keeps the console's ownership rules (recursive locking, owner
// thread, lock count).
#pragma once

#include <atomic>
#include <cstdint>

struct pc_os_thread_record;

// The console's mutex record, widened to host pointers.
struct pc_os_mutex_record {
    void* queue_head; // waiting threads: not used by the host
    void* queue_tail;
    pc_os_thread_record* owner; // null when free
    int32_t count;              // lock depth of the owner
    void* link_next;            // owner's mutex list: not used by the host
    void* link_prev;
};

// The console's condition record; only its address matters to the host.
struct pc_os_cond_record {
    void* queue_head;
    void* queue_tail;
};

inline constexpr int kPcOsMutexSlots = 4096;
inline constexpr int kPcOsCondSlots = 1024;

// Zeroes the record and binds it to a recursive host mutex (a registered record
// that nobody holds gets a fresh one; one that is held keeps its host mutex).
// Null is ignored. A full registry ends the program through OSPanic. Works on
// static storage alone, so static initialisers may call it.
void pc_os_init_mutex(pc_os_mutex_record* mutex);
// Locks (recursively for the owner), registering the record when needed. While
// it must wait it releases the interrupt lock, and takes it back afterwards.
void pc_os_lock_mutex(pc_os_mutex_record* mutex);
// Unlocks one level; ignored for null, unregistered or not-owned records.
void pc_os_unlock_mutex(pc_os_mutex_record* mutex);
// 1 when locked, 0 when busy or when the registry is full; never blocks.
int pc_os_try_lock_mutex(pc_os_mutex_record* mutex);

// Zeroes the record and registers it (an existing slot stays). A full registry
// ends the program through OSPanic.
void pc_os_init_cond(pc_os_cond_record* cond);
// Releases every level of `mutex` (which the caller must hold) and the
// interrupt lock, waits for a signal, and takes all of them back. A cancelled
// thread leaves the wait with the mutex released.
void pc_os_wait_cond(pc_os_cond_record* cond, pc_os_mutex_record* mutex);
// Wakes one waiter.
void pc_os_signal_cond(pc_os_cond_record* cond);

// The lowest and highest address a record of any registry was ever
// registered at. They only widen (a record's removal leaves them), so that a
// freed range outside them holds no record: most heap blocks lie there, and
// their frees then make no call. Records registered before the caller last
// synchronised with their registrar are seen.
struct PcOsRecordSpan {
    std::atomic<uintptr_t> lowest{UINTPTR_MAX};
    std::atomic<uintptr_t> highest{0};

    bool may_hold(uintptr_t start, uintptr_t end) const {
        return start < end && start <= highest.load(std::memory_order_relaxed) &&
               end > lowest.load(std::memory_order_relaxed);
    }
    // Each registry widens it under its own lock, so two may widen it at once.
    void widen(uintptr_t key) {
        uintptr_t low = lowest.load(std::memory_order_relaxed);
        while (key < low && !lowest.compare_exchange_weak(low, key, std::memory_order_relaxed)) {}
        uintptr_t high = highest.load(std::memory_order_relaxed);
        while (key > high && !highest.compare_exchange_weak(high, key, std::memory_order_relaxed)) {}
    }
};
inline constinit PcOsRecordSpan pc_os_record_span;

// The registries' side of pc_os_forget_range, for ranges within the span.
void pc_os_forget_records_in_range(const void* start, const void* end);

// Memory in [start, end) is being freed or cleared: drop every mutex,
// condition, thread-queue and message-queue registration whose record lies
// there. A mutex that another thread holds keeps its slot (with a report
// line).
inline void pc_os_forget_range(const void* start, const void* end) {
    if (pc_os_record_span.may_hold(reinterpret_cast<uintptr_t>(start), reinterpret_cast<uintptr_t>(end)))
        pc_os_forget_records_in_range(start, end);
}
// The same for the mutex registry alone.
void pc_os_forget_mutexes_in_range(const void* start, const void* end);

// A guest mutex held for a scope.
class PcOsMutexLock {
public:
    explicit PcOsMutexLock(pc_os_mutex_record* mutex) : mutex_(mutex) { pc_os_lock_mutex(mutex_); }
    ~PcOsMutexLock() { pc_os_unlock_mutex(mutex_); }
    PcOsMutexLock(const PcOsMutexLock&) = delete;
    PcOsMutexLock& operator=(const PcOsMutexLock&) = delete;

private:
    pc_os_mutex_record* mutex_;
};
