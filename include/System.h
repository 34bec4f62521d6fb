// The system object of the game: its process-wide services on top of the
// console host and the in-house kernel.
#pragma once

#include <cstdint>

class QKRHeap;

class System {
public:
    // Installed as the heaps' allocation-failure handler: reports the failed
    // request and stops the program. Never returns.
    [[noreturn]] static void heapErrorCallback(QKRHeap* heap, std::uint32_t size, int alignment);
};
