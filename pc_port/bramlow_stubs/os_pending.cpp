// TEMPORARY stand-in implementation of the host services in os_pending.h;
// see the note there.
#include "pc_port/bramlow_stubs/os_pending.h"

#include <pthread.h>
#include <sched.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Builds the guest's mutexes, threads and message queues on pthreads, and keeps the arena bounds
// and the panic. Host mutexes sit in a fixed table keyed by the guest record's address, under this
// lock. A created thread parks at a gate in its start record until it is resumed or cancelled, and
// its record ends in state 8. The message queues share one lock and one condition variable, so a
// woken waiter must look at its own queue again.
pthread_mutex_t g_mutex_registry_lock = PTHREAD_MUTEX_INITIALIZER;
constexpr int kMutexSlots = 4096;
struct MutexSlot {
    void* key;
    pthread_mutex_t mutex;
};
MutexSlot g_mutex_slots[kMutexSlots];

// Recursive, so a thread may lock a guest mutex it already holds; each level then needs its own
// unlock, which the guest record's count follows.
void makeRecursive(pthread_mutex_t* m) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(m, &attr);
    pthread_mutexattr_destroy(&attr);
}

// Returns the host mutex for a guest address. The pointer stays good after the registry lock is
// dropped, because slots never move. With `create` the result is never null: a full table panics.
// A null key would match an empty slot, so callers turn null away first.
pthread_mutex_t* findMutex(void* key, bool create) {
    pthread_mutex_lock(&g_mutex_registry_lock);
    pthread_mutex_t* found = nullptr;
    int free_slot = -1;
    for (int i = 0; i < kMutexSlots; i++) {
        if (g_mutex_slots[i].key == key) { found = &g_mutex_slots[i].mutex; break; }
        // Only remembered, not taken: forgetMutexes leaves holes, so the key may still turn up in
        // a later slot.
        if (!g_mutex_slots[i].key && free_slot < 0) free_slot = i;
    }
    if (!found && create) {
        if (free_slot < 0) {
            pthread_mutex_unlock(&g_mutex_registry_lock);
            OSPanic(__FILE__, __LINE__, "host mutex registry exhausted");
        }
        g_mutex_slots[free_slot].key = key;
        makeRecursive(&g_mutex_slots[free_slot].mutex);
        found = &g_mutex_slots[free_slot].mutex;
    }
    pthread_mutex_unlock(&g_mutex_registry_lock);
    return found;
}

// Covers addresses from `start` up to but not including `end`.
void forgetMutexes(void* start, void* end) {
    pthread_mutex_lock(&g_mutex_registry_lock);
    for (auto& slot : g_mutex_slots) {
        if (!slot.key || slot.key < start || slot.key >= end) continue;
        // Trylock cannot block, which matters with the registry lock held. A mutex held by another
        // thread keeps its key, so that its holder can still find it to unlock.
        if (pthread_mutex_trylock(&slot.mutex) == 0) {
            pthread_mutex_unlock(&slot.mutex);
            pthread_mutex_destroy(&slot.mutex);
            slot.key = nullptr;
        } else {
            std::fprintf(stderr, "[PC OS] freed memory holds a locked OSMutex %p; slot kept\n", slot.key);
        }
    }
    pthread_mutex_unlock(&g_mutex_registry_lock);
}

void* g_arena_lo = nullptr;
void* g_arena_hi = nullptr;

pc_os_thread_record g_main_record = {2, 0, 0, 16, 16, nullptr, nullptr, nullptr, 0, nullptr};
// Set by threadTrampoline; null on the main thread and on host threads not created here, which
// then get g_main_record.
thread_local pc_os_thread_record* t_current = nullptr;

pthread_mutex_t g_queue_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t g_queue_cond = PTHREAD_COND_INITIALIZER;

} // namespace

// The gate between creator and new thread. pc_os_create_thread fills it before the thread exists,
// `mutex` guards `started`, and the thread frees it once its function has returned.
struct pc_os_thread_start_record {
    pc_os_thread_func func;
    void* arg;
    pc_os_thread_record* record;
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    unsigned char started;
    unsigned char suspended;
};

void pc_os_init_mutex(OSMutex* mutex) {
    if (!mutex) return;
    std::memset(mutex, 0, sizeof *mutex);
    findMutex(mutex, true);
}

void pc_os_lock_mutex(OSMutex* mutex) {
    if (!mutex) return;
    pthread_mutex_lock(findMutex(mutex, true));
    // Owner and count are written only with the host mutex held. Locking twice from one thread
    // gives count 2.
    mutex->owner = pc_os_get_current_thread();
    mutex->count++;
}

void pc_os_unlock_mutex(OSMutex* mutex) {
    if (!mutex) return;
    pthread_mutex_t* m = findMutex(mutex, false);
    // An unknown mutex, another owner or a count of 0 makes the unlock a no-op, so the host mutex
    // is not unlocked without a matching lock.
    if (!m || mutex->owner != pc_os_get_current_thread() || mutex->count <= 0) return;
    // Must come before the host unlock, after which the next holder may write these fields. From
    // count 2 the first unlock leaves 1 and keeps the owner; the second clears it.
    if (--mutex->count == 0) mutex->owner = nullptr;
    pthread_mutex_unlock(m);
}

int pc_os_try_lock_mutex(OSMutex* mutex) {
    if (!mutex) return 0;
    if (pthread_mutex_trylock(findMutex(mutex, true)) != 0) return 0;
    mutex->owner = pc_os_get_current_thread();
    mutex->count++;
    return 1;
}

void pc_os_forget_range(void* start, void* end) { forgetMutexes(start, end); }
void pc_os_forget_mutexes_in_range(void* start, void* end) { forgetMutexes(start, end); }

void* pc_os_get_arena_lo() { return g_arena_lo; }
void* pc_os_get_arena_hi() { return g_arena_hi; }
void pc_os_set_arena_lo(void* lo) { g_arena_lo = lo; }
void pc_os_set_arena_hi(void* hi) { g_arena_hi = hi; }

// Does not return. findMutex relies on this: with a full table it would otherwise go on with slot
// index -1.
void OSPanic(const char* file, int line, const char* format, ...) {
    std::fprintf(stderr, "OSPanic %s:%d: ", file, line);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputs("\n", stderr);
    std::abort();
}

namespace {

// Runs when the thread is cancelled; a normal return does the same writes itself in
// threadTrampoline.
void threadCleanup(void* arg) {
    auto* record = static_cast<pc_os_thread_record*>(arg);
    record->startRecord = nullptr;
    t_current = nullptr;
    record->state = 8; // last: an ended record is no longer written
}

void* threadTrampoline(void* arg) {
    auto* start = static_cast<pc_os_thread_start_record*>(arg);
    pc_os_thread_record* record = start->record;
    t_current = record;
    // Declared before the push because pthread_cleanup_push and its pop may open and close a
    // block, and the value is needed after it.
    void* result = nullptr;
    pthread_cleanup_push(threadCleanup, record);
    pthread_mutex_lock(&start->mutex);
    while (!start->started) pthread_cond_wait(&start->cond, &start->mutex);
    pthread_mutex_unlock(&start->mutex);
    record->state = 2;
    result = start->func(start->arg);
    // The 0 drops the handler without running it.
    pthread_cleanup_pop(0);
    record->exitValue = result;
    record->startRecord = nullptr;
    t_current = nullptr;
    record->state = 8; // last: an ended record is no longer written
    pthread_cond_destroy(&start->cond);
    pthread_mutex_destroy(&start->mutex);
    std::free(start);
    return result;
}

} // namespace

// Leaves the thread parked: `func` does not run until pc_os_resume_thread opens the gate. The
// unnamed parameters are ignored, so the thread gets the host's default stack.
int pc_os_create_thread(pc_os_thread_record* record, pc_os_thread_func func, void* arg, void*, std::uint32_t,
                        std::int32_t priority, std::uint16_t attributes) {
    if (!record || !func) return 0;
    std::memset(record, 0, sizeof *record);
    record->state = 1;
    record->priority = record->basePriority = priority;
    record->attributes = attributes;
    auto* start = static_cast<pc_os_thread_start_record*>(std::calloc(1, sizeof(pc_os_thread_start_record)));
    if (!start) return 0;
    start->func = func;
    start->arg = arg;
    start->record = record;
    pthread_mutex_init(&start->mutex, nullptr);
    pthread_cond_init(&start->cond, nullptr);
    record->startRecord = start;
    pthread_t thread;
    // No thread took over the start record, so it is freed here.
    if (pthread_create(&thread, nullptr, threadTrampoline, start) != 0) {
        pthread_cond_destroy(&start->cond);
        pthread_mutex_destroy(&start->mutex);
        std::free(start);
        record->startRecord = nullptr;
        return 0;
    }
    record->hostThread = static_cast<std::uintptr_t>(thread);
    return 1;
}

std::int32_t pc_os_resume_thread(pc_os_thread_record* record) {
    if (!record || !record->startRecord) return 0;
    pc_os_thread_start_record* start = record->startRecord;
    pthread_mutex_lock(&start->mutex);
    // Set under the gate's mutex, so the wake cannot fall between the thread's check and its wait.
    start->started = 1;
    start->suspended = 0;
    record->suspendCount = 0;
    pthread_cond_broadcast(&start->cond);
    pthread_mutex_unlock(&start->mutex);
    return 0;
}

void pc_os_cancel_thread(pc_os_thread_record* record) {
    if (!record || record->state == 8 || !record->hostThread) return;
    if (pc_os_thread_start_record* start = record->startRecord) {
        pthread_mutex_lock(&start->mutex);
        start->started = 1;
        start->suspended = 0;
        pthread_cond_broadcast(&start->cond);
        pthread_mutex_unlock(&start->mutex);
    }
    pthread_t thread = static_cast<pthread_t>(record->hostThread);
    // Cancellation is deferred by default: the target goes on to its next cancellation point, and
    // the join waits for that.
    pthread_cancel(thread);
    // A thread cannot join itself, so one that cancels itself is detached.
    if (record != pc_os_get_current_thread()) pthread_join(thread, nullptr);
    else pthread_detach(thread);
    // Makes a second cancel return early, so the handle is not joined twice.
    record->hostThread = 0;
    record->state = 8;
}

void pc_os_detach_thread(pc_os_thread_record* record) {
    if (record) record->attributes |= 1;
}

// A null record and a zeroed one (state 0) count as terminated; a created (1) or running (2)
// thread does not.
int pc_os_is_thread_terminated(pc_os_thread_record* record) {
    return !record || record->state == 0 || record->state == 8;
}

pc_os_thread_record* pc_os_get_current_thread() { return t_current ? t_current : &g_main_record; }

void pc_os_yield_thread() { sched_yield(); }

// Keeps only the pointer to `messages`, so the caller's array must outlive the queue and hold
// `capacity` entries.
void pc_os_init_message_queue(OSMessageQueue* queue, OSMessage* messages, std::int32_t capacity) {
    std::memset(queue, 0, sizeof *queue);
    queue->messages = messages;
    queue->capacity = capacity;
}

namespace {

int putMessage(OSMessageQueue* queue, OSMessage message, std::int32_t flags, bool jam) {
    pthread_mutex_lock(&g_queue_lock);
    // A loop, since a broadcast may be for another queue or another sender may have taken the
    // room. A capacity of 0 always counts as full, so the remainders below never divide by 0.
    while (queue->usedCount >= queue->capacity) {
        if (!(flags & OS_MESSAGE_BLOCK)) {
            pthread_mutex_unlock(&g_queue_lock);
            return 0;
        }
        pthread_cond_wait(&g_queue_cond, &g_queue_lock);
    }
    if (jam) {
        // Steps the front back by one so that this message is received next. Adding the capacity
        // keeps the index from going negative: front 0 of 4 becomes 3.
        queue->firstIndex = (queue->firstIndex + queue->capacity - 1) % queue->capacity;
        queue->messages[queue->firstIndex] = message;
    } else {
        // The first free slot behind the waiting messages: front 3 with 2 used of 4 gives slot 1.
        queue->messages[(queue->firstIndex + queue->usedCount) % queue->capacity] = message;
    }
    queue->usedCount++;
    pthread_cond_broadcast(&g_queue_cond);
    pthread_mutex_unlock(&g_queue_lock);
    return 1;
}

} // namespace

int pc_os_send_message(OSMessageQueue* queue, OSMessage message, std::int32_t flags) {
    return putMessage(queue, message, flags, false);
}

int pc_os_jam_message(OSMessageQueue* queue, OSMessage message, std::int32_t flags) {
    return putMessage(queue, message, flags, true);
}

int pc_os_receive_message(OSMessageQueue* queue, OSMessage* out, std::int32_t flags) {
    pthread_mutex_lock(&g_queue_lock);
    while (queue->usedCount <= 0) {
        if (!(flags & OS_MESSAGE_BLOCK)) {
            pthread_mutex_unlock(&g_queue_lock);
            return 0;
        }
        // A cancelled waiter must not leave the shared lock held.
        pthread_cleanup_push([](void* m) { pthread_mutex_unlock(static_cast<pthread_mutex_t*>(m)); }, &g_queue_lock);
        pthread_cond_wait(&g_queue_cond, &g_queue_lock);
        // Drops the handler without unlocking, as the loop's test and the code below still need
        // the lock.
        pthread_cleanup_pop(0);
    }
    // A null `out` still takes the message off the queue.
    if (out) *out = queue->messages[queue->firstIndex];
    queue->firstIndex = (queue->firstIndex + 1) % queue->capacity;
    queue->usedCount--;
    // Wakes senders waiting for room; they share the condition with receivers, so a single signal
    // could reach the wrong waiter.
    pthread_cond_broadcast(&g_queue_cond);
    pthread_mutex_unlock(&g_queue_lock);
    return 1;
}
