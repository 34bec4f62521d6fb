// Per-thread switch that sends a thread's allocations to the C heap instead of
// the game's heaps. Host code that the game calls on its own threads sets it
// for the duration of the call with PcHostHeapScope, so its temporary
// allocations (standard containers, SDL, file streams) never land in a game
// heap. The heap library's QKRHeap::setThreadUsesMalloc and
// QKRHeap::getThreadUsesMalloc read and write this same flag.
#pragma once

bool pc_thread_uses_malloc();
void pc_set_thread_uses_malloc(bool on);

class PcHostHeapScope {
public:
    PcHostHeapScope() : prev_(pc_thread_uses_malloc()) { pc_set_thread_uses_malloc(true); }
    ~PcHostHeapScope() { pc_set_thread_uses_malloc(prev_); }
    PcHostHeapScope(const PcHostHeapScope&) = delete;
    PcHostHeapScope& operator=(const PcHostHeapScope&) = delete;

private:
    bool prev_;
};

// The other way round: host code (the VR layer runs on the C heap) calling
// back into the game for the duration of the call, so what the game
// allocates lands in its own heaps.
class PcGameHeapScope {
public:
    PcGameHeapScope() : prev_(pc_thread_uses_malloc()) { pc_set_thread_uses_malloc(false); }
    ~PcGameHeapScope() { pc_set_thread_uses_malloc(prev_); }
    PcGameHeapScope(const PcGameHeapScope&) = delete;
    PcGameHeapScope& operator=(const PcGameHeapScope&) = delete;

private:
    bool prev_;
};
