#include "pc_port/bramlow_stubs/os/os_queue.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "pc_port/bramlow_stubs/os/os_interrupt.h"
#include "pc_port/bramlow_stubs/os/os_internal.h"

namespace {

// The host side of one message queue: its lock and one condition per side,
// so that a send wakes the queue's receivers only and a receive its senders,
// whatever else the game's threads wait on. Slots live for the whole run: a
// wait may still be notified (by a canceller) after its queue is forgotten.
struct QueueSlot {
    std::atomic<uintptr_t> key{0};
    std::mutex m;
    std::condition_variable has_message; // receivers wait here
    std::condition_variable has_room;    // senders wait here
};
using QueueRegistry = PcKeyRegistry<QueueSlot, kPcOsMessageQueueSlots>;

struct Queues {
    QueueRegistry registry;
    // Queues beyond the registry's size share this one slot: still correct
    // (every wait re-checks its own queue), only their waiters wake together.
    QueueSlot overflow;
    std::atomic<bool> overflow_reported{false};
};
Queues& queues() { return pc_os_immortal<Queues>(); }

QueueSlot& overflow_slot(Queues& qs) {
    if (!qs.overflow_reported.exchange(true))
        std::fprintf(stderr, "[PC OS] more than %d message queues; the rest share one host lock\n",
                     kPcOsMessageQueueSlots);
    return qs.overflow;
}

QueueSlot& slot_of(const pc_os_message_queue_record* q) {
    Queues& qs = queues();
    const uintptr_t key = reinterpret_cast<uintptr_t>(q);
    if (QueueSlot* s = qs.registry.find(key)) return *s;
    std::lock_guard<std::mutex> g(qs.registry.lock());
    if (QueueSlot* s = qs.registry.find_locked(key)) return *s;
    if (QueueSlot* s = qs.registry.add_locked(key, [](QueueSlot&) {})) return *s;
    return overflow_slot(qs);
}

bool usable(const pc_os_message_queue_record* q) { return q->capacity > 0 && q->messages; }

enum class End { Tail, Front };

int put(pc_os_message_queue_record* q, pc_os_message message, int32_t flags, End end, const void* site) {
    if (!q) return 0;
    const bool block = (flags & kPcOsMessageBlock) != 0;
    // Released before the queue's lock is taken, taken back after it is let go.
    PcInterruptRelease unlocked(site, block);
    QueueSlot& s = slot_of(q);
    {
        std::unique_lock<std::mutex> lk(s.m);
        if (!usable(q)) return 0;
        if (q->count >= q->capacity) {
            if (!block) return 0;
            pc_os_wait_until(lk, s.has_room, [q] { return !usable(q) || q->count < q->capacity; });
            if (!usable(q)) return 0;
        }
        if (end == End::Tail) {
            q->messages[(q->first + q->count) % q->capacity] = message;
        } else {
            q->first = (q->first + q->capacity - 1) % q->capacity;
            q->messages[q->first] = message;
        }
        ++q->count;
    }
    // Every receiver of the queue: one that is being cancelled must not
    // swallow the only wake-up.
    s.has_message.notify_all();
    return 1;
}

} // namespace

void pc_os_init_message_queue(pc_os_message_queue_record* queue, pc_os_message* messages, int32_t capacity) {
    if (!queue) return;
    std::lock_guard<std::mutex> g(slot_of(queue).m);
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
    QueueSlot& s = slot_of(queue);
    {
        std::unique_lock<std::mutex> lk(s.m);
        if (!usable(queue)) return 0;
        if (queue->count <= 0) {
            if (!block) return 0;
            pc_os_wait_until(lk, s.has_message, [queue] { return !usable(queue) || queue->count > 0; });
            if (!usable(queue)) return 0;
        }
        if (out) *out = queue->messages[queue->first];
        queue->first = (queue->first + 1) % queue->capacity;
        --queue->count;
    }
    s.has_room.notify_all();
    return 1;
}

void pc_os_forget_message_queues_in_range(uintptr_t start, uintptr_t end) {
    QueueRegistry& r = queues().registry;
    if (!r.may_hold_range(start, end)) return;
    std::lock_guard<std::mutex> g(r.lock());
    r.for_each_in_range_locked(start, end, [&r](QueueSlot& s) { r.remove_locked(s); });
}
