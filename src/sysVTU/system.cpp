#include "System.h"

#include <cstdint>
#include <cstdio>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"

void System::heapErrorCallback(QKRHeap* heap, std::uint32_t size, int alignment) {
    std::fprintf(stderr, "[PC Port] Memory Alloc Error! heap=%p size=%u align=%d\n", static_cast<void*>(heap), size,
                 alignment);
    std::fflush(stderr);
    const unsigned heapLow = unsigned(reinterpret_cast<std::uintptr_t>(heap));
    const int totalFree = heap ? int(heap->getTotalFreeSize()) : 0;
    const int largestFree = heap ? int(heap->getFreeSize()) : 0;
    QUTException::panic("src/sysVTU/system", __LINE__,
                        "Memory Alloc Error!\n%x (size %d) align(%d)\nRestTotal=%d\nRestFree =%d\n", heapLow,
                        int(size), alignment, totalFree, largestFree);
}
