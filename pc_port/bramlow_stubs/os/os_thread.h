// Guest threads and thread queues. Every guest thread is one host thread, held
// at a start gate until its first resume; guest priorities are stored and
// reported, never applied. Thread queues (the console's sleep and wake-up
// lists) are a generation counter with a host condition variable.
//
// Cancelling a guest thread (or a thread's own exit) unwinds it: the next
// blocking host call it makes (condition wait, sleep, blocking message call,
// self-suspend, its start gate) throws an exception that its start routine
// catches, running the destructors of the frames in between. Guest threads
// must therefore never block inside a noexcept function (destructors among
// them), and must not swallow that exception with a catch (...) that does not
// rethrow.
#pragma once

#include <cstdint>

struct pc_os_thread_start_record;

typedef void* (*pc_os_thread_func)(void* argument);

enum : uint16_t {
    kPcOsThreadNone = 0,
    kPcOsThreadReady = 1, // created, not started
    kPcOsThreadRunning = 2,
    kPcOsThreadWaiting = 4, // suspended itself
    kPcOsThreadEnded = 8,
};

inline constexpr uint16_t kPcOsThreadDetached = 1; // attribute bit 0

// The guest thread record, owned by the caller (the game passes its address).
// Fields in the console's order; the console's context and queue links are not
// kept.
struct pc_os_thread_record {
    uint16_t state;
    uint16_t attributes;
    int32_t suspend_count;
    int32_t priority;
    int32_t base_priority;
    void* exit_value;
    void* stack_base; // never set by the host
    void* stack_end;
    uintptr_t host_handle;                   // names the host thread; 0 when none
    pc_os_thread_start_record* start_record; // null when none or after the thread ended
};

// The current thread of every host thread that was not started through
// pc_os_create_thread (the main thread among them). OSInit resets it.
extern pc_os_thread_record pc_os_main_thread_record;

// 0 for a null record or function, or when the host thread cannot be made.
// The stack is not used (the host thread gets the host's default stack). The
// thread does not run its function until its first resume.
int pc_os_create_thread(pc_os_thread_record* thread, pc_os_thread_func function, void* argument, void* stack,
                        uint32_t stack_size, int32_t priority, uint16_t attributes);
// Opens the start gate or ends a self-suspension. Returns 0.
int pc_os_resume_thread(pc_os_thread_record* thread);
// The caller's own record: waits until resumed. Another thread's record: only
// marks it suspended. Returns 0.
int pc_os_suspend_thread(pc_os_thread_record* thread);
// Ends the thread and, unless it is the caller's own, waits for it to finish.
// A thread that never ran its function ends without running it.
void pc_os_cancel_thread(pc_os_thread_record* thread);
// Ends the calling guest thread with `value` as its exit value.
void pc_os_exit_thread(void* value);
void pc_os_detach_thread(pc_os_thread_record* thread);
// 1 for null or a state of none or ended.
int pc_os_is_thread_terminated(pc_os_thread_record* thread);
pc_os_thread_record* pc_os_get_current_thread();
int32_t pc_os_get_thread_priority(pc_os_thread_record* thread);
void pc_os_yield_thread();

// The console's thread queue record; only its address matters to the host.
struct pc_os_thread_queue_record {
    void* head;
    void* tail;
};

inline constexpr int kPcOsThreadQueueSlots = 1024;

// Zeroes and registers the queue; a full registry ends the program (OSPanic).
void pc_os_init_thread_queue(pc_os_thread_queue_record* queue);
// Sleeps until the next wake-up of the queue (releasing the interrupt lock
// meanwhile). A queue that cannot be registered returns at once.
void pc_os_sleep_thread(pc_os_thread_queue_record* queue);
// Wakes every thread sleeping on the queue.
void pc_os_wakeup_thread(pc_os_thread_queue_record* queue);
