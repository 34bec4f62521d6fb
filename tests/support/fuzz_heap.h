// The root heap of a harness whose reader allocates from the game's heaps:
// the console arena over one host block, made on the first call and kept for
// the process (libFuzzer runs every input in the same one).
#pragma once

#include <cstddef>
#include <cstdlib>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"

namespace zbfuzz {

inline QKRHeap* root_heap(std::size_t arena_bytes) {
    static QKRHeap* const root = [arena_bytes] {
        void* block = std::aligned_alloc(32, arena_bytes);
        pc_os_set_arena_lo(block);
        pc_os_set_arena_hi(static_cast<char*>(block) + arena_bytes);
        return static_cast<QKRHeap*>(QKRExpHeap::createRoot(false));
    }();
    return root;
}

} // namespace zbfuzz
