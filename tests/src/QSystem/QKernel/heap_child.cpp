/*
 * Gives heap tests a root heap over a block of host memory, a forked child to run their checks in,
 * and block counts taken by walking a heap's lists.
 */
#include "tests/src/QSystem/QKernel/heap_child.h"

#include <cstdlib>

#include "pc_port/bramlow_stubs/os/os_arena.h"

namespace heaptest {

int g_failures = 0;

QKRExpHeap* makeRoot(std::uint32_t size, bool errorFlag) {
    // aligned_alloc expects a size that is a multiple of 32.
    void* block = std::aligned_alloc(32, size);
    pc_os_set_arena_lo(block);
    pc_os_set_arena_hi(static_cast<char*>(block) + size);
    return QKRExpHeap::createRoot(errorFlag);
}

zbtest::ChildResult inChild(const std::function<void()>& body, const zbtest::ChildOptions& opt) {
    return zbtest::run_forked(
        [&] {
            // The fork copies the parent's count, so the child starts again from zero.
            g_failures = 0;
            body();
            // An exit status keeps only eight bits: 256 failures would read as 0, a pass.
            return g_failures > 100 ? 100 : g_failures;
        },
        opt);
}

int freeBlocks(QKRExpHeap* heap) {
    int n = 0;
    for (auto* b = heap->getFreeListHead(); b; b = b->next) n++;
    return n;
}

int usedBlocks(QKRExpHeap* heap) {
    int n = 0;
    for (auto* b = heap->getUsedListHead(); b; b = b->next) n++;
    return n;
}

} // namespace heaptest
