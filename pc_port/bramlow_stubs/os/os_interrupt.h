// The interrupt lock: the host's stand-in for "interrupts disabled". One
// process-wide lock; a thread holds it while its interrupts would be off. A
// per-thread flag makes nested disabling harmless. Every blocking call of the
// console host releases it while it blocks and takes it back afterwards.
#pragma once

#include <cstdint>

// Returns 1 when interrupts were on for this thread (it now holds the lock),
// 0 when it already held the lock (nothing changes).
int pc_os_disable_interrupts();
// Releases the lock if held: returns 0 then; 1 (no change) when not held.
int pc_os_enable_interrupts();
// Non-zero level: release if held; zero level: take if not held. Returns 1 when
// the thread did not hold the lock on entry, else 0.
int pc_os_restore_interrupts(int level);
// The one place that locks: waits, reporting a slow wait (at most five reports
// a run), then records the caller as the holder. `code_address` names the call
// site for the report.
void pc_os_take_interrupt_lock(const void* code_address);

// Interrupts off for a scope: the disable and restore pair the game's code
// writes around a step that the other threads must see whole.
class PcInterruptsOff {
public:
    PcInterruptsOff() : level_(pc_os_disable_interrupts()) {}
    ~PcInterruptsOff() { pc_os_restore_interrupts(level_); }
    PcInterruptsOff(const PcInterruptsOff&) = delete;
    PcInterruptsOff& operator=(const PcInterruptsOff&) = delete;

private:
    int level_;
};

// The game pairs these with the interrupt calls; the host scheduler decides.
int pc_os_scheduler_off();
int pc_os_scheduler_on();

// --- for the blocking calls of the host ---

// Whether the calling thread holds the interrupt lock.
extern thread_local constinit bool pc_os_tls_interrupts_off;
inline bool pc_os_holds_interrupt_lock() { return pc_os_tls_interrupts_off; }
// Clears the flag and unlocks; the caller holds the lock.
void pc_os_drop_interrupt_lock();
// Takes the lock without waiting; sets the flag on success (the holder record
// is left as it is).
bool pc_os_try_take_interrupt_lock();

// Releases the interrupt lock for a blocking wait when the thread holds it and
// takes it back (with the given call site) when the scope ends normally. A
// thread unwinding because it was cancelled does not take it back.
class PcInterruptRelease {
public:
    explicit PcInterruptRelease(const void* code_address, bool active = true);
    ~PcInterruptRelease();
    PcInterruptRelease(const PcInterruptRelease&) = delete;
    PcInterruptRelease& operator=(const PcInterruptRelease&) = delete;
    bool released() const { return released_; }
    // Takes the lock back now instead of at the end of the scope.
    void retake();

private:
    const void* site_;
    bool released_;
    int unwinding_at_start_;
};

// A small non-zero number naming the calling host thread (1, 2, 3, ... in the
// order threads first ask): in reports, and as the holder of host mutexes.
extern thread_local constinit uint32_t pc_os_tls_host_id; // 0 until assigned
uint32_t pc_os_assign_host_thread_id();
inline uint32_t pc_os_host_thread_id() {
    uint32_t id = pc_os_tls_host_id;
    return id ? id : pc_os_assign_host_thread_id();
}

// How many times the calling thread has taken the interrupt lock: lets a
// test see that a step ran with interrupts off.
uint32_t pc_os_interrupt_lock_takes();

// The slow-wait threshold, 2000 ms unless a test changes it.
void pc_os_set_interrupt_report_threshold_ms(uint32_t ms);

// The return address into the caller of the function that uses it.
#define PC_OS_CALL_SITE() (__builtin_return_address(0))
