#include "pc_port/bramlow_stubs/os/os_interrupt.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>
#include <type_traits>

#if defined(__ELF__)
// Start of the program image, so that reported code addresses are offsets the
// symboliser understands for a position-independent program.
extern "C" char __executable_start[];
#endif

namespace {

// Plain, non-recursive and timed; constant-initialised, so static initialisers
// of other units may use it, and trivially destructible, so threads still
// running while the process ends never meet a destroyed lock.
constinit std::timed_mutex g_lock;
static_assert(std::is_trivially_destructible_v<std::timed_mutex>);

std::timed_mutex& interrupt_mutex() { return g_lock; }

std::atomic<uint32_t> g_next_host_id{1};
// Holder record: written by the thread that has just taken the lock, read
// without the lock by a slow waiter's report.
std::atomic<uint32_t> g_holder_thread{0};
std::atomic<uintptr_t> g_holder_site{0};
std::atomic<uint32_t> g_reports{0};
std::atomic<uint32_t> g_threshold_ms{2000};

unsigned long relative_site(uintptr_t site) {
#if defined(__ELF__)
    uintptr_t base = reinterpret_cast<uintptr_t>(__executable_start);
    if (site >= base) site -= base;
#endif
    return static_cast<unsigned long>(site & 0xffffffffu);
}

} // namespace

// The per-thread flag: set while the thread holds the interrupt lock.
thread_local constinit bool pc_os_tls_interrupts_off = false;
thread_local constinit uint32_t pc_os_tls_host_id = 0;
namespace {
thread_local constinit uint32_t t_lock_takes = 0;
} // namespace

uint32_t pc_os_interrupt_lock_takes() { return t_lock_takes; }

uint32_t pc_os_assign_host_thread_id() {
    if (pc_os_tls_host_id == 0) pc_os_tls_host_id = g_next_host_id.fetch_add(1, std::memory_order_relaxed);
    return pc_os_tls_host_id;
}

void pc_os_set_interrupt_report_threshold_ms(uint32_t ms) { g_threshold_ms.store(ms); }

void pc_os_take_interrupt_lock(const void* code_address) {
    std::timed_mutex& m = interrupt_mutex();
    if (!m.try_lock()) {
        auto wait = std::chrono::milliseconds(g_threshold_ms.load(std::memory_order_relaxed));
        if (!m.try_lock_until(std::chrono::system_clock::now() + wait)) {
            if (g_reports.fetch_add(1) < 5) {
                unsigned long rel = relative_site(g_holder_site.load(std::memory_order_relaxed));
                std::fprintf(stderr,
                             "[PC OS] Interrupt lock: thread %lu waiting >2s; held by thread %lu, taken at "
                             "rel=0x%lx (addr2line -Cfe zibbet2_pc 0x%lx)\n",
                             static_cast<unsigned long>(pc_os_host_thread_id()),
                             static_cast<unsigned long>(g_holder_thread.load(std::memory_order_relaxed)), rel, rel);
            }
            m.lock();
        }
    }
    pc_os_tls_interrupts_off = true;
    ++t_lock_takes;
    g_holder_site.store(reinterpret_cast<uintptr_t>(code_address), std::memory_order_relaxed);
    g_holder_thread.store(pc_os_host_thread_id(), std::memory_order_relaxed);
}

int pc_os_disable_interrupts() {
    if (pc_os_tls_interrupts_off) return 0;
    pc_os_take_interrupt_lock(PC_OS_CALL_SITE());
    return 1;
}

int pc_os_enable_interrupts() {
    if (!pc_os_tls_interrupts_off) return 1;
    pc_os_drop_interrupt_lock();
    return 0;
}

int pc_os_restore_interrupts(int level) {
    const bool held = pc_os_tls_interrupts_off;
    if (level != 0) {
        if (held) pc_os_drop_interrupt_lock();
    } else if (!held) {
        pc_os_take_interrupt_lock(PC_OS_CALL_SITE());
    }
    return held ? 0 : 1;
}

int pc_os_scheduler_off() { return 0; }
int pc_os_scheduler_on() { return 0; }

void pc_os_drop_interrupt_lock() {
    pc_os_tls_interrupts_off = false;
    interrupt_mutex().unlock();
}

bool pc_os_try_take_interrupt_lock() {
    if (!interrupt_mutex().try_lock()) return false;
    pc_os_tls_interrupts_off = true;
    return true;
}

PcInterruptRelease::PcInterruptRelease(const void* code_address, bool active)
    : site_(code_address),
      released_(active && pc_os_tls_interrupts_off),
      unwinding_at_start_(std::uncaught_exceptions()) {
    if (released_) pc_os_drop_interrupt_lock();
}

PcInterruptRelease::~PcInterruptRelease() {
    // A cancelled thread unwinds with the lock released and leaves it so.
    if (released_ && std::uncaught_exceptions() == unwinding_at_start_) pc_os_take_interrupt_lock(site_);
}

void PcInterruptRelease::retake() {
    if (!released_) return;
    released_ = false;
    pc_os_take_interrupt_lock(site_);
}
