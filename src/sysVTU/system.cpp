// The system object until the system layer is built: a frame time of 1/60 s,
// a game flow and the heaps' allocation-failure handler; no loader thread or
// managers yet. The framework's start is in systemInit.cpp, so that programs
// that only reach the host's hooks here do not link the whole framework.
#include "System.h"

#include <cstdint>
#include <cstdio>

#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/hooks/sysVTU.h"
#include "gameFlow.h"
#include "pc_port/host/hooks/system.h"

System* sys = nullptr;
unsigned int gameFrameCounter = 0;

System::System() : gameFlow(nullptr), deltaTime(1.0f / 60.0f), frameScale(1.0f) {
    sys = this;
    gameFlow = new GameFlow();
}

int System::run() {
    gameFlow->run();
    return 0;
}

void System::heapErrorCallback(QKRHeap* heap, std::uint32_t size, int alignment) {
    std::fprintf(stderr, "[PC Port] Memory Alloc Error! heap=%p size=%u align=%d\n", static_cast<void*>(heap), size,
                 alignment);
    std::fflush(stderr);
    const unsigned heapLow = unsigned(reinterpret_cast<std::uintptr_t>(heap));
    const int totalFree = heap ? int(heap->getTotalFreeSize()) : 0;
    const int largestFree = heap ? int(heap->getFreeSize()) : 0;
    QUTException::panic("src/sysVTU/system", __LINE__,
                        "Memory Alloc Error!\n%x (size %d) align(%d)\nRestTotal=%d\nRestFree =%d\n", heapLow, int(size),
                        alignment, totalFree, largestFree);
}

// Frame timing follows the display at 60 Hz until the settings and the
// frame-rate modes exist.
int pc_video_refresh_rate() { return 60; }

bool pc_vi_system_clock(uint32_t* section_ticks, float* frame_time) {
    if (!sys) return false;
    if (section_ticks) *section_ticks = gameFrameCounter;
    if (frame_time) *frame_time = sys->deltaTime;
    return true;
}

bool pc_vi_system_heap_figures(pc_vi_heap_figures* out) {
    QKRHeap* system = QKRHeap::getSystemHeap();
    if (!system || !out) return false;
    out->system_total_free = std::int32_t(system->getTotalFreeSize());
    out->system_free = std::int32_t(system->getFreeSize());
    QKRHeap* current = QKRHeap::getCurrentHeap();
    out->current_heap = current;
    out->current_total_free = current ? std::int32_t(current->getTotalFreeSize()) : -1;
    return true;
}

// Until the frame timing exists every frame advances game time.
std::uint32_t sysGetFrameStep() { return 1; }
