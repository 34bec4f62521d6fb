// The kernel's arena for a benchmark program: one block of the C heap handed
// to the kernel as its arena, a root heap over it and one heap of the given
// size below the root. A benchmark makes it once and keeps it for the
// program's life; the benchmark library's own allocations stay on the C heap.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"

namespace zbbench {

inline QKRExpHeap* arenaHeap(std::uint32_t arenaBytes, std::uint32_t heapBytes) {
    QKRHeap::setThreadUsesMalloc(true);
    void* arena = std::aligned_alloc(32, arenaBytes);
    pc_os_set_arena_lo(arena);
    pc_os_set_arena_hi(static_cast<char*>(arena) + arenaBytes);
    QKRExpHeap* root = QKRExpHeap::createRoot(false);
    return QKRExpHeap::create(heapBytes, root, false);
}

} // namespace zbbench
