// Per-thread switch that sends a thread's allocations to the C heap instead of
// the game's heaps. Host code that the game calls on its own threads sets it
// for the duration of the call with PcHostHeapScope, so its temporary
// allocations (standard containers, SDL, file streams) never land in a game
// heap. The heap library's QKRHeap::setThreadUsesMalloc and
// QKRHeap::getThreadUsesMalloc read and write this same flag.
#pragma once

bool pc_thread_uses_malloc();
void pc_set_thread_uses_malloc(bool on);

// Sets the calling thread's switch for the duration of a scope and puts back
// what it was.
template <bool kUsesMalloc>
class PcThreadHeapScope {
public:
    PcThreadHeapScope() : prev_(pc_thread_uses_malloc()) { pc_set_thread_uses_malloc(kUsesMalloc); }
    ~PcThreadHeapScope() { pc_set_thread_uses_malloc(prev_); }
    PcThreadHeapScope(const PcThreadHeapScope&) = delete;
    PcThreadHeapScope& operator=(const PcThreadHeapScope&) = delete;

private:
    bool prev_;
};

using PcHostHeapScope = PcThreadHeapScope<true>;

// The other way round: host code (the VR layer runs on the C heap) calling
// back into the game for the duration of the call, so what the game
// allocates lands in its own heaps.
using PcGameHeapScope = PcThreadHeapScope<false>;
