// TEMPORARY: the console host services the heaps and threads use, declared
// with the signatures the host will give them, and a small implementation in
// os_pending.cpp so that the kernel builds and its tests run until the host's
// own threads, mutexes, queues, arena and panic land. Delete both files then
// and include the host's headers instead.
#pragma once

#include <cstdint>

struct pc_os_thread_record;

// Guest mutex record (the console's layout widened to host pointers).
struct OSMutex {
    void* waitHead;
    void* waitTail;
    pc_os_thread_record* owner;
    std::int32_t count;
    void* linkNext;
    void* linkPrev;
};

struct OSThreadQueue {
    void* head;
    void* tail;
};

using OSMessage = void*;

struct OSMessageQueue {
    OSThreadQueue sendQueue;
    OSThreadQueue receiveQueue;
    OSMessage* messages;
    std::int32_t capacity;
    std::int32_t firstIndex;
    std::int32_t usedCount;
};

struct pc_os_thread_start_record;

struct pc_os_thread_record {
    std::uint16_t state;
    std::uint16_t attributes;
    std::int32_t suspendCount;
    std::int32_t priority;
    std::int32_t basePriority;
    void* exitValue;
    void* stackBase;
    void* stackEnd;
    std::uintptr_t hostThread;
    pc_os_thread_start_record* startRecord;
};

using pc_os_thread_func = void* (*)(void*);

enum { OS_MESSAGE_NOBLOCK = 0, OS_MESSAGE_BLOCK = 1 };

void pc_os_init_mutex(OSMutex* mutex);
void pc_os_lock_mutex(OSMutex* mutex);
void pc_os_unlock_mutex(OSMutex* mutex);
int pc_os_try_lock_mutex(OSMutex* mutex);
void pc_os_forget_range(void* start, void* end);
void pc_os_forget_mutexes_in_range(void* start, void* end);

void* pc_os_get_arena_lo();
void* pc_os_get_arena_hi();
void pc_os_set_arena_lo(void* lo);
void pc_os_set_arena_hi(void* hi);

[[noreturn]] void OSPanic(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

int pc_os_create_thread(pc_os_thread_record* record, pc_os_thread_func func, void* arg, void* stack,
                        std::uint32_t stackSize, std::int32_t priority, std::uint16_t attributes);
std::int32_t pc_os_resume_thread(pc_os_thread_record* record);
void pc_os_cancel_thread(pc_os_thread_record* record);
void pc_os_detach_thread(pc_os_thread_record* record);
int pc_os_is_thread_terminated(pc_os_thread_record* record);
pc_os_thread_record* pc_os_get_current_thread();
void pc_os_yield_thread();

void pc_os_init_message_queue(OSMessageQueue* queue, OSMessage* messages, std::int32_t capacity);
int pc_os_send_message(OSMessageQueue* queue, OSMessage message, std::int32_t flags);
int pc_os_jam_message(OSMessageQueue* queue, OSMessage message, std::int32_t flags);
int pc_os_receive_message(OSMessageQueue* queue, OSMessage* out, std::int32_t flags);
