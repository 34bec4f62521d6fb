/*
 * Implements bounded message queues as ring buffers over storage the caller supplies. Send and jam
 * share one insertion routine and differ only in the end they fill; receive takes from the front.
 * One mutex and one condition variable serve all queues, so a transfer wakes the waiters of other
 * queues too, and each retests its own queue. A queue must be initialised before use, since the
 * other calls read its fields first.
 */
#include "pc_port/bramlow_stubs/os_queue.h"

#include <condition_variable>
#include <mutex>

#include "pc_port/bramlow_stubs/os_interrupt.h"
#include "pc_port/bramlow_stubs/os_internal.h"

namespace {

struct Shared {
    std::mutex m;
    std::condition_variable cv;
};
Shared& shared() { return pc_os_immortal<Shared>(); }

// Guards each "% capacity" against a zero divisor and each copy against null storage.
bool usable(const pc_os_message_queue_record* q) { return q->capacity > 0 && q->messages; }

enum class End { Tail, Front };

int put(pc_os_message_queue_record* q, pc_os_message message, int32_t flags, End end, const void* site) {
    if (!q) return 0;
    const bool block = (flags & kPcOsMessageBlock) != 0;
    // Released before the shared mutex is taken, taken back after it is let go.
    PcInterruptRelease unlocked(site, block);
    Shared& sh = shared();
    {
        std::unique_lock<std::mutex> lk(sh.m);
        if (!usable(q)) return 0;
        if (q->count >= q->capacity) {
            if (!block) return 0;
            // The wait also ends when the queue turns unusable, hence the second test before the
            // ring is indexed.
            pc_os_wait_until(lk, sh.cv, [q] { return !usable(q) || q->count < q->capacity; });
            if (!usable(q)) return 0;
        }
        if (end == End::Tail) {
            // With capacity 4, first 3 and count 2, the message lands in slot 5 % 4 = 1.
            q->messages[(q->first + q->count) % q->capacity] = message;
        } else {
            // Adding capacity before the 1 is taken off keeps the index from going negative: first
            // 0 of 4 becomes 3.
            q->first = (q->first + q->capacity - 1) % q->capacity;
            q->messages[q->first] = message;
        }
        ++q->count;
    }
    // Waking just one thread could pick a waiter of another queue and leave the right one asleep.
    sh.cv.notify_all();
    return 1;
}

} // namespace

void pc_os_init_message_queue(pc_os_message_queue_record* queue, pc_os_message* messages, int32_t capacity) {
    if (!queue) return;
    std::lock_guard<std::mutex> g(shared().m);
    queue->send_waiters[0] = queue->send_waiters[1] = nullptr;
    queue->receive_waiters[0] = queue->receive_waiters[1] = nullptr;
    queue->messages = messages;
    queue->capacity = capacity;
    queue->first = 0;
    queue->count = 0;
}

int pc_os_send_message(pc_os_message_queue_record* queue, pc_os_message message, int32_t flags) {
    return put(queue, message, flags, End::Tail, PC_OS_CALL_SITE());
}

int pc_os_jam_message(pc_os_message_queue_record* queue, pc_os_message message, int32_t flags) {
    return put(queue, message, flags, End::Front, PC_OS_CALL_SITE());
}

int pc_os_receive_message(pc_os_message_queue_record* queue, pc_os_message* out, int32_t flags) {
    if (!queue) return 0;
    const bool block = (flags & kPcOsMessageBlock) != 0;
    PcInterruptRelease unlocked(PC_OS_CALL_SITE(), block);
    Shared& sh = shared();
    {
        std::unique_lock<std::mutex> lk(sh.m);
        if (!usable(queue)) return 0;
        if (queue->count <= 0) {
            if (!block) return 0;
            pc_os_wait_until(lk, sh.cv, [queue] { return !usable(queue) || queue->count > 0; });
            if (!usable(queue)) return 0;
        }
        // A null out still consumes the message.
        if (out) *out = queue->messages[queue->first];
        queue->first = (queue->first + 1) % queue->capacity;
        --queue->count;
    }
    sh.cv.notify_all();
    return 1;
}
