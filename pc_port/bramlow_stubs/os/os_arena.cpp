/*
 * Allocates one large arena at start-up and translates between host pointers and 32-bit emulated
 * addresses. OSInit must run before arena pointers translate as offsets, because both directions
 * measure from the base it stores. Pointers outside the arena go through a mutex-guarded side
 * table that hands out a slot on first sight and never takes it back, so an address stays valid
 * for the rest of the run. Arena translations take no lock.
 */
#include "pc_port/bramlow_stubs/os/os_arena.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/os/out_of_memory.h"
#include "pc_port/bramlow_stubs/os/os_internal.h"
#include "pc_port/bramlow_stubs/os/os_thread.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace {

void* aligned_arena(std::size_t bytes) { return std::aligned_alloc(32, bytes); }
void* plain_arena(std::size_t bytes) { return std::malloc(bytes); }

std::atomic<PcArenaAllocator> g_alloc_aligned{aligned_arena};
std::atomic<PcArenaAllocator> g_alloc_plain{plain_arena};

// The base never changes after the first OSInit; the bounds are moved by the
// heap start-up.
std::atomic<uintptr_t> g_base{0};
std::atomic<void*> g_lo{nullptr};
std::atomic<void*> g_hi{nullptr};

// Host pointers outside the arena, by slot, and their addresses. Entries are
// never removed. Its memory comes from the host heap.
struct SideTable {
    // Guards the three containers below; slots and lengths grow together and share one index.
    std::mutex m;
    std::vector<const void*> slots;
    std::vector<std::size_t> lengths; // by slot; kPcVtUnknownLength when not given
    std::unordered_map<const void*, uint32_t> addresses;
};
SideTable& side() { return pc_os_immortal<SideTable>(); }

} // namespace

// Null restores the default. A change matters only before OSInit has allocated, since later runs
// keep the block.
void pc_os_set_arena_allocators(PcArenaAllocator aligned, PcArenaAllocator plain) {
    g_alloc_aligned.store(aligned ? aligned : aligned_arena);
    g_alloc_plain.store(plain ? plain : plain_arena);
}

void OSInit() {
    pc_os_reset_time_origin();
    // A non-null lower bound marks the arena as allocated, so a repeated run keeps the block and
    // the bounds the heaps have moved.
    if (!g_lo.load()) {
        void* block = g_alloc_aligned.load()(kPcOsArenaSize);
        if (!block) block = g_alloc_plain.load()(kPcOsArenaSize);
        if (!block) bw_vr_quit_out_of_memory(kPcOsArenaSize);
        g_base.store(reinterpret_cast<uintptr_t>(block));
        g_lo.store(block);
        g_hi.store(static_cast<char*>(block) + kPcOsArenaSize);
    }
    // Clearing comes first, as it would wipe the state and priorities set below.
    std::memset(&pc_os_main_thread_record, 0, sizeof pc_os_main_thread_record);
    pc_os_main_thread_record.state = kPcOsThreadRunning;
    pc_os_main_thread_record.priority = 16;
    pc_os_main_thread_record.base_priority = 16;
    pc_os_bus_clock = kPcOsBusClock;
    pc_os_core_clock = kPcOsCoreClock;
    std::printf("[PC Port] OSInit() arena=%p size=%zu\n", g_lo.load(), static_cast<std::size_t>(kPcOsArenaSize));
}

void* pc_os_get_arena_lo() { return g_lo.load(std::memory_order_relaxed); }
void* pc_os_get_arena_hi() { return g_hi.load(std::memory_order_relaxed); }
// Moving a bound does not affect address translation, which uses the fixed base and size.
void pc_os_set_arena_lo(void* lo) { g_lo.store(lo, std::memory_order_relaxed); }
void pc_os_set_arena_hi(void* hi) { g_hi.store(hi, std::memory_order_relaxed); }
void* pc_os_set_arena(void* lo, void* hi) {
    pc_os_set_arena_lo(lo);
    pc_os_set_arena_hi(hi);
    return lo;
}
void* pc_os_get_arena_base() { return reinterpret_cast<void*>(g_base.load(std::memory_order_relaxed)); }

namespace {

// The slot's address, registering the pointer on its first question. Called
// with the table's mutex held.
uint32_t side_address(SideTable& t, const void* host, std::size_t length, bool set_length) {
    // Matches the exact pointer only: a pointer into the middle of a registered block gets a slot
    // of its own.
    auto it = t.addresses.find(host);
    if (it != t.addresses.end()) {
        if (set_length) t.lengths[(it->second >> 5) - (kPcVtSideBase >> 5)] = length;
        return it->second;
    }
    if (t.slots.size() >= kPcVtSideSlots) {
        std::fprintf(stderr, "[PC Port] pc_host_to_vt_phys: side table exhausted for %p\n", host);
        return kPcVtPhysNone;
    }
    // Growing the containers allocates, and this keeps that memory out of the game's heaps.
    PcHostHeapScope host_heap;
    // Slots lie 32 bytes apart, so slot 3 gets 0x1e000060 and the low five bits stay free for an
    // offset of 0 to 31 into the block.
    const uint32_t address = (static_cast<uint32_t>(t.slots.size()) + (kPcVtSideBase >> 5)) << 5;
    t.slots.push_back(host);
    t.lengths.push_back(set_length ? length : kPcVtUnknownLength);
    t.addresses.emplace(host, address);
    return address;
}

// The arena offset of a host pointer, or false when it lies outside.
bool arena_offset(const void* host, uintptr_t* offset) {
    const uintptr_t base = g_base.load(std::memory_order_relaxed);
    *offset = reinterpret_cast<uintptr_t>(host) - base; // wraps below the base
    // Because the subtraction is unsigned, a pointer below the base becomes a huge offset and this
    // one comparison rejects both sides. A zero base, before OSInit, rejects everything.
    return base && *offset < kPcOsArenaSize;
}

uint32_t host_to_phys(const void* host, std::size_t length, bool set_length) {
    // The arena's first byte also has address 0, so translating 0 back gives the arena base, not
    // null.
    if (!host) return 0;
    uintptr_t offset = 0;
    if (arena_offset(host, &offset)) return static_cast<uint32_t>(offset);
    SideTable& t = side();
    std::lock_guard<std::mutex> g(t.m);
    return side_address(t, host, length, set_length);
}

} // namespace

uint32_t pc_host_to_vt_phys(const void* host) { return host_to_phys(host, 0, false); }

// For an arena pointer the length is ignored; its span runs to the arena's end.
uint32_t pc_host_to_vt_phys_sized(const void* host, std::size_t length) { return host_to_phys(host, length, true); }

void* pc_vt_phys_to_host_span(uint32_t address, std::size_t* remaining) {
    std::size_t left = 0;
    void* host = nullptr;
    // Drops the top two bits: 0x80001000 and 0xc0001000 both become 0x1000.
    address &= 0x3fffffffu;
    if (address < kPcOsArenaSize) {
        const uintptr_t base = g_base.load(std::memory_order_relaxed);
        if (base) {
            host = reinterpret_cast<void*>(base + address);
            left = kPcOsArenaSize - address;
        }
    } else {
        // Reverses side_address: 0x1e000064 gives index 3 and offset 4; if that block was
        // registered with 16 bytes, 12 remain.
        const uint32_t index = (address >> 5) - (kPcVtSideBase >> 5);
        const std::size_t within = address & 0x1f;
        SideTable& t = side();
        std::lock_guard<std::mutex> g(t.m);
        if (index < t.slots.size()) {
            const std::size_t length = t.lengths[index];
            if (length == kPcVtUnknownLength || within < length) {
                host = const_cast<char*>(static_cast<const char*>(t.slots[index])) + within;
                left = length == kPcVtUnknownLength ? kPcVtUnknownLength : length - within;
            }
        }
    }
    if (remaining) *remaining = left;
    return host;
}

void* pc_vt_phys_to_host(uint32_t address) { return pc_vt_phys_to_host_span(address, nullptr); }

std::size_t pc_vt_host_mapped_bytes(const void* host) {
    if (!host) return 0;
    uintptr_t offset = 0;
    if (arena_offset(host, &offset)) return kPcOsArenaSize - offset;
    SideTable& t = side();
    std::lock_guard<std::mutex> g(t.m);
    auto it = t.addresses.find(host);
    // Asking does not register the pointer, unlike the translation to an address.
    if (it == t.addresses.end()) return kPcVtUnknownLength;
    return t.lengths[(it->second >> 5) - (kPcVtSideBase >> 5)];
}
