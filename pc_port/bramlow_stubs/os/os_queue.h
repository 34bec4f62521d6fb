// Console message queues: fixed-capacity rings of pointer-sized messages with
// blocking and non-blocking send, jam (send to the front) and receive. Each
// queue has a host lock and a condition per side of its own: a send wakes only
// the threads waiting to receive from that queue, a receive only those waiting
// to send to it.
#pragma once

#include <cstdint>

typedef void* pc_os_message;

inline constexpr int32_t kPcOsMessageBlock = 1; // flags bit 0: wait
// Queues with a host lock of their own; further ones share one.
inline constexpr int kPcOsMessageQueueSlots = 1024;

// The console's message queue record, owned by the caller.
struct pc_os_message_queue_record {
    void* send_waiters[2];    // not used by the host
    void* receive_waiters[2]; // not used by the host
    pc_os_message* messages;  // capacity slots, owned by the caller
    int32_t capacity;
    int32_t first; // index of the oldest message
    int32_t count;
};

void pc_os_init_message_queue(pc_os_message_queue_record* queue, pc_os_message* messages, int32_t capacity);
// Append at the tail. Full: 0 at once, or with kPcOsMessageBlock wait for room.
// 1 when stored. A queue without room at all (capacity 0 or below, or no
// array) takes nothing and answers 0 at once.
int pc_os_send_message(pc_os_message_queue_record* queue, pc_os_message message, int32_t flags);
// As send, but the message goes in front of the oldest one.
int pc_os_jam_message(pc_os_message_queue_record* queue, pc_os_message message, int32_t flags);
// Takes the oldest message (stored through `out` when it is not null). Empty:
// 0 at once, or with kPcOsMessageBlock wait for one.
int pc_os_receive_message(pc_os_message_queue_record* queue, pc_os_message* out, int32_t flags);
