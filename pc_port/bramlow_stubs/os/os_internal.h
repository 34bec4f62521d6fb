// Pieces shared by the console host's own units; not for callers of the host.
#pragma once

#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

#include "pc_port/bramlow_stubs/os/os_mutex.h"

// An object built on first use in static storage and never destroyed, so that
// static initialisers may use it before main and detached threads may still
// use it while the process ends.
template <class T>
T& pc_os_immortal() {
    alignas(T) static unsigned char storage[sizeof(T)];
    static T* object = new (storage) T();
    return *object;
}

// Thrown on a guest thread to end it early (cancel or exit); its start routine
// catches it. It is no std::exception, so game code catching those does not
// stop it, and no noexcept function may lie between a blocking host call and
// the start routine.
struct PcThreadUnwind {};

// Waits once on `cv` (wake-ups may be spurious). The wait is a cancellation
// point: a cancelled guest thread leaves it by throwing PcThreadUnwind, with
// `lock` released by its owner's unwinding. `lock`'s mutex and `cv` must live
// for the rest of the run (the canceller may notify them late).
void pc_os_wait_point(std::unique_lock<std::mutex>& lock, std::condition_variable& cv);

template <class Pred>
void pc_os_wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, Pred pred) {
    while (!pred()) pc_os_wait_point(lock, cv);
}

// Drop every registered thread queue, or message queue, whose record lies in
// [start, end).
void pc_os_forget_thread_queues_in_range(uintptr_t start, uintptr_t end);
void pc_os_forget_message_queues_in_range(uintptr_t start, uintptr_t end);

// The 1 KiB pages of the address space that hold a registered record, of any
// registry, counted in a small table that pages share by hash: the heaps ask
// it on every free, and the answer is almost always no. A yes may be wrong, a
// no never is. Records registered before the caller last synchronised with
// their registrar are seen.
//
// The page table is as large as a core's first-level cache, and a free of a
// random block finds its pages there only now and then. So the 64 KiB regions
// are counted too, in a table a sixteenth of the size that stays cached: most
// frees end at one look at their region, and only a region that holds a
// record asks its pages.
class PcRecordPages {
public:
    constexpr PcRecordPages() = default;

    void count(uintptr_t key, int delta) {
        pages_[page_slot(key >> kPageShift)].fetch_add(delta, std::memory_order_relaxed);
        regions_[region_slot(key >> kRegionShift)].fetch_add(delta, std::memory_order_relaxed);
        live_.fetch_add(delta, std::memory_order_relaxed);
    }

    // Whether a record may lie in [start, end); a range over many regions
    // answers yes.
    bool may_hold(uintptr_t start, uintptr_t end) const {
        if (start >= end || live_.load(std::memory_order_relaxed) == 0) return false;
        if (!any_region(start, end)) return false;
        const uintptr_t first = start >> kPageShift, last = (end - 1) >> kPageShift;
        if (last - first >= kPagesChecked) return true;
        for (uintptr_t p = first; p <= last; ++p)
            if (pages_[page_slot(p)].load(std::memory_order_relaxed) != 0) return true;
        return false;
    }

private:
    static constexpr unsigned kPageShift = 10;
    static constexpr unsigned kRegionShift = 16;
    static constexpr uintptr_t kPagesChecked = 16;
    static constexpr uintptr_t kRegionsChecked = 16;
    static constexpr std::size_t kPageCounters = 8192;
    static constexpr std::size_t kRegionCounters = 512;

    bool any_region(uintptr_t start, uintptr_t end) const {
        const uintptr_t first = start >> kRegionShift, last = (end - 1) >> kRegionShift;
        if (last - first >= kRegionsChecked) return true;
        for (uintptr_t r = first; r <= last; ++r)
            if (regions_[region_slot(r)].load(std::memory_order_relaxed) != 0) return true;
        return false;
    }

    template <std::size_t N>
    static std::size_t hashed(uintptr_t unit) {
        return std::size_t((uint64_t(unit) * 0x9e3779b97f4a7c15ull) >> (64 - std::countr_zero(N)));
    }
    static std::size_t page_slot(uintptr_t page) { return hashed<kPageCounters>(page); }
    static std::size_t region_slot(uintptr_t region) { return hashed<kRegionCounters>(region); }

    std::atomic<int32_t> live_{0};
    std::atomic<int32_t> regions_[kRegionCounters] = {};
    std::atomic<int32_t> pages_[kPageCounters] = {};
};
inline constinit PcRecordPages pc_os_record_pages;

// A fixed table of host objects keyed by the address of a guest record (0 =
// free slot). A new key takes the lowest free slot. An open-addressing index
// (linear probing over twice the slot count) finds a key's slot without a scan
// of the slots. Slot objects live as long as the table: freeing a slot only
// clears its key.
//
// find() runs without the table lock: it probes the index and confirms that
// the slot it names still carries the key. A change running at the same time
// can make it miss; callers then ask again under the lock (find_locked).
//
// may_hold_range() also runs without the lock: a yes may be wrong, a no never
// is (see PcRecordPages).
template <class Slot, std::size_t N>
class PcKeyRegistry {
    static_assert(N % 64 == 0, "slot bitmap works in whole words");

public:
    static constexpr std::size_t kSlots = N;

    constexpr PcKeyRegistry() = default;
    PcKeyRegistry(const PcKeyRegistry&) = delete;
    PcKeyRegistry& operator=(const PcKeyRegistry&) = delete;

    std::mutex& lock() { return lock_; }

    Slot* find(uintptr_t key) {
        if (key == 0) return nullptr;
        std::size_t i = home(key);
        for (std::size_t n = 0; n < kIndex; ++n, i = (i + 1) & kMask) {
            uintptr_t k = index_[i].key.load(std::memory_order_acquire);
            if (k == 0) return nullptr;
            if (k == key) {
                Slot& s = slots_[index_[i].slot.load(std::memory_order_relaxed) % N];
                return s.key.load(std::memory_order_acquire) == key ? &s : nullptr;
            }
        }
        return nullptr;
    }

    // Under lock(): the authoritative lookup.
    Slot* find_locked(uintptr_t key) {
        std::size_t pos;
        return key != 0 && probe(key, &pos) ? &slots_[index_[pos].slot.load(std::memory_order_relaxed)] : nullptr;
    }

    // Whether a key may lie in [start, end); a range over many pages answers
    // yes. Keys added before the caller's last synchronisation with their
    // adder are seen.
    bool may_hold_range(uintptr_t start, uintptr_t end) const {
        return live_.load(std::memory_order_relaxed) != 0 && pc_os_record_pages.may_hold(start, end);
    }

    // Under lock(): gives `key` the lowest free slot; `prepare` sets the slot's
    // host objects up before the key becomes visible. Null when the table is
    // full.
    template <class Prepare>
    Slot* add_locked(uintptr_t key, Prepare prepare) {
        std::size_t s = lowest_free();
        if (s == N) return nullptr;
        used_[s / 64] |= uint64_t(1) << (s % 64);
        ++count_;
        live_.store(count_, std::memory_order_relaxed);
        pc_os_record_pages.count(key, 1);
        pc_os_record_span.widen(key);
        Slot& slot = slots_[s];
        prepare(slot);
        slot.key.store(key, std::memory_order_release);
        std::size_t i = home(key);
        while (index_[i].key.load(std::memory_order_relaxed) != 0) i = (i + 1) & kMask;
        index_[i].slot.store(uint32_t(s), std::memory_order_relaxed);
        index_[i].key.store(key, std::memory_order_release);
        return &slot;
    }

    // Under lock(): frees the slot.
    void remove_locked(Slot& slot) {
        uintptr_t key = slot.key.load(std::memory_order_relaxed);
        std::size_t s = std::size_t(&slot - slots_);
        slot.key.store(0, std::memory_order_release);
        used_[s / 64] &= ~(uint64_t(1) << (s % 64));
        --count_;
        live_.store(count_, std::memory_order_relaxed);
        pc_os_record_pages.count(key, -1);
        std::size_t pos;
        if (!probe(key, &pos)) return;
        // Backward-shift deletion keeps every probe chain unbroken.
        index_[pos].key.store(0, std::memory_order_release);
        std::size_t hole = pos;
        for (std::size_t j = (pos + 1) & kMask;; j = (j + 1) & kMask) {
            uintptr_t k = index_[j].key.load(std::memory_order_relaxed);
            if (k == 0) break;
            std::size_t h = home(k);
            bool stays = hole <= j ? (h > hole && h <= j) : (h > hole || h <= j);
            if (stays) continue;
            index_[hole].slot.store(index_[j].slot.load(std::memory_order_relaxed), std::memory_order_relaxed);
            index_[hole].key.store(k, std::memory_order_release);
            index_[j].key.store(0, std::memory_order_release);
            hole = j;
        }
    }

    // Under lock(): calls f(slot) for every used slot whose key lies in
    // [start, end); f may remove the slot.
    template <class F>
    void for_each_in_range_locked(uintptr_t start, uintptr_t end, F f) {
        for (std::size_t w = 0; w < N / 64; ++w) {
            uint64_t bits = used_[w];
            while (bits) {
                std::size_t s = w * 64 + std::size_t(std::countr_zero(bits));
                bits &= bits - 1;
                uintptr_t k = slots_[s].key.load(std::memory_order_relaxed);
                if (k >= start && k < end) f(slots_[s]);
            }
        }
    }

    std::size_t count_locked() const { return count_; }
    std::size_t slot_number(const Slot& slot) const { return std::size_t(&slot - slots_); }

private:
    static constexpr std::size_t kIndex = 2 * N;
    static constexpr std::size_t kMask = kIndex - 1;
    static_assert((kIndex & kMask) == 0, "index size is a power of two");

    struct IndexEntry {
        std::atomic<uintptr_t> key{0};
        std::atomic<uint32_t> slot{0};
    };

    static std::size_t home(uintptr_t key) {
        uint64_t h = (uint64_t(key) >> 3) * 0x9e3779b97f4a7c15ull;
        return std::size_t(h >> (64 - std::countr_zero(kIndex)));
    }

    bool probe(uintptr_t key, std::size_t* pos) const {
        std::size_t i = home(key);
        for (std::size_t n = 0; n < kIndex; ++n, i = (i + 1) & kMask) {
            uintptr_t k = index_[i].key.load(std::memory_order_relaxed);
            if (k == 0) return false;
            if (k == key) {
                *pos = i;
                return true;
            }
        }
        return false;
    }

    std::size_t lowest_free() const {
        for (std::size_t w = 0; w < N / 64; ++w)
            if (~used_[w]) return w * 64 + std::size_t(std::countr_one(used_[w]));
        return N;
    }

    Slot slots_[N];
    IndexEntry index_[kIndex];
    uint64_t used_[N / 64] = {};
    std::size_t count_ = 0;
    std::atomic<std::size_t> live_{0}; // count_, for may_hold_range
    std::mutex lock_;
};

struct pc_os_thread_record;
extern pc_os_thread_record pc_os_main_thread_record;
// The calling thread's own guest record; null on threads the host did not start.
extern thread_local constinit pc_os_thread_record* pc_os_tls_current;
inline pc_os_thread_record* pc_os_current_thread_fast() {
    pc_os_thread_record* t = pc_os_tls_current;
    return t ? t : &pc_os_main_thread_record;
}

struct pc_os_thread_start_record;
// Start routine of every guest thread (on the new host thread).
void pc_os_thread_trampoline(pc_os_thread_start_record* start);
// Early end of a guest thread (cancel or exit): releases the interrupt lock if
// held and marks the record ended.
void pc_os_thread_cancel_cleanup();
